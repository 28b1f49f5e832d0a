#pragma once

#include "core/foundation/uuid.h"
#include "core/list/swipeactions.h"
#include "ui/list/reminderrowdelegate.h"

#include <QElapsedTimer>
#include <QListView>
#include <QPoint>
#include <QPointer>
#include <QTimer>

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

    // For tests and the screenshot tool: a drag of the row by `dx` that is then let go.
    void simulateSwipe(int row, double dx);

signals:
    void rowClicked(int row);
    void rowLongPressed(int row);
    void checklistItemToggled(int row, brisvel::core::Uuid itemID);
    void bannerActivated(int row);
    void completedToggleActivated();
    void actionTriggered(int row, brisvel::core::RowAction action);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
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
};

} // namespace brisvel::ui
