#include "ui/list/reminderrowsview.h"

#include "core/list/listentry.h"
#include "core/models/reminder.h"
#include "ui/foundation/accessibilitynotice.h"
#include "ui/list/reminderlistmodel.h"
#include "ui/look/listsymbols.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace brisvel::ui {

ReminderRowsView::ReminderRowsView(ReminderListModel* model, QWidget* parent)
    : QListView(parent), m_model(model), m_delegate(new ReminderRowDelegate(model, this)) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Recordatorios"));
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
    // One pass lays the rows out: only the first screen's rows are measured for it, the others are laid
    // out by their line counts until they are painted (ReminderRowDelegate::sizeHint). (A batched layout
    // paints no row before its last batch.)
    setLayoutMode(QListView::SinglePass);
    setSpacing(0);
    // The model comes last: every setting above would otherwise lay the rows out again.
    setItemDelegate(m_delegate);
    setModel(model);
    // A row laid out by an estimate and painted at another height: the list is laid out again where it
    // stands.
    connect(m_delegate, &ReminderRowDelegate::heightsChanged, this, [this] {
        captureAnchor();
        scheduleDelayedItemsLayout();
    });
    verticalScrollBar()->setSingleStep(24);
    // A thin scroll bar on the list's background, in the manner of the cards.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(120, 120, 128, 0.45); border-radius: 4px;"
        " min-height: 36px; }"
        "QScrollBar::handle:vertical:hover { background: rgba(120, 120, 128, 0.7); }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    updateStyle();

    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMilliseconds);
    connect(&m_longPress, &QTimer::timeout, this, &ReminderRowsView::longPressElapsed);
    m_wheelSettle.setSingleShot(true);
    m_wheelSettle.setInterval(180);
    connect(&m_wheelSettle, &QTimer::timeout, this, &ReminderRowsView::settleSwipe);

    // The ringing badges wiggle while something rings.
    m_wiggle.setInterval(40);
    connect(&m_wiggle, &QTimer::timeout, this, &ReminderRowsView::wiggleRingingBadges);
    m_wiggleClock.start();

    // Where the list stands is noted before every rebuild and found again after it.
    connect(model, &ReminderListModel::layoutAboutToBeChanged, this, &ReminderRowsView::captureAnchor);
    // A rebuilt list may no longer hold the swiped row.
    connect(model, &ReminderListModel::contentRebuilt, this, [this] {
        if (m_delegate->swipe().row >= m_model->rowCount()) {
            m_delegate->setSwipe({});
        }
        m_pressRow = -1;
        setPressedRow(-1);
        if (m_anchor) {
            executeDelayedItemsLayout();
        }
        updateWiggle();
        updateFocusRing();
    });
    updateWiggle();
}

void ReminderRowsView::updateStyle() {
    const QScopedValueRollback<bool> updating(m_updatingStyle, true);
    m_delegate->setStyle(ListStyle::fromApplication());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, m_delegate->style().background);
    palette.setColor(QPalette::Window, m_delegate->style().background);
    setPalette(palette);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void ReminderRowsView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    // A light/dark switch of the desktop, or another font: the rows are drawn and measured anew. (The
    // change of palette made here is passed by.)
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) && !m_updatingStyle) {
        updateStyle();
    }
}

// ---- Keeping the place ------------------------------------------------------------------------------

void ReminderRowsView::captureAnchor() {
    if (m_anchor) {
        return; // a layout is still to come: the place noted before it stands
    }
    if (verticalScrollBar()->value() <= 0 || m_model->rowCount() == 0) {
        return; // at the top, the list stays at the top
    }
    const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
    if (!top.isValid()) {
        return;
    }
    Anchor anchor;
    const int last = std::min(m_model->rowCount(), top.row() + 32);
    for (int row = top.row(); row < last; ++row) {
        anchor.identities.push_back(m_model->identityAt(row));
    }
    anchor.offset = -visualRect(top).top();
    m_anchor = std::move(anchor);
}

