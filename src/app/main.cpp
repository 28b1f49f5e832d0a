// brisvel-reminders: the app. Wiring only: the platform services of this desktop, the shared stores and
// services over them, the alarm window, and the resident app with its list window.
//
//   brisvel-reminders                           start (or bring up the running instance)
//   brisvel-reminders brisvel://voice-recording  the same, then follow the link
//   brisvel-reminders --hidden                   start in the tray (the login's autostart entry)
#include "app/appcalendareventactions.h"
#include "app/appcelebrationstage.h"
#include "app/systemcalendarcontext.h"
#include "platform/alarms/dbusnotificationcenter.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/alarms/modulesoundplayer.h"
#include "platform/alarms/soundlibrary.h"
#include "platform/alarms/systemtimeevents.h"
#include "platform/app/terminationsignals.h"
#include "platform/app/urlintake.h"
#include "platform/assistant/dictationclipfolder.h"
#include "platform/assistant/modulecameracapture.h"
#include "platform/assistant/modulehttptransport.h"
#include "platform/assistant/modulesecretstore.h"
#include "platform/calendar/calendarapplauncher.h"
#include "platform/calendar/icseventstore.h"
#include "platform/celebration/motionpreferences.h"
#include "platform/foundation/continuousclock.h"
#include "platform/foundation/fontconfigurationload.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/sleeper.h"
#include "platform/foundation/timerrefreshscheduler.h"
#include "platform/sound/soundmodule.h"
#include "platform/stores/appdatafolder.h"
#include "platform/stores/atomicfile.h"
#include "platform/stores/settingsuserdefaults.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmsavewarning.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/app/appservices.h"
#include "services/assistant/assistantoperations.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqclient.h"
#include "services/assistant/groqkeystore.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/firstscreenfile.h"
#include "services/stores/reminderfileread.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "ui/alarms/alarmwindow.h"
#include "ui/app/assistantsheets.h"
#include "ui/app/brisvelremindersapp.h"
#include "ui/app/dialogeventaccessprompt.h"
#include "ui/app/editingsheets.h"
#include "ui/app/firstframereporter.h"
#include "ui/app/scenephasesource.h"
#include "ui/app/settingssheets.h"
#include "ui/app/systemsettings.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/celebration/celebrationpresenter.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/foundation/qttranslations.h"
#include "ui/list/reminderrowsview.h"
#include "ui/settings/soundpreviewplayer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <qcoro/qcorotask.h>

using namespace brisvel;

namespace {

const QString kSubsystem = QStringLiteral("BrisvelReminders");

} // namespace

