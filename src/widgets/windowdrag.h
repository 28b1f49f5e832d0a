#pragma once

#include <QPoint>

class QWidget;

namespace brisvel::widgets {

// Moves a frameless window by dragging it with the mouse, and tells a drag from a click.
class WindowDrag {
public:
    // The left button went down at `globalPos`.
    void press(const QWidget* window, const QPoint& globalPos);
    // The mouse moved with the left button held. Past the platform's drag distance the window follows:
    // the window manager moves it where it can, else it is moved here. True once the press is a drag.
    bool move(QWidget* window, const QPoint& globalPos);
    // The button went up; true when the press was a click (not a drag).
    bool release();

private:
    enum class State { idle, pressed, movedBySystem, movedHere };
    State m_state = State::idle;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
};

} // namespace brisvel::widgets