void ReminderRowsView::restoreAnchor() {
    if (!m_anchor) {
        return;
    }
    const Anchor anchor = std::move(*m_anchor);
    m_anchor.reset();
    // The top row, or the first of the rows after it that is still listed.
    for (std::size_t i = 0; i < anchor.identities.size(); ++i) {
        const int row = m_model->rowOf(anchor.identities[i]);
        if (row >= 0) {
            const int y = rectForIndex(m_model->index(row)).top();
            verticalScrollBar()->setValue(y + (i == 0 ? anchor.offset : 0));
            return;
        }
    }
}

void ReminderRowsView::resizeEvent(QResizeEvent* event) {
    captureAnchor();
    QListView::resizeEvent(event);
}

// A list with a place to keep is scrolled back to that place once laid out.
void ReminderRowsView::doItemsLayout() {
    QListView::doItemsLayout();
    restoreAnchor();
}

void ReminderRowsView::paintEvent(QPaintEvent* event) {
    const int before = m_delegate->paintedRows();
    QListView::paintEvent(event);
    m_paintedRows = m_delegate->paintedRows() - before;
}

// ---- The keyboard -----------------------------------------------------------------------------------

bool ReminderRowsView::isFocusable(int row) const {
    if (row < 0 || row >= m_model->rowCount()) {
        return false;
    }
    switch (m_model->entry(row).kind) {
    case core::ListEntry::Kind::item:
    case core::ListEntry::Kind::completedItem:
    case core::ListEntry::Kind::completedToggle:
        return true;
    case core::ListEntry::Kind::banner:
        return m_model->bannerAt(row)->action != core::StatusBanner::Action::none;
    case core::ListEntry::Kind::sectionHeader:
        break;
    }
    return false;
}

// The first focusable row from `from` on in the direction of `step` (+1 or -1), or -1.
int ReminderRowsView::nextFocusable(int from, int step) const {
    for (int row = from; row >= 0 && row < m_model->rowCount(); row += step) {
        if (isFocusable(row)) {
            return row;
        }
    }
    return -1;
}

QModelIndex ReminderRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const int count = m_model->rowCount();
    if (count == 0) {
        return {};
    }
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = -1;
    switch (cursorAction) {
    case MoveHome:
        row = nextFocusable(0, 1);
        break;
    case MoveEnd:
        row = nextFocusable(count - 1, -1);
        break;
    case MoveDown:
    case MoveNext:
    case MoveRight:
        if (current < 0) {
            // The first row in sight.
            const QModelIndex top = indexAt(QPoint(viewport()->width() / 2, 0));
            row = nextFocusable(top.isValid() ? top.row() : 0, 1);
        } else {
            row = nextFocusable(current + 1, 1);
        }
        break;
    case MoveUp:
    case MovePrevious:
    case MoveLeft:
        row = current < 0 ? nextFocusable(0, 1) : nextFocusable(current - 1, -1);
        break;
    case MovePageDown:
    case MovePageUp: {
        const QModelIndex paged = QListView::moveCursor(cursorAction, modifiers);
        const int step = cursorAction == MovePageDown ? 1 : -1;
        row = paged.isValid() ? nextFocusable(paged.row(), step) : -1;
        if (row < 0) {
            row = nextFocusable(paged.isValid() ? paged.row() : current, -step);
        }
        break;
    }
    }
    if (row < 0) {
        return current >= 0 ? m_model->index(current) : QModelIndex();
    }
    return m_model->index(row);
}