int main(int argc, char** argv) {
    // The reminders file is read and decoded on a thread of its own while the application connects to
    // the display and loads its plugins, fonts and styles; the store takes that reading when it is built
    // (or reads the file again itself when the folder or the file turn out different).
    QCoreApplication::setApplicationName(QStringLiteral("brisvel-reminders"));
    // The machine's time and calendar, the one source of "now" for every layer.
    const app::SystemCalendarContext time;
    std::future<services::ReminderFileRead> readAhead = services::ReminderFileRead::readAhead(
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .filePath(QString::fromUtf8(services::ReminderStore::kFileName)),
        time.clock());

    // The font configuration loads alongside, while the application connects to the display.
    std::future<void> fonts = platform::startFontConfigurationLoad();

    QApplication application(argc, argv);
    fonts.wait();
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
    switch (intake.start(url)) {
    case platform::UrlIntake::Role::handedOver:
        return 0;
    case platform::UrlIntake::Role::refused:
        std::fprintf(stderr, "%s\n", platform::UrlIntake::refusalText().toLocal8Bit().constData());
        return 2;
    case platform::UrlIntake::Role::primary:
    case platform::UrlIntake::Role::failed:
        break;
    }

    // The platform services of this desktop.
    platform::QtLogger storeLogger(kSubsystem, QStringLiteral("store"));
    const platform::DataFolder dataFolder = platform::appDataFolder(storeLogger);
    if (!dataFolder.usable()) {
        // Nothing can be kept anywhere else without the user losing sight of it.
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), dataFolder.error);
        return 1;
    }
    const QString& folder = dataFolder.path;
    // This is the one instance: no write of its files is under way, so what a killed write left is stale.
    platform::AtomicFile::removeStaleTemporaries(
        folder, {QString::fromUtf8(services::ReminderStore::kFileName),
                 QString::fromUtf8(services::FirstScreenFile::kFileName),
                 platform::LocalAlarmService::kFileName, platform::DBusNotificationCenter::kFileName});
    const core::Clock& clock = time.clock();
    platform::SettingsUserDefaults userDefaults(platform::SettingsUserDefaults::standardFilePath(), clock,
                                                &storeLogger);
    platform::SystemTimeEvents timeEvents(QDBusConnection::systemBus());
    // The alarms file is read once the first frame is shown (startReading below), or at once by whatever
    // needs the alarms before.
    platform::LocalAlarmService alarmService(folder, clock, &timeEvents, nullptr, nullptr,
                                             platform::LocalAlarmService::ReadStart::whenAsked);
    const platform::SoundLibrary sounds = platform::SoundLibrary::standard();
    platform::QtLogger alarmLogger(kSubsystem, QStringLiteral("alarms"));
    // Sound and recording come from a module loaded after the first frame (or at the first ring before
    // it); without it alarms still ring, silently, and the log says why.
    platform::SoundModule soundModule(platform::SoundModule::standardFolders(), &alarmLogger);
    platform::ModuleSoundPlayer player(soundModule);
    platform::DBusNotificationCenter notificationCenter(platform::DBusNotificationCenter::Setup{
        .bus = QDBusConnection::sessionBus(),
        .folder = folder,
        .time = time,
        .timeEvents = &timeEvents,
        .logger = &alarmLogger,
        .sounds = &sounds,
        .player = &player,
    });
    // While the alarms cannot be saved they ring from memory; the user is told once per failure, even
    // with the window hidden, and the list shows a banner meanwhile.
    services::AlarmSaveWarning alarmSaveWarning(
        alarmService, [&notificationCenter](const QString& title, const QString& body) {
            notificationCenter.showNotice(title, body);
        });
    platform::TimerRefreshScheduler refreshScheduler(clock);
    platform::QtLogger calendarLogger(kSubsystem, QStringLiteral("calendar"));
    ui::DialogEventAccessPrompt accessPrompt;
    platform::IcsEventStore eventStore(userDefaults, calendarLogger, accessPrompt, time);
    eventStore.setReadsInBackground(true); // a calendar file never holds up a ring

    // The stores and services over them, built once in their order.
    services::AppServices services(services::AppServices::Platform{
        .dataFolder = folder,
        .defaults = userDefaults,
        .alarmService = alarmService,
        .notificationCenter = notificationCenter,
        .eventStore = eventStore,
        .refreshScheduler = refreshScheduler,
        .time = time,
        .logger = [](const QString& category) -> std::shared_ptr<platform::Logger> {
            return std::make_shared<platform::QtLogger>(kSubsystem, category);
        },
        .sleeper = std::make_shared<platform::QtSleeper>(),
        // A reading that failed in an unexpected way is simply not used: the store reads the file itself.
        .readAhead = [&readAhead]() -> services::ReminderFileRead {
            try {
                return readAhead.get();
            } catch (const std::exception&) {
                return {};
            }
        },
    });
    services::AlarmSyncService& alarms = services.alarms();
    services::CalendarEventSource& calendarEvents = services.calendarEvents();
    services::AlarmActions& alarmActions = services.actions();
    // The keyring is read only when a screen or an operation first needs the key: a hidden start at
    // login raises no unlock prompt, and its module is loaded only then.
    platform::QtLogger keyringLogger(kSubsystem, QStringLiteral("assistant"));
    platform::ModuleSecretStore keyring(platform::ModuleSecretStore::standardFolders(), &keyringLogger);
    services::GroqKeyStore keys(keyring);
    // The speech and language service (its HTTP transport from the network module, loaded at the first
    // request), and dictation: clips in a private folder of the cache, where the clips of an earlier run
    // are deleted now.
    platform::ModuleHttpTransport transport(platform::ModuleHttpTransport::standardFolders());
    services::GroqClient groq(transport);
    services::AssistantOperations assistant(keys, services.settings(), groq, time);
    const QString clipFolder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/dictado");
    platform::DictationClipFolder::prepare(clipFolder);
    const services::DictationEnvironment dictation{
        .makeBackend = [&soundModule] { return soundModule.makeRecorder(); },
        .clipFolder = clipFolder,
        .clock = clock,
        .assistant = assistant,
    };
    // Where a refused microphone is allowed: the desktop's sound settings.
    ui::SoundSettingsLink soundSettings;
    // The camera of the photo screen, from its module when first needed.
    platform::ModuleCameraCapture camera(platform::ModuleCameraCapture::standardFolders());

    // The buttons of ringing alarms run their intents in this process.
    ui::AlarmWindow alarmWindow(alarmService, player, sounds, alarmActions.intentHandler());

    // Completion celebrations over the app's topmost window, with the desktop's motion settings. Their
    // random draws come from the system's secure source; their textures are painted when first drawn and
    // shared by the presenter and the animation picker.
    // Read after the first frame (refreshed below), before any celebration can be shown.
    platform::MotionPreferences motion(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), nullptr,
                                       platform::MotionPreferences::FirstRead::atFirstRefresh);
    core::SystemRandomSource celebrationRandom;
    ui::CelebrationTextures celebrationTextures;
    app::AppCelebrationStage celebrationStage(services.settings(), motion);
    ui::CelebrationPresenter presenter(
        {.stage = celebrationStage, .random = celebrationRandom, .textures = celebrationTextures});
    const auto celebrate = [&presenter](core::CompletionAnimation animation) { presenter.show(animation); };

    // The editor and the action sheet; their completions celebrate as the rows' do.
    ui::EditingSheets::Dependencies editing{.store = services.reminders(),
                                            .settings = services.settings(),
                                            .time = time,
                                            .defaults = &userDefaults,
                                            .celebrate = celebrate,
                                            .note = {.settings = services.settings(),
                                                     .keys = keys,
                                                     .dictation = dictation,
                                                     .assistant = assistant,
                                                     .soundSettings = soundSettings,
                                                     .clock = clock}};
    // The assistant's settings screen, opened from the capture screens and from the settings; its model
    // list comes from the service.
    const ui::AssistantSettingsView::Dependencies assistantSettings{
        .settings = services.settings(), .keys = keys, .assistant = assistant};
    // The voice and photo capture screens; their reviewed reminders go to the store.
    ui::CaptureDependencies capture{
        .store = services.reminders(),
        .keys = keys,
        .assistant = assistant,
        .time = time,
        .dictation = dictation,
        .assistantSettings = assistantSettings,
        .soundSettings = soundSettings,
        .camera = &camera,
    };
    // The settings and the event detail. The sound previews play on a player of their own, never on the
    // alarms' player (a preview would silence a ringing alarm).
    platform::ModuleSoundPlayer previewPlayer(soundModule);
    const std::shared_ptr<platform::Sleeper> previewSleeper = std::make_shared<platform::QtSleeper>();
    const platform::CalendarAppLauncher calendarApp = platform::CalendarAppLauncher::standard();
    app::AppCalendarEventActions eventActions(calendarEvents, alarms, calendarApp);
    ui::NotificationSettingsLink notificationSettings;
    const platform::SystemContinuousClock continuousClock;
    ui::ReminderListView::Hooks hooks{.time = time,
                                      .eventActions = eventActions,
                                      .systemSettings = notificationSettings,
                                      .continuousClock = continuousClock,
                                      .celebrate = celebrate,
                                      .saveWarning = &alarmSaveWarning};
    ui::SettingsSheets::Dependencies sheets{
        .settings = {.settings = services.settings(),
                     .alarms = alarms,
                     .calendarEvents = calendarEvents,
                     .textures = celebrationTextures,
                     .systemSettings = notificationSettings,
                     .keys = &keys,
                     .assistantSettings = [assistantSettings](QWidget* parent) -> QWidget* {
                         return new ui::AssistantSettingsView(assistantSettings, parent);
                     },
                     .soundPreview =
                         [&previewPlayer, &sounds, previewSleeper] {
                             return std::make_unique<ui::SoundPreviewPlayer>(previewPlayer, sounds,
                                                                             previewSleeper);
                         },
                     .previewAnimation = celebrate,
                     .version = BRISVEL_VERSION},
        .event = {.actions = eventActions, .time = time}};
    if (const std::string commit = BRISVEL_COMMIT; !commit.empty()) {
        sheets.settings.build = commit;
    }
    hooks.sheetFactory = ui::AssistantSheets::factory(
        std::move(capture), ui::SettingsSheets::chain(ui::EditingSheets::factory(std::move(editing)),
                                                      ui::SettingsSheets::factory(std::move(sheets))));

    const ui::BrisvelRemindersApp::Objects objects{
        .store = services.reminders(),
        .settings = services.settings(),
        .alarms = alarms,
        .calendarEvents = calendarEvents,
        .refreshScheduler = refreshScheduler,
        .timeEvents = &timeEvents,
        .alarmsRead = [&alarmService] { return alarmService.whenRead(); },
    };
    ui::BrisvelRemindersApp app(objects, std::move(hooks));
    celebrationStage.setListWindow(app.window());
    QObject::connect(app.scenePhaseSource(), &ui::ScenePhaseSource::phaseChanged, &presenter,
                     &ui::CelebrationPresenter::scenePhaseChanged);
    accessPrompt.setParentWindow(app.window());
    // "Abrir app" on an alarm or a notification brings the window up; the list then opens what it asks.
    alarmActions.setBringAppToFront([&app] { app.showWindow(); });
    QObject::connect(&intake, &platform::UrlIntake::messageReceived, &app,
                     &ui::BrisvelRemindersApp::handleMessage);

    // What is not on disk yet is written before the process ends or the machine sleeps: at "Salir", at
    // logout (the session manager's request, or the SIGTERM that ends the session) and before suspend.
    const auto writePending = [&] {
        services.reminders().flush();
        alarmService.flush();
        notificationCenter.flush();
    };
    QObject::connect(&application, &QCoreApplication::aboutToQuit, writePending);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, writePending);
    QObject::connect(&timeEvents, &platform::SystemTimeEvents::suspending, writePending);
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &app,
                     &ui::BrisvelRemindersApp::quit);

    // Only when measuring start-up: a line at the window's first frame, and one at the first frame that
    // shows rows (a row painted inside the list's viewport, not merely held by the model).
    std::unique_ptr<ui::FirstFrameReporter> firstFrame;
    std::unique_ptr<ui::FirstFrameReporter> firstRows;
    if (qEnvironmentVariableIsSet(ui::FirstFrameReporter::kVariable)) {
        firstFrame = std::make_unique<ui::FirstFrameReporter>(*app.window(), QStringLiteral("first-frame"),
                                                              [] { return true; });
        const ui::ReminderRowsView* rows = app.window()->rowsView();
        firstRows = std::make_unique<ui::FirstFrameReporter>(*rows->viewport(), QStringLiteral("first-rows"),
                                                             [rows] { return rows->paintedRows() > 0; });
        firstRows->setScreenshotPath(qEnvironmentVariable(ui::FirstFrameReporter::kShotVariable));
    }

    // Once the first frame is shown: the alarms file starts to be read (objects.alarmsRead: an alarm due
    // meanwhile rings when it is taken in; the first alarm pass waits for it), the motion settings are
    // asked for, and the sound module loads on the alarms' sound thread, so that neither the first frame
    // nor the first ring waits for it.
    QObject::connect(&app, &ui::BrisvelRemindersApp::firstFrameShown, &motion,
                     &platform::MotionPreferences::refresh);
    QObject::connect(&app, &ui::BrisvelRemindersApp::firstFrameShown, &player,
                     &platform::ModuleSoundPlayer::prepare);
    app.start(hidden);
    if (!url.isEmpty()) {
        app.window()->handleOpenURL(url);
    }
    return QApplication::exec();
}
