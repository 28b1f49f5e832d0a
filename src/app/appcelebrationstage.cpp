/*
 * Works out where and how a celebration may show from the windows and settings as they are at each
 * call, storing no answer, so a later call can differ. The list window is optional and not owned.
 */
#include "app/appcelebrationstage.h"

#include "platform/celebration/motionpreferences.h"
#include "services/stores/settingsstore.h"
#include "ui/list/reminderlistview.h"

#include <QApplication>

namespace brisvel::app {

AppCelebrationStage::AppCelebrationStage(const services::SettingsStore& settings,
                                         platform::MotionPreferences& motion)
    : m_settings(settings), m_motion(motion) {}

QWidget* AppCelebrationStage::hostWindow() const {
    // A visible modal comes first because it blocks the windows under it; a hidden one falls
    // through to the next candidate.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) {
        return modal;
    }
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) {
        return active;
    }
    if (m_listWindow != nullptr && m_listWindow->isSceneActive()) {
        return m_listWindow;
    }
    // Null when none of the three candidates qualifies, so callers must check the result.
    return nullptr;
}

core::FireworksInteraction AppCelebrationStage::fireworksInteraction() const {
    return m_settings.stored().fireworksInteraction;
}

bool AppCelebrationStage::reducedMotion() {
    m_motion.refresh(); // the next show reads the answer
    return m_motion.reducedMotion();
}

bool AppCelebrationStage::lowPowerMode() const {
    return m_motion.lowPowerMode();
}

} // namespace brisvel::app