void ReminderRowsView::keyPressEvent(QKeyEvent* event) {
    m_keyboardFocus = true;
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        if (row >= 0) {
            const QRect rect = visualRect(m_model->index(row));
            showContextMenu(row, viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y())));
        }
        event->accept();
        return;
    }
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QListView::keyPressEvent(event);
        updateFocusRing();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateCurrent(false);
        event->accept();
        return;
    case Qt::Key_Space:
        activateCurrent(true);
        event->accept();
        return;
    case Qt::Key_Delete:
        if (m_model->reminderAt(row) != nullptr) {
            emit actionTriggered(row, core::RowAction::remove);
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        if (m_delegate->swipe().row >= 0) {
            closeSwipe();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
    updateFocusRing();
}

// Return opens the row as a click does; Space does what a held press does (the action sheet of an open
// reminder, the context menu of a completed one). On a banner or the completed toggle both press it.
void ReminderRowsView::activateCurrent(bool asHeldPress) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row < 0) {
        return;
    }
    switch (m_model->entry(row).kind) {
    case core::ListEntry::Kind::banner:
        emit bannerActivated(row);
        return;
    case core::ListEntry::Kind::completedToggle:
        emit completedToggleActivated();
        return;
    case core::ListEntry::Kind::sectionHeader:
        return;
    case core::ListEntry::Kind::item:
    case core::ListEntry::Kind::completedItem:
        break;
    }
    if (!asHeldPress) {
        emit rowClicked(row);
        return;
    }
    const core::Reminder* reminder = m_model->reminderAt(row);
    if (reminder == nullptr) {
        emit rowClicked(row); // an event row has no held press: it opens
    } else if (reminder->isCompleted()) {
        const QRect rect = visualRect(m_model->index(row));
        showContextMenu(row, viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y())));
    } else {
        emit rowLongPressed(row);
    }
}

void ReminderRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    updateFocusRing();
}

void ReminderRowsView::focusInEvent(QFocusEvent* event) {
    // Reached with the keyboard: the ring shows on the current row (the first in sight when none is).
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
        event->reason() == Qt::ShortcutFocusReason) {
        m_keyboardFocus = true;
    }
    QListView::focusInEvent(event);
    if (m_keyboardFocus && (!currentIndex().isValid() || !isFocusable(currentIndex().row()))) {
        const QModelIndex first = moveCursor(MoveNext, Qt::NoModifier);
        if (first.isValid()) {
            setCurrentIndex(first);
        }
    }
    updateFocusRing();
    // Back in the list, a screen reader reads the row the user left, not only the list's name.
    if (currentIndex().isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentIndex().row());
        notifyAccessibility(focus);
    }
}

void ReminderRowsView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    updateFocusRing();
}

void ReminderRowsView::updateFocusRing() {
    const int row = hasFocus() && m_keyboardFocus && currentIndex().isValid() ? currentIndex().row() : -1;
    if (row != m_delegate->focusRow()) {
        m_delegate->setFocusRow(row);
        viewport()->update();
    }
}

// ---- Rows ---------------------------------------------------------------------------------------------

void ReminderRowsView::updateWiggle() {
    bool ringing = false;
    for (int row = 0; row < m_model->rowCount() && !ringing; ++row) {
        const core::Reminder* reminder = m_model->reminderAt(row);
        ringing = (reminder != nullptr && m_model->isRinging(*reminder)) ||
                  (m_model->eventAt(row) != nullptr && m_model->eventPresentation(row).isRinging);
    }
    if (ringing && !m_wiggle.isActive()) {
        m_wiggle.start(40);
    } else if (!ringing) {
        m_wiggle.stop();
        m_delegate->setWiggleAngle(0.0);
    }
}

void ReminderRowsView::wiggleRingingBadges() {
    // A burst of three swings, then a rest: 1.4 s in all.
    const double t = std::fmod(static_cast<double>(m_wiggleClock.elapsed()) / 1000.0, 1.4);
    const double angle = t < 0.6 ? 14.0 * std::sin(t / 0.6 * 3.0 * 2.0 * M_PI) * (1.0 - t / 0.6) : 0.0;
    const bool still = angle == 0.0 && m_delegate->wiggleAngle() == 0.0;
    m_delegate->setWiggleAngle(angle);
    // At rest the badges are drawn straight once, and nothing ticks until the next burst.
    m_wiggle.start(angle == 0.0 ? std::max(40, static_cast<int>((1.4 - t) * 1000.0)) : 40);
    if (still) {
        return;
    }
    // Only the badges on screen that ring are drawn again.
    const QRect area = viewport()->rect();
    for (QModelIndex index = indexAt(area.topLeft()); index.isValid();
         index = m_model->index(index.row() + 1)) {
        const QRect rect = visualRect(index);
        if (rect.top() > area.bottom()) {
            break;
        }
        const core::Reminder* reminder = m_model->reminderAt(index.row());
        if ((reminder != nullptr && m_model->isRinging(*reminder)) ||
            (m_model->eventAt(index.row()) != nullptr && m_model->eventPresentation(index.row()).isRinging)) {
            // A row dragged aside carries its badge along: all of it is drawn again.
            viewport()->update(m_delegate->swipe().row == index.row()
                                   ? rect
                                   : m_delegate->ringingBadgeArea(rect, index.row()));
        }
        if (index.row() + 1 >= m_model->rowCount()) {
            break;
        }
    }
}

