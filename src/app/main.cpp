// brisvel-reminders: the app. Wiring only: the platform services of this desktop, the shared stores and
// services over them, the alarm window, and the resident app with its list window.
//
//   brisvel-reminders                           start (or bring up the running instance)
//   brisvel-reminders brisvel://voice-recording  the same, then follow the link
//   brisvel-reminders --hidden                   start in the tray (the login's autostart entry)
#include "platform/alarms/dbusnotificationcenter.h"
#include "platform/alarms/gstreamersoundplayer.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/alarms/soundlibrary.h"
#include "platform/alarms/systemtimeevents.h"
#include "platform/app/urlintake.h"
#include "platform/assistant/dictationclipfolder.h"
#include "platform/assistant/gstreameraudiorecorderbackend.h"
#include "platform/assistant/keychainsecretstore.h"
#include "platform/assistant/networkhttptransport.h"
#include "platform/calendar/icseventstore.h"
#include "platform/celebration/motionpreferences.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/sleeper.h"
#include "platform/foundation/timerrefreshscheduler.h"
#include "platform/stores/appdatafolder.h"
#include "platform/stores/atomicfile.h"
#include "platform/stores/settingsuserdefaults.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/app/appservices.h"
#include "services/assistant/assistantoperations.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqclient.h"
#include "services/assistant/groqkeystore.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "ui/alarms/alarmwindow.h"
#include "ui/app/brisvelremindersapp.h"
#include "ui/app/dialogeventaccessprompt.h"
#include "ui/app/editingsheets.h"
#include "ui/app/scenephasesource.h"
#include "ui/app/systemsettings.h"
#include "ui/celebration/celebrationpresenter.h"
#include "ui/foundation/qttranslations.h"

#include <QApplication>
#include <QColor>
#include <QDBusConnection>
#include <QDir>
#include <QStandardPaths>
#include <qcoro/qcorotask.h>

using namespace brisvel;

