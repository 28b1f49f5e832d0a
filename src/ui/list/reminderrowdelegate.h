#pragma once

#include "core/foundation/uuid.h"
#include "core/list/swipeactions.h"
#include "ui/look/liststyle.h"

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QAbstractItemView;

namespace brisvel::core {
struct Reminder;
} // namespace brisvel::core

namespace brisvel::ui {

class ReminderListModel;

// Where a point of a row lands.
struct RowHit {
    enum class Kind {
        none,          // outside any card
        row,           // the row's body
        checklistItem, // a checkbox of the row's checklist (`itemID`)
        bannerAction,  // the button of a banner
        toggle,        // the completed group's toggle
        swipeButton,   // a revealed swipe button (`buttonIndex` within the revealed group)
    };
    Kind kind = Kind::none;
    core::Uuid itemID;
    int buttonIndex = -1;
};

// The row being swiped: its drag offset (negative: dragged to the left, revealing the trailing group).
struct SwipeState {
    int row = -1;
    double offset = 0.0;
};

// Draws the list's rows as the cards of an inset-grouped list: banners, section headers, reminder and
// event rows with their texts, checkboxes and ringing badge, the completed group's toggle, and the swipe
// buttons under a row that is being dragged aside. Also measures rows (cached by content) and tells
// what a point hits.
class ReminderRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    ReminderRowDelegate(const ReminderListModel* model, QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What a point (in viewport coordinates) of the row at `rowRect` hits.
    RowHit hitTest(const QRect& rowRect, int row, const QPoint& point) const;
    // The card of a row (its rounded background), in viewport coordinates.
    QRect cardRect(const QRect& rowRect, int row) const;

    const SwipeState& swipe() const { return m_swipe; }
    void setSwipe(SwipeState swipe) { m_swipe = swipe; }
    // The swipe group a drag of that sign reveals for the row (empty for rows that do not swipe).
    std::vector<core::RowActionButton> swipeGroup(int row, double offset) const;

    void setPressedRow(int row) { m_pressedRow = row; }
    // The row drawn with the keyboard's focus ring, or -1.
    void setFocusRow(int row) { m_focusRow = row; }
    int focusRow() const { return m_focusRow; }
    // The turn of the ringing badge's wiggle, in degrees.
    void setWiggleAngle(double degrees) { m_wiggle = degrees; }
    double wiggleAngle() const { return m_wiggle; }
    // The area the ringing badge of the row at `rowRect` covers however it turns; empty when it has none.
    QRect ringingBadgeArea(const QRect& rowRect, int row) const;
    const ListStyle& style() const { return m_style; }
    void setStyle(const ListStyle& style);
    // Forgets every measured height (a new style measures every row again).
    void clearSizeCache() {
        m_heights.clear();
        m_eventHeights.clear();
        m_recent.clear();
    }
    // How many rows have been painted so far.
    int paintedRows() const { return m_paintedRows; }

    // The widest a card grows: a maximised window keeps its rows readable, centred.
    static constexpr int kMaxCardWidth = 688;

signals:
    // A painted row turned out taller or shorter than it was laid out: the list is to be laid out again.
    void heightsChanged();

private:
    struct Text;
    struct Layout;
    struct Builder;

    Layout layout(const QRect& rowRect, int row, bool measuring = false) const;
    void layoutHeader(const Builder& b, int row) const;
    void layoutBanner(const Builder& b, int row) const;
    void layoutToggle(const Builder& b, int row) const;
    double beginItem(const Builder& b, int row) const;
    // Places the ringing badge at the row's trailing edge when it rings; the width it takes from the texts.
    double ringingBadge(const Builder& b, double y, bool ringing, const QColor& tint) const;
    void layoutEvent(const Builder& b, int row) const;
    void layoutReminder(const Builder& b, int row) const;
    void paintLayout(QPainter& painter, const Layout& layout, int row) const;
    void paintSwipe(QPainter& painter, const Layout& layout, int row) const;
    int layoutWidth() const;
    void pruneHeights() const;
    // The height of a reminder's row from the line counts of its texts, without laying them out.
    int estimateReminder(const core::Reminder& reminder, int width) const;
    void notePainted(int row, const QRect& rowRect, const Layout& painted, int laidOutHeight) const;

    const ReminderListModel* m_model;
    QAbstractItemView* m_view;
    ListStyle m_style;
    SwipeState m_swipe;
    int m_pressedRow = -1;
    int m_focusRow = -1;
    double m_wiggle = 0.0;
    mutable int m_paintedRows = 0;

    // A row's measured height, kept for its content (`stamp`) at the layout widths from `from` to `to`:
    // every width at which each of its texts keeps its lines.
    struct Height {
        std::size_t stamp = 0;
        std::uint64_t generation = 0; // the model's when `stamp` was last found to hold
        int height = 0;               // 0: not measured
        int from = 0;
        int to = 0;
        bool estimated = false; // from line counts, until the row is painted
    };
    Height heightOf(const Layout& l, std::size_t stamp, int width) const;
    Height* knownHeight(const core::Reminder& reminder, int width) const;
    Height& slot(const core::Reminder& reminder) const;
    void store(const core::Reminder& reminder, const Height& height, int effective) const;
    // The heights of the model's current generation, beside its list of reminders.
    struct RecentHeight {
        int height = 0; // 0: none yet
        int width = 0;  // the layout width it was found at
    };
    RecentHeight* recentHeight(const core::Reminder& reminder) const;
    mutable std::vector<RecentHeight> m_recent;
    mutable std::uint64_t m_recentGeneration = 0;
    void remember(const core::Reminder& reminder, int width, const Layout& l) const;
    mutable std::unordered_map<core::Uuid, Height> m_heights;
    mutable QHash<QString, Height> m_eventHeights;
    mutable bool m_relayoutPending = false;
    int m_scrollBarExtent = 0;
};

} // namespace brisvel::ui