RowHit ReminderRowsView::hitAt(const QPoint& pos, int* row) const {
    const QModelIndex index = indexAt(pos);
    *row = index.isValid() ? index.row() : -1;
    if (!index.isValid()) {
        return {};
    }
    return m_delegate->hitTest(visualRect(index), index.row(), pos);
}

double ReminderRowsView::rowWidth(int row) const {
    const QModelIndex index = m_model->index(row);
    return m_delegate->cardRect(visualRect(index), row).width();
}

double ReminderRowsView::openWidth(int row, double offset) const {
    return static_cast<double>(m_delegate->swipeGroup(row, offset).size()) *
           m_delegate->style().swipeButtonWidth;
}

void ReminderRowsView::setPressedRow(int row) {
    m_delegate->setPressedRow(row);
    viewport()->update();
}

void ReminderRowsView::setSwipe(int row, double offset) {
    const SwipeState old = m_delegate->swipe();
    m_delegate->setSwipe({row, offset});
    for (const int r : {old.row, row}) {
        if (r >= 0 && r < m_model->rowCount()) {
            viewport()->update(visualRect(m_model->index(r)));
        }
    }
}

void ReminderRowsView::animateSwipeTo(double target, std::function<void()> then) {
    if (m_animation) {
        m_animation->stop();
        m_animation->deleteLater();
    }
    const int row = m_delegate->swipe().row;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(m_delegate->swipe().offset);
    animation->setEndValue(target);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, row](const QVariant& value) { setSwipe(row, value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this, target, then = std::move(then)] {
        if (target == 0.0) {
            setSwipe(-1, 0.0);
        }
        if (then) {
            then();
        }
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ReminderRowsView::closeSwipe(bool animated) {
    m_wheelSettle.stop();
    if (m_delegate->swipe().row < 0) {
        return;
    }
    if (animated) {
        animateSwipeTo(0.0);
    } else {
        if (m_animation) {
            m_animation->stop();
        }
        setSwipe(-1, 0.0);
    }
}

void ReminderRowsView::settleSwipe() {
    const SwipeState swipe = m_delegate->swipe();
    if (swipe.row < 0) {
        return;
    }
    const auto group = m_delegate->swipeGroup(swipe.row, swipe.offset);
    const double width = rowWidth(swipe.row);
    if (group.empty() || std::abs(swipe.offset) < 36.0) {
        animateSwipeTo(0.0);
        return;
    }
    if (std::abs(swipe.offset) > width * 0.5) {
        // A full swipe runs the button nearest the edge.
        const core::RowActionButton& first = group.front();
        if (!first.isEnabled) {
            animateSwipeTo(0.0);
            return;
        }
        const std::string identity = m_model->identityAt(swipe.row);
        // A destructive button takes the row out across the edge; any other runs as the row springs
        // back into place.
        animateSwipeTo(first.isDestructive ? std::copysign(width, swipe.offset) : 0.0,
                       [this, identity, first] {
                           setSwipe(-1, 0.0);
                           // The list may have been rebuilt meanwhile: act on the same row, if it is still
                           // there.
                           const int row = m_model->rowOf(identity);
                           if (row >= 0) {
                               emit actionTriggered(row, first.action);
                           }
                       });
        return;
    }
    animateSwipeTo(std::copysign(openWidth(swipe.row, swipe.offset), swipe.offset));
}

void ReminderRowsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // The pointer takes the row over from a sideways scroll that has not settled yet.
    m_wheelSettle.stop();
    int row = -1;
    const RowHit hit = hitAt(event->position().toPoint(), &row);
    const SwipeState swipe = m_delegate->swipe();
    // The pointer in use: no ring, but the keyboard goes on from the row pressed.
    m_keyboardFocus = false;
    if (isFocusable(row)) {
        selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
    }
    updateFocusRing();
    m_pressActive = true;
    m_longPressed = false;
    m_swiping = false;
    m_pressPos = event->position().toPoint();
    m_pressRow = row;
    m_pressHit = hit;
    if (swipe.row >= 0 && row == swipe.row && hit.kind == RowHit::Kind::swipeButton) {
        return; // acted on at release
    }
    if (swipe.row >= 0 && row != swipe.row) {
        // A press elsewhere only closes the open row.
        closeSwipe();
        m_pressActive = false;
        return;
    }
    m_swipeStart = swipe.row == row ? swipe.offset : 0.0;
    if (hit.kind == RowHit::Kind::row || hit.kind == RowHit::Kind::checklistItem) {
        setPressedRow(hit.kind == RowHit::Kind::row ? row : -1);
        if (m_model->reminderAt(row) != nullptr && swipe.row < 0) {
            m_longPress.start();
        }
    }
}

void ReminderRowsView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressActive || m_pressRow < 0) {
        QListView::mouseMoveEvent(event);
        return;
    }
    const QPoint delta = event->position().toPoint() - m_pressPos;
    if (m_swiping) {
        setSwipe(m_pressRow, m_swipeStart + delta.x());
        return;
    }
    if (delta.manhattanLength() > kLongPressSlop) {
        m_longPress.stop();
        setPressedRow(-1);
        const bool swipeable =
            m_model->reminderAt(m_pressRow) != nullptr || m_model->eventAt(m_pressRow) != nullptr;
        if (swipeable && !m_longPressed && std::abs(delta.x()) > std::abs(delta.y())) {
            m_swiping = true;
            if (m_animation) {
                m_animation->stop();
            }
            setSwipe(m_pressRow, m_swipeStart + delta.x());
        } else {
            m_pressActive = false;
        }
    }
}

