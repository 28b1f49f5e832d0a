/*
 * Derives the window's scene phase from its visibility and minimised state. The event filter
 * recomputes it on show, hide and state events, and update() signals only a real change.
 * notifyResumed() is the exception, repeating `active` without a change.
 */
#include "ui/app/scenephasesource.h"

#include <QEvent>

namespace brisvel::ui {

// The starting phase is read here without a signal; a listener takes it from phase().
ScenePhaseSource::ScenePhaseSource(QWidget& window, QObject* parent)
    : QObject(parent), m_window(&window),
      m_phase(core::scenePhaseOf(window.isVisible(), window.isMinimized())) {
    window.installEventFilter(this);
}

bool ScenePhaseSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            update();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScenePhaseSource::update() {
    if (!m_window) {
        return;
    }
    const core::ScenePhase phase = core::scenePhaseOf(m_window->isVisible(), m_window->isMinimized());
    if (phase != m_phase) {
        m_phase = phase;
        emit phaseChanged(phase);
    }
}

void ScenePhaseSource::notifyResumed() {
    if (m_phase == core::ScenePhase::active) {
        emit phaseChanged(m_phase);
    }
}

} // namespace brisvel::ui
