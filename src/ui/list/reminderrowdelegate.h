#pragma once

#include "core/foundation/uuid.h"
#include "core/list/swipeactions.h"
#include "ui/list/liststyle.h"

#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>
#include <vector>

class QAbstractItemView;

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
    const ListStyle& style() const { return m_style; }
    void setStyle(const ListStyle& style);
    void clearSizeCache() { m_heights.clear(); }
    // How many rows have been painted so far.
    int paintedRows() const { return m_paintedRows; }

    // The widest a card grows: a maximised window keeps its rows readable, centred.
    static constexpr int kMaxCardWidth = 688;

private:
    struct Text;
    struct Layout;
    struct Builder;

    Layout layout(const QRect& rowRect, int row) const;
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
    int viewportWidth() const;

    const ReminderListModel* m_model;
    QAbstractItemView* m_view;
    ListStyle m_style;
    SwipeState m_swipe;
    int m_pressedRow = -1;
    int m_focusRow = -1;
    double m_wiggle = 0.0;
    mutable int m_paintedRows = 0;

    struct Height {
        int width = 0;
        std::size_t stamp = 0;
        int height = 0;
    };
    mutable QHash<QString, Height> m_heights;
};

} // namespace brisvel::ui