void ReminderRowsView::mouseReleaseEvent(QMouseEvent* event) {
    m_longPress.stop();
    setPressedRow(-1);
    if (!m_pressActive || event->button() != Qt::LeftButton) {
        m_pressActive = false;
        QListView::mouseReleaseEvent(event);
        return;
    }
    m_pressActive = false;
    if (m_swiping) {
        m_swiping = false;
        settleSwipe();
        return;
    }
    if (m_longPressed) {
        return;
    }
    const int row = m_pressRow;
    int releaseRow = -1;
    const RowHit hit = hitAt(event->position().toPoint(), &releaseRow);
    if (releaseRow != row || hit.kind != m_pressHit.kind) {
        return;
    }
    switch (hit.kind) {
    case RowHit::Kind::swipeButton: {
        const auto group = m_delegate->swipeGroup(row, m_delegate->swipe().offset);
        if (hit.buttonIndex >= 0 && static_cast<std::size_t>(hit.buttonIndex) < group.size()) {
            const core::RowActionButton& button = group[static_cast<std::size_t>(hit.buttonIndex)];
            if (button.isEnabled) {
                closeSwipe(false);
                emit actionTriggered(row, button.action);
            }
        }
        return;
    }
    case RowHit::Kind::row:
        if (m_delegate->swipe().row == row) {
            closeSwipe();
            return;
        }
        emit rowClicked(row);
        return;
    case RowHit::Kind::checklistItem:
        emit checklistItemToggled(row, hit.itemID);
        return;
    case RowHit::Kind::bannerAction:
        emit bannerActivated(row);
        return;
    case RowHit::Kind::toggle:
        emit completedToggleActivated();
        return;
    case RowHit::Kind::none:
        return;
    }
}

