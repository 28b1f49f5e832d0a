#pragma once

#include "ui/celebration/celebrationstage.h"

namespace brisvel::platform {
class MotionPreferences;
}
namespace brisvel::services {
class SettingsStore;
}
namespace brisvel::ui {
class ReminderListView;
}

namespace brisvel::app {

// The celebrations' stage in the app: over the open sheet, the active window, or the list window while
// its scene is active; with the stored fireworks interaction and the desktop's motion settings.
class AppCelebrationStage final : public ui::CelebrationStage {
public:
    AppCelebrationStage(const services::SettingsStore& settings, platform::MotionPreferences& motion);

    // The list window, once it is built (before: only a modal or active window can host).
    void setListWindow(ui::ReminderListView* window) { m_listWindow = window; }

    QWidget* hostWindow() const override;
    core::FireworksInteraction fireworksInteraction() const override;
    bool reducedMotion() override;
    bool lowPowerMode() const override;

private:
    const services::SettingsStore& m_settings;
    platform::MotionPreferences& m_motion;
    ui::ReminderListView* m_listWindow = nullptr;
};

} // namespace brisvel::app
