#pragma once

#include "core/foundation/uuid.h"
#include "core/list/swipeactions.h"
#include "ui/list/reminderrowdelegate.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace brisvel::ui {

class ReminderListModel;

// The scrolling list of rows, painted by ReminderRowDelegate, and what the user does with a row:
// a click, a press held for half a second (a finger that moves more than 10 points cancels it), a
// click on a checkbox, a banner button or the completed toggle, the context menu, and swiping.
//
// Swiping is real: a horizontal drag of a row (with the mouse, or two fingers on a touchpad) reveals
// the buttons of that side; letting go past half the row's width runs the side's first button, past
// a little keeps the buttons open for a click, otherwise the row springs back.
class ReminderRowsView : public QListView {
    Q_OBJECT

public:
    static constexpr int kLongPressMilliseconds = 500;
    static constexpr int kLongPressSlop = 10;

    ReminderRowsView(ReminderListModel* model, QWidget* parent = nullptr);

    ReminderRowDelegate* rowDelegate() const { return m_delegate; }
    // The row whose buttons are open or being dragged, or -1.
    int swipedRow() const { return m_delegate->swipe().row; }
    double swipeOffset() const { return m_delegate->swipe().offset; }
    // Closes an open row.
    void closeSwipe(bool animated = true);

    // Whether the keyboard can stop on a row: reminders, events, banners with a button, the completed
    // toggle; not the section headers.
    bool isFocusable(int row) const;
    // The row that has the keyboard's focus ring, or -1.
    int focusedRow() const { return m_delegate->focusRow(); }
    // Takes the colours and fonts of the application's palette and font again.
    void updateStyle();
    // The rows drawn inside the viewport by its last paint: 0 while the list shows none yet.
    int paintedRows() const { return m_paintedRows; }

signals:
    void rowClicked(int row);
    void rowLongPressed(int row);
    void checklistItemToggled(int row, brisvel::core::Uuid itemID);
    void bannerActivated(int row);
    void completedToggleActivated();
    void actionTriggered(int row, brisvel::core::RowAction action);

protected:
    void doItemsLayout() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The row at the top of the viewport and how far it is scrolled in, kept by identity across a
    // rebuild of the rows, so the list stays where the user left it.
    struct Anchor {
        std::vector<std::string> identities; // the top row and the rows after it
        int offset = 0;                      // pixels of the top row above the viewport
    };
    void captureAnchor();
    void restoreAnchor();
    int nextFocusable(int from, int step) const;
    void activateCurrent(bool asHeldPress);
    void updateFocusRing();
    void longPressElapsed();
    void showContextMenu(int row, const QPoint& globalPos);
    void setSwipe(int row, double offset);
    void settleSwipe();
    void animateSwipeTo(double target, std::function<void()> then = {});
    double openWidth(int row, double offset) const;
    double rowWidth(int row) const;
    void setPressedRow(int row);
    RowHit hitAt(const QPoint& pos, int* row) const;
    void wiggleRingingBadges();
    void updateWiggle();

    ReminderListModel* m_model;
    ReminderRowDelegate* m_delegate;

    // The press being followed.
    int m_pressRow = -1;
    QPoint m_pressPos;
    RowHit m_pressHit;
    bool m_pressActive = false;
    bool m_longPressed = false;
    bool m_swiping = false;
    double m_swipeStart = 0.0; // the offset when the drag began
    QTimer m_longPress;
    QTimer m_wheelSettle;
    QTimer m_wiggle;
    QElapsedTimer m_wiggleClock;
    QPointer<QVariantAnimation> m_animation;
    std::optional<Anchor> m_anchor;
    bool m_keyboardFocus = false; // the focus ring shows while the keyboard is in use
    bool m_updatingStyle = false;
    int m_paintedRows = 0;
};

} // namespace brisvel::ui
