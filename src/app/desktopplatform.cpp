/*
 * Builds one set of desktop platform objects and lends it, mostly by reference, to the services
 * and the screens, so this object must outlive both. Both sides get the same alarm service, user
 * defaults and refresh scheduler and thus share their state. Construction asks for some first
 * reads to be put off: the alarms until asked for, the motion settings until the first refresh.
 * The owner calls startAfterFirstFrame for the work left for later, and writePending to flush
 * alarms and notifications.
 */
#include "app/desktopplatform.h"

#include "app/startup.h"
#include "platform/assistant/dictationclipfolder.h"
#include "platform/foundation/sleeper.h"

#include <QDBusConnection>
#include <QStandardPaths>

namespace brisvel::app {

namespace {

// The clips' folder of the cache, emptied of an earlier run's clips.
QString preparedClipFolder() {
    // Runs as the initializer of m_clipFolder, so the folder is prepared before forServices can
    // hand its path to anyone.
    QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/dictado");
    platform::DictationClipFolder::prepare(folder);
    return folder;
}

} // namespace

// Members are initialized in the order the class declares them, not the order written here. Those
// passed on to others (the loggers, m_timeEvents, m_sounds, m_soundModule, m_player,
// m_accessPrompt) must therefore be declared before the members that take them, or a constructor
// could use an object that does not exist yet.
DesktopPlatform::DesktopPlatform(const QString& folder, const core::CalendarContext& time)
    : m_folder(folder), m_time(time),
      m_storeLogger(QString::fromUtf8(kLogSubsystem), QStringLiteral("store")),
      m_alarmLogger(QString::fromUtf8(kLogSubsystem), QStringLiteral("alarms")),
      m_calendarLogger(QString::fromUtf8(kLogSubsystem), QStringLiteral("calendar")),
      m_keyringLogger(QString::fromUtf8(kLogSubsystem), QStringLiteral("assistant")),
      m_userDefaults(platform::SettingsUserDefaults::standardFilePath(), time.clock(), &m_storeLogger),
      m_timeEvents(QDBusConnection::systemBus()),
      m_alarmService(folder, time.clock(), &m_timeEvents, nullptr, nullptr,
                     platform::LocalAlarmService::ReadStart::whenAsked),
      m_sounds(platform::SoundLibrary::standard()),
      m_soundModule(platform::SoundModule::standardFolders(), &m_alarmLogger), m_player(m_soundModule),
      m_previewPlayer(m_soundModule), m_notificationCenter(platform::DBusNotificationCenter::Setup{
                                          .bus = QDBusConnection::sessionBus(),
                                          .folder = folder,
                                          .time = time,
                                          .timeEvents = &m_timeEvents,
                                          .logger = &m_alarmLogger,
                                          .sounds = &m_sounds,
                                          .player = &m_player,
                                      }),
      m_refreshScheduler(time.clock()), m_eventStore(m_userDefaults, m_calendarLogger, m_accessPrompt, time),
      m_keyring(platform::ModuleSecretStore::standardFolders(), &m_keyringLogger),
      m_transport(platform::ModuleHttpTransport::standardFolders()),
      m_camera(platform::ModuleCameraCapture::standardFolders()),
      m_motion(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), nullptr,
               platform::MotionPreferences::FirstRead::atFirstRefresh),
      m_calendarApp(platform::CalendarAppLauncher::standard()), m_clipFolder(preparedClipFolder()) {
    m_eventStore.setReadsInBackground(true);
}

// The recorder and notice functions capture this object, so they must not be called after it is
// gone.
ServicesRoot::Platform DesktopPlatform::forServices(EarlyReads& early) {
    return {
        .stores =
            {
                .dataFolder = m_folder,
                .defaults = m_userDefaults,
                .alarmService = m_alarmService,
                .notificationCenter = m_notificationCenter,
                .eventStore = m_eventStore,
                .refreshScheduler = m_refreshScheduler,
                .time = m_time,
                .logger = [](const QString& category) -> std::shared_ptr<platform::Logger> {
                    // Each call makes a new logger owned by whoever asked for it; the function
                    // captures nothing, so it does not depend on this object's lifetime.
                    return std::make_shared<platform::QtLogger>(QString::fromUtf8(kLogSubsystem), category);
                },
                .sleeper = std::make_shared<platform::QtSleeper>(),
                .readAhead = early.reminders(),
                .firstScreen = early.firstScreen(),
            },
        .keyring = m_keyring,
        .transport = m_transport,
        .makeRecorder = [this] { return m_soundModule.makeRecorder(); },
        .clipFolder = m_clipFolder,
        .calendarApp = m_calendarApp,
        .notice = [this](const QString& title,
                         const QString& body) { m_notificationCenter.showNotice(title, body); },
    };
}

// The alarm player is the one the notification center also holds, while previews get a player of
// their own; both players draw on the same sound module.
ScreensRoot::Platform DesktopPlatform::forScreens() {
    return {
        .alarmService = m_alarmService,
        .alarmPlayer = m_player,
        .previewPlayer = m_previewPlayer,
        .sounds = m_sounds,
        .motion = m_motion,
        .defaults = m_userDefaults,
        .refreshScheduler = m_refreshScheduler,
        .timeEvents = &m_timeEvents,
        .camera = &m_camera,
        .continuousClock = m_continuousClock,
        .accessPrompt = m_accessPrompt,
        .alarmsRead = [this] { return m_alarmService.whenRead(); },
    };
}

// Covers only the alarm service and the notification center; the user defaults are not flushed
// here.
void DesktopPlatform::writePending() {
    m_alarmService.flush();
    m_notificationCenter.flush();
}

// The refresh makes the first read of the motion settings unless a celebration has already asked
// for one. Only the alarm player is prepared, not the preview player.
void DesktopPlatform::startAfterFirstFrame() {
    m_motion.refresh();
    m_player.prepare();
}

} // namespace brisvel::app
