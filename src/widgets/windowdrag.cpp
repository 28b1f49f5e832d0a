/*
 * Follows one mouse press from press() through move() to release(), with m_state recording who
 * moves the window. release() reports a click only if no drag began, and the next press()
 * overwrites any state left over.
 */
#include "widgets/windowdrag.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace brisvel::widgets {

void WindowDrag::press(const QWidget* window, const QPoint& globalPos) {
    m_state = State::pressed;
    m_pressGlobal = globalPos;
    m_windowAtPress = window->pos();
}

bool WindowDrag::move(QWidget* window, const QPoint& globalPos) {
    switch (m_state) {
    case State::idle:
        return false;
    case State::movedBySystem:
        return true;
    case State::movedHere:
        window->move(m_windowAtPress + (globalPos - m_pressGlobal));
        return true;
    case State::pressed:
        break;
    }
    // manhattanLength() adds both axes: with a drag distance of 10, a move of 6 across and 4 down
    // starts the drag.
    if ((globalPos - m_pressGlobal).manhattanLength() < QApplication::startDragDistance()) {
        return false;
    }
    QWindow* handle = window->windowHandle();
    if (handle != nullptr && handle->startSystemMove()) {
        m_state = State::movedBySystem;
    } else {
        m_state = State::movedHere;
        window->move(m_windowAtPress + (globalPos - m_pressGlobal));
    }
    return true;
}

bool WindowDrag::release() {
    const bool click = m_state == State::pressed;
    m_state = State::idle;
    return click;
}

} // namespace brisvel::widgets