namespace {

const QString kSubsystem = QStringLiteral("BrisvelReminders");

// "Enterado" on an event row: the confirmation runs on its own; nothing waits for it.
QCoro::Task<> acknowledge(services::AlarmSyncService& alarms, core::CalendarEventSnapshot event) {
    co_await alarms.acknowledge(std::move(event));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisvel-reminders"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brisvel"));
    QApplication::setDesktopFileName(QStringLiteral("brisvel-reminders"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (the file chooser) in the user's language.
    ui::installQtTranslations();

    bool hidden = false;
    QString url;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--hidden")) {
            hidden = true;
        } else if (!argument.startsWith(QStringLiteral("--")) && url.isEmpty()) {
            url = argument;
        }
    }

    // One instance per user: a later start hands its link over and ends.
    platform::UrlIntake intake(platform::UrlIntake::defaultSocketPath());
    if (intake.start(url) == platform::UrlIntake::Role::handedOver) {
        return 0;
    }

    // The platform services of this desktop.
    const QString folder = platform::appDataFolder().isEmpty() ? QDir::homePath() : platform::appDataFolder();
    // This is the one instance: no write of its files is under way, so what a killed write left is stale.
    platform::AtomicFile::removeStaleTemporaries(
        folder, {QString::fromUtf8(services::ReminderStore::kFileName),
                 platform::LocalAlarmService::kFileName, platform::DBusNotificationCenter::kFileName});
    const core::SystemClock clock;
    platform::SettingsUserDefaults userDefaults(platform::SettingsUserDefaults::standardFilePath());
    platform::SystemTimeEvents timeEvents(QDBusConnection::systemBus());
    platform::LocalAlarmService alarmService(folder, clock, &timeEvents);
    const platform::SoundLibrary sounds = platform::SoundLibrary::standard();
    platform::GStreamerSoundPlayer player;
    platform::QtLogger alarmLogger(kSubsystem, QStringLiteral("alarms"));
    platform::DBusNotificationCenter::Setup setup;
    setup.bus = QDBusConnection::sessionBus();
    setup.folder = folder;
    setup.clock = &clock;
    setup.timeEvents = &timeEvents;
    setup.logger = &alarmLogger;
    setup.sounds = &sounds;
    setup.player = &player;
    platform::DBusNotificationCenter notificationCenter(setup);
    platform::TimerRefreshScheduler refreshScheduler(clock);
    platform::QtLogger calendarLogger(kSubsystem, QStringLiteral("calendar"));
    ui::DialogEventAccessPrompt accessPrompt;
    platform::IcsEventStore eventStore(userDefaults, calendarLogger, accessPrompt);
    eventStore.setReadsInBackground(true); // a calendar file never holds up a ring

    // The stores and services over them, built once in their order.
    services::AppServices::Platform servicePlatform;
    servicePlatform.dataFolder = folder;
    servicePlatform.defaults = &userDefaults;
    servicePlatform.alarmService = &alarmService;
    servicePlatform.notificationCenter = &notificationCenter;
    servicePlatform.eventStore = &eventStore;
    servicePlatform.refreshScheduler = &refreshScheduler;
    servicePlatform.clock = &clock;
    servicePlatform.calendar = [] { return core::Calendar::current(); };
    servicePlatform.logger = [](const QString& category) -> std::shared_ptr<platform::Logger> {
        return std::make_shared<platform::QtLogger>(kSubsystem, category);
    };
    servicePlatform.sleeper = std::make_shared<platform::QtSleeper>();
    services::AppServices services(std::move(servicePlatform));
    services::AlarmSyncService& alarms = services.alarms();
    services::CalendarEventSource& calendarEvents = services.calendarEvents();
    services::AlarmActions& alarmActions = services.actions();
    // The keyring is read only when a screen or an operation first needs the key: a hidden start at
    // login raises no unlock prompt.
    platform::KeychainSecretStore keyring;
    services::GroqKeyStore keys(keyring);
    // The speech and language service, and dictation: clips in a private folder of the cache, where the
    // clips of an earlier run are deleted now.
    platform::NetworkHttpTransport transport;
    services::GroqClient groq(transport);
    services::AssistantOperations assistant(keys, services.settings(), groq, clock);
    const QString clipFolder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/dictado");
    platform::DictationClipFolder::prepare(clipFolder);
    services::DictationEnvironment dictation;
    dictation.makeBackend = [] { return std::make_unique<platform::GStreamerAudioRecorderBackend>(); };
    dictation.clipFolder = clipFolder;
    dictation.clock = &clock;
    dictation.transcribe = [&assistant](std::string audio, std::string fileName) {
        return assistant.transcribe(std::move(audio), std::move(fileName));
    };

    // The buttons of ringing alarms run their intents in this process.
    ui::AlarmWindow alarmWindow(alarmService, player, sounds, alarmActions.intentHandler());

    // Completion celebrations over the app's topmost window, with the desktop's motion settings.
    platform::MotionPreferences motion(QDBusConnection::sessionBus(), QDBusConnection::systemBus());
    ui::ReminderListView* listWindow = nullptr;
    ui::CelebrationPresenter::Dependencies celebration;
    celebration.hostWindow = [&listWindow]() -> QWidget* {
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible()) {
            return modal;
        }
        if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible()) {
            return active;
        }
        if (listWindow != nullptr && listWindow->isSceneActive()) {
            return listWindow;
        }
        return nullptr;
    };
    celebration.fireworksInteraction = [&services] {
        return services.settings().stored().fireworksInteraction;
    };
    celebration.reducedMotion = [&motion] {
        motion.refresh(); // the next show reads the answer
        return motion.reducedMotion();
    };
    celebration.lowPowerMode = [&motion] { return motion.lowPowerMode(); };
    ui::CelebrationPresenter presenter(std::move(celebration));

    ui::ReminderListView::Hooks hooks;
    hooks.clock = &clock;
    hooks.celebrate = [&presenter](core::CompletionAnimation animation) { presenter.show(animation); };
    hooks.acknowledgeEvent = [&alarms](const core::SyncedCalendarEvent& event) {
        acknowledge(alarms, event.event);
    };
    hooks.openSystemSettings = &ui::openNotificationSettings;
    hooks.canOpenSystemSettings = &ui::canOpenNotificationSettings;
    hooks.calendarLookup =
        [&calendarEvents](
            const std::string& calendarID) -> std::optional<ui::ReminderListModel::CalendarInfo> {
        const auto calendar = calendarEvents.calendar(QString::fromStdString(calendarID));
        if (!calendar) {
            return std::nullopt;
        }
        return ui::ReminderListModel::CalendarInfo{calendar->title, QColor(calendar->color)};
    };
    // The editor and the action sheet; their completions celebrate as the rows' do.
    ui::EditingSheets::Dependencies editing;
    editing.store = &services.reminders();
    editing.settings = &services.settings();
    editing.defaults = &userDefaults;
    editing.clock = &clock;
    editing.celebrate = hooks.celebrate;
    editing.note.keys = &keys;
    editing.note.dictation = &dictation;
    editing.note.correct = [&assistant](std::string text) {
        return assistant.correctDictatedText(std::move(text));
    };
    editing.note.fetchModels = [&assistant] { return assistant.fetchAvailableModels(); };
    editing.note.openSystemSettings = &ui::openSoundSettings;
    hooks.sheetFactory = ui::EditingSheets::factory(std::move(editing));

    ui::BrisvelRemindersApp::Objects objects;
    objects.store = &services.reminders();
    objects.settings = &services.settings();
    objects.alarms = &alarms;
    objects.calendarEvents = &calendarEvents;
    objects.refreshScheduler = &refreshScheduler;
    objects.timeEvents = &timeEvents;
    objects.keys = &keys;
    ui::BrisvelRemindersApp app(objects, std::move(hooks));
    listWindow = app.window();
    QObject::connect(app.scenePhaseSource(), &ui::ScenePhaseSource::phaseChanged, &presenter,
                     &ui::CelebrationPresenter::scenePhaseChanged);
    accessPrompt.setParentWindow(app.window());
    // "Abrir app" on an alarm or a notification brings the window up; the list then opens what it asks.
    alarmActions.setBringAppToFront([&app] { app.showWindow(); });
    QObject::connect(&intake, &platform::UrlIntake::messageReceived, &app,
                     &ui::BrisvelRemindersApp::handleMessage);

    app.start(hidden);
    if (!url.isEmpty()) {
        app.window()->handleOpenURL(url);
    }
    return QApplication::exec();
}
