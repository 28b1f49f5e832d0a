#pragma once

#include "app/screensroot.h"
#include "app/servicesroot.h"
#include "app/startup.h"
#include "platform/alarms/dbusnotificationcenter.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/alarms/modulesoundplayer.h"
#include "platform/alarms/soundlibrary.h"
#include "platform/alarms/systemtimeevents.h"
#include "platform/assistant/modulecameracapture.h"
#include "platform/assistant/modulehttptransport.h"
#include "platform/assistant/modulesecretstore.h"
#include "platform/calendar/calendarapplauncher.h"
#include "platform/calendar/icseventstore.h"
#include "platform/celebration/motionpreferences.h"
#include "platform/foundation/continuousclock.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/timerrefreshscheduler.h"
#include "platform/sound/soundmodule.h"
#include "platform/stores/settingsuserdefaults.h"
#include "ui/app/dialogeventaccessprompt.h"

namespace brisvel::app {

// The platform objects of this desktop, built once in their order and destroyed in reverse: the loggers,
// the stored defaults, the machine's time events, the alarm service over the alarms file, the sounds and
// the sound module with the alarms' and the previews' players, the notification center, the background
// refresh scheduler, the calendar store with its access prompt, the keyring, the HTTP transport, the
// camera, the desktop's motion settings, the calendar program and the dictation clips' folder. Owns all
// of them; each layer above takes them through the interfaces of ServicesRoot::Platform and
// ScreensRoot::Platform.
class DesktopPlatform {
public:
    // `folder` is the app's usable data folder; `time` is the machine's and must outlive this.
    DesktopPlatform(const QString& folder, const core::CalendarContext& time);
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // What the services take from the platform, with the reminders file's early readings.
    ServicesRoot::Platform forServices(EarlyReads& early);
    // What the screens take from the platform.
    ScreensRoot::Platform forScreens();

    // Writes what is not on disk yet of the alarms and the notifications.
    void writePending();
    // The work left for after the first frame: the motion settings are asked for, and the sound module
    // loads on the alarms' sound thread, so that neither the first frame nor the first ring waits for it.
    // (The alarms file is read by then as well: ScreensRoot::Platform::alarmsRead.)
    void startAfterFirstFrame();

    platform::SystemTimeEvents& timeEvents() { return m_timeEvents; }

private:
    const QString m_folder;
    const core::CalendarContext& m_time;
    platform::QtLogger m_storeLogger;
    platform::QtLogger m_alarmLogger;
    platform::QtLogger m_calendarLogger;
    platform::QtLogger m_keyringLogger;
    platform::SettingsUserDefaults m_userDefaults;
    platform::SystemTimeEvents m_timeEvents;
    // The alarms file is read once the first frame is shown, or at once by whatever needs the alarms
    // before.
    platform::LocalAlarmService m_alarmService;
    const platform::SoundLibrary m_sounds;
    // Sound and recording come from a module loaded after the first frame (or at the first ring before
    // it); without it alarms still ring, silently, and the log says why.
    platform::SoundModule m_soundModule;
    platform::ModuleSoundPlayer m_player;
    // The sound previews of the settings play on a player of their own, never on the alarms' player (a
    // preview would silence a ringing alarm).
    platform::ModuleSoundPlayer m_previewPlayer;
    platform::DBusNotificationCenter m_notificationCenter;
    platform::TimerRefreshScheduler m_refreshScheduler;
    ui::DialogEventAccessPrompt m_accessPrompt;
    // Reads its calendar files in the background: a calendar file never holds up a ring.
    platform::IcsEventStore m_eventStore;
    // The keyring is read only when a screen or an operation first needs the key: a hidden start at
    // login raises no unlock prompt, and its module is loaded only then.
    platform::ModuleSecretStore m_keyring;
    // The speech and language service's transport, from the network module loaded at the first request.
    platform::ModuleHttpTransport m_transport;
    // The camera of the photo screen, from its module when first needed.
    platform::ModuleCameraCapture m_camera;
    // Read after the first frame (startAfterFirstFrame), before any celebration can be shown.
    platform::MotionPreferences m_motion;
    const platform::CalendarAppLauncher m_calendarApp;
    const platform::SystemContinuousClock m_continuousClock;
    // Dictation's clips, in a private folder of the cache, where the clips of an earlier run are deleted
    // when this is built.
    const QString m_clipFolder;
};

} // namespace brisvel::app
