#pragma once

#include "app/appcelebrationstage.h"
#include "core/celebration/celebrationrandom.h"
#include "ui/alarms/alarmwindow.h"
#include "ui/app/brisvelremindersapp.h"
#include "ui/app/systemsettings.h"
#include "ui/celebration/celebrationpresenter.h"
#include "ui/celebration/celebrationtextures.h"

#include <functional>
#include <memory>
#include <string>

namespace brisvel::platform {
class BackgroundRefreshScheduler;
class CameraCapture;
class ContinuousClock;
class Sleeper;
class SoundPlayer;
class UserDefaults;
} // namespace brisvel::platform
namespace brisvel::ui {
class DialogEventAccessPrompt;
}

namespace brisvel::app {

class ServicesRoot;

// The app's screens, built once in their order and destroyed in reverse: the links to the desktop's
// settings, the alarm window, the completion celebrations (their textures, stage and presenter), and the
// resident app with its list window, whose sheets (the editor and the action sheet, the voice and photo
// capture screens, the settings, the event detail) are built from the factories made here. Owns all of
// them; the platform objects and the services must outlive it.
class ScreensRoot {
public:
    struct Platform {
        platform::AlarmService& alarmService;
        // The ringing alarms' player, and the settings' previews' player (another one: a preview must
        // never silence a ringing alarm).
        platform::SoundPlayer& alarmPlayer;
        platform::SoundPlayer& previewPlayer;
        const platform::SoundLibrary& sounds;
        // The desktop's motion settings, for the celebrations.
        platform::MotionPreferences& motion;
        // The editor's remembered choices.
        platform::UserDefaults& defaults;
        platform::BackgroundRefreshScheduler& refreshScheduler;
        // The machine's suspend, resume and clock changes; null: none are followed.
        platform::SystemTimeEvents* timeEvents;
        // The photo screen's camera; null: none.
        platform::CameraCapture* camera;
        // The undo banner's ten seconds, counted across a suspend.
        const platform::ContinuousClock& continuousClock;
        // The calendar store's question, asked over the list window.
        ui::DialogEventAccessPrompt& accessPrompt;
        // Awaited before the alarm service is followed: the alarms file is read then (may be empty).
        std::function<QCoro::Task<>()> alarmsRead = {};
        // The file the window's size and position are kept in (empty: the app's configuration folder).
        QString windowSettingsPath = {};
    };
    // The build text of the settings.
    struct Build {
        std::string version;
        // The commit built from; empty: unknown.
        std::string commit;
    };

    ScreensRoot(Platform platform, ServicesRoot& services, const core::CalendarContext& time,
                const Build& build);
    ScreensRoot(const ScreensRoot&) = delete;
    ScreensRoot& operator=(const ScreensRoot&) = delete;

    ui::BrisvelRemindersApp& app() { return m_app; }
    // The alarm window; null until the first frame is shown or the alarms change.
    ui::AlarmWindow* alarmWindow() const { return m_alarmWindow.get(); }

private:
    ui::ReminderListView::Hooks listHooks(const Platform& platform, ServicesRoot& services,
                                          const core::CalendarContext& time, const Build& build);
    void celebrate(core::CompletionAnimation animation) { m_presenter.show(animation); }
    // Builds the alarm window unless built: it then shows what rings already.
    void buildAlarmWindow();

    // Where a refused microphone is allowed: the desktop's sound settings.
    ui::SoundSettingsLink m_soundSettings;
    // The desktop's notification settings, behind the banners' and the settings' buttons.
    ui::NotificationSettingsLink m_notificationSettings;
    // The buttons of ringing alarms run their intents in this process. Built once the first frame is
    // shown (before the alarms file is read), or at the first news of the alarms if that comes before.
    std::function<std::unique_ptr<ui::AlarmWindow>()> m_makeAlarmWindow;
    std::unique_ptr<ui::AlarmWindow> m_alarmWindow;
    // Completion celebrations over the app's topmost window, with the desktop's motion settings. Their
    // random draws come from the system's secure source; their textures are painted when first drawn and
    // shared by the presenter and the animation picker.
    core::SystemRandomSource m_celebrationRandom;
    ui::CelebrationTextures m_celebrationTextures;
    AppCelebrationStage m_celebrationStage;
    ui::CelebrationPresenter m_presenter;
    std::shared_ptr<platform::Sleeper> m_previewSleeper;
    ui::BrisvelRemindersApp m_app;
};

} // namespace brisvel::app