void ReminderRowsView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click is one more click, not an edit.
    mousePressEvent(event);
}

void ReminderRowsView::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
}

void ReminderRowsView::longPressElapsed() {
    if (!m_pressActive || m_pressRow < 0 || m_swiping) {
        return;
    }
    m_longPressed = true;
    setPressedRow(-1);
    const core::Reminder* reminder = m_model->reminderAt(m_pressRow);
    if (reminder == nullptr) {
        return;
    }
    if (reminder->isCompleted()) {
        showContextMenu(m_pressRow, viewport()->mapToGlobal(m_pressPos));
    } else {
        emit rowLongPressed(m_pressRow);
    }
}

void ReminderRowsView::wheelEvent(QWheelEvent* event) {
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const double dx = !pixels.isNull() ? pixels.x() : angle.x() / 4.0;
    const double dy = !pixels.isNull() ? pixels.y() : angle.y() / 4.0;
    const SwipeState swipe = m_delegate->swipe();
    if (std::abs(dx) > std::abs(dy) && dx != 0.0) {
        const int row = indexAt(event->position().toPoint()).row();
        const bool swipeable = m_model->reminderAt(row) != nullptr || m_model->eventAt(row) != nullptr;
        if (swipeable && (swipe.row < 0 || swipe.row == row)) {
            if (m_animation) {
                m_animation->stop();
            }
            // Natural scrolling: fingers moving left give a positive delta and reveal the trailing side.
            setSwipe(row, (swipe.row == row ? swipe.offset : 0.0) - dx);
            m_wheelSettle.start();
            event->accept();
            return;
        }
    }
    if (swipe.row >= 0 && !m_wheelSettle.isActive()) {
        closeSwipe();
    }
    QListView::wheelEvent(event);
}

void ReminderRowsView::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard: the current row's menu, not the one under the pointer.
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (event->reason() == QContextMenuEvent::Keyboard && index.isValid()) {
        const QRect rect = visualRect(index);
        showContextMenu(index.row(), viewport()->mapToGlobal(QPoint(rect.left() + 40, rect.center().y())));
        return;
    }
    if (!index.isValid()) {
        return;
    }
    m_longPress.stop();
    m_pressActive = false;
    showContextMenu(index.row(), event->globalPos());
}

void ReminderRowsView::showContextMenu(int row, const QPoint& globalPos) {
    std::vector<core::RowActionButton> buttons;
    if (const core::Reminder* reminder = m_model->reminderAt(row)) {
        buttons = core::reminderContextMenu(*reminder, m_model->swipeDirection());
    } else if (const core::SyncedCalendarEvent* event = m_model->eventAt(row)) {
        buttons =
            core::eventSwipeActions(*event, m_model->now(), m_model->ringsAcknowledgedAtStart()).trailing;
    }
    if (buttons.empty()) {
        return;
    }
    closeSwipe(false);
    const ListStyle& style = m_delegate->style();
    QMenu menu(this);
    for (const core::RowActionButton& button : buttons) {
        const QColor color =
            button.isDestructive && button.action == core::RowAction::remove ? style.red : style.primary;
        QAction* action = menu.addAction(listSymbolIcon(QString::fromStdString(button.symbol), color),
                                         QString::fromStdString(button.label));
        action->setEnabled(button.isEnabled);
        action->setData(static_cast<int>(button.action));
    }
    const std::string identity = m_model->identityAt(row);
    QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, &menu, [&chosen](QAction* action) { chosen = action; });
    menu.exec(globalPos);
    if (chosen == nullptr) {
        return;
    }
    // The list may have been rebuilt while the menu was open: act on the same row, if it is still there.
    const int current = m_model->rowOf(identity);
    if (current >= 0) {
        emit actionTriggered(current, static_cast<core::RowAction>(chosen->data().toInt()));
    }
}

} // namespace brisvel::ui
