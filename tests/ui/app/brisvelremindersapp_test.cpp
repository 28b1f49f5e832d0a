// The resident app offscreen: the work of each scene phase (calendars, re-arming, sync, background
// refresh), the window's phases (shown, minimised, hidden; focus alone changes nothing; a resume makes
// an active window active again), closing without quitting, messages from later starts.
#include "app/screensroot.h"
#include "app/servicesroot.h"
#include "platform/alarms/soundlibrary.h"
#include "platform/alarms/systemtimeevents.h"
#include "platform/calendar/calendarapplauncher.h"
#include "platform/calendar/icseventstore.h"
#include "platform/celebration/motionpreferences.h"
#include "platform/foundation/sleeper.h"
#include "services/app/appservices.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/firstscreenfile.h"
#include "services/stores/reminderfileread.h"
#include "services/stores/reminderstore.h"
#include "services/stores/undoablechange.h"
#include "support/eventloop.h"
#include "support/fakecameracapture.h"
#include "support/fakeeventstore.h"
#include "support/fakehttptransport.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakesoundplayer.h"
#include "support/icsfiles.h"
#include "support/listenvironment.h"
#include "ui/app/brisvelremindersapp.h"
#include "ui/app/dialogeventaccessprompt.h"
#include "ui/app/scenephasesource.h"
#include "ui/list/reminderrowsview.h"
#include "ui/list/undotoast.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <future>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

class AppTest : public ::testing::Test {
protected:
    AppTest() : m_env(core::Date{}) {
        m_env.clock.set(m_env.at(2025, 12, 15, 10, 0));
        m_calendars = std::make_unique<services::CalendarEventSource>(
            services::CalendarEventSource::Dependencies{m_eventStore, m_env.sync, m_scheduler, m_logger,
                                                        m_env.clock, [] { return std::string("es_ES"); }});
    }

    std::unique_ptr<ui::BrisvelRemindersApp> makeApp(platform::SystemTimeEvents* timeEvents = nullptr) {
        const ui::BrisvelRemindersApp::Objects objects{.store = *m_env.store,
                                                       .settings = *m_env.settings,
                                                       .alarms = *m_env.alarms,
                                                       .calendarEvents = *m_calendars,
                                                       .refreshScheduler = m_scheduler,
                                                       .timeEvents = timeEvents};
        return std::make_unique<ui::BrisvelRemindersApp>(objects, m_env.hooks());
    }
    void chooseCalendar() {
        auto settings = m_env.settings->stored();
        settings.calendarAlarms.calendarIDs = {"cal"};
        m_env.settings->update(settings);
    }

    ListEnvironment m_env;
    brisvel::testing::FakeEventStore m_eventStore;
    brisvel::testing::FakeRefreshScheduler m_scheduler;
    std::shared_ptr<brisvel::testing::RecordingLogger> m_logger =
        std::make_shared<brisvel::testing::RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                            QStringLiteral("calendar"));
    std::unique_ptr<services::CalendarEventSource> m_calendars;
};

class SettableClock final : public core::Clock {
public:
    core::Date now() const override { return at; }
    core::Date at;
};

// The app as the login starts it: hidden, built by the app's own services and screens roots, with the
// real calendar store reading its folders in the background (asking with the app's own box, never asked
// here: access was given before), the real sync debounce, and fake alarm, notification, keyring and sound
// services. One calendar, "Trabajo", is chosen and may be read.
class HiddenStartTest : public ::testing::Test {
protected:
    // The reminders file's early readings, as main() starts them; `prepare` fills the data folder first.
    struct EarlyReads {
        std::function<services::ReminderFileRead()> readAhead;
        std::function<std::optional<std::vector<core::Reminder>>(const QString&)> firstScreen;
    };
    explicit HiddenStartTest(const std::function<EarlyReads(const QString& dataFolder)>& prepare = {}) {
        m_clock.at = *m_calendar.date(2025, 12, 15, 9, 0);
        m_alarms.setState(platform::AlarmAuthorizationState::authorized);
        m_defaults.setData(platform::IcsEventStore::accessKey, "fullAccess");
        brisvel::testing::writeFile(m_folder.filePath(QStringLiteral("calendars/trabajo/displayname")),
                                    QStringLiteral("Trabajo\n"));
        m_store = std::make_unique<platform::IcsEventStore>(
            m_defaults, m_calendarLogger, m_prompt, m_time,
            platform::IcsCalendarRoots{m_folder.filePath(QStringLiteral("calendars")),
                                       m_folder.filePath(QStringLiteral("evolution/calendar")),
                                       m_folder.filePath(QStringLiteral("evolution/sources"))});
        m_store->setReadsInBackground(true);
        const EarlyReads early = prepare ? prepare(m_folder.filePath(QStringLiteral("data"))) : EarlyReads{};

        m_services = std::make_unique<app::ServicesRoot>(app::ServicesRoot::Platform{
            .stores =
                {
                    .dataFolder = m_folder.filePath(QStringLiteral("data")),
                    .defaults = m_defaults,
                    .alarmService = m_alarms,
                    .notificationCenter = m_center,
                    .eventStore = *m_store,
                    .refreshScheduler = m_scheduler,
                    .time = m_time,
                    .logger = [](const QString& category) -> std::shared_ptr<platform::Logger> {
                        return std::make_shared<brisvel::testing::RecordingLogger>(
                            QStringLiteral("BrisvelReminders"), category);
                    },
                    .sleeper = std::make_shared<platform::QtSleeper>(),
                    .readAhead = early.readAhead,
                    .firstScreen = early.firstScreen,
                },
            .keyring = m_secrets,
            .transport = m_transport,
            .makeRecorder =
                [this] { return std::make_unique<brisvel::testing::FakeAudioRecorderBackend>(m_microphone); },
            .clipFolder = m_folder.filePath(QStringLiteral("dictado")),
            .calendarApp = m_calendarApp,
            .notice = [](const QString&, const QString&) {},
        });
        core::AppSettings settings = m_services->services().settings().stored();
        settings.calendarAlarms.calendarIDs = {"vdir:trabajo"};
        m_services->services().settings().update(settings);
    }

    ui::BrisvelRemindersApp& makeApp() {
        m_screens = std::make_unique<app::ScreensRoot>(
            app::ScreensRoot::Platform{
                .alarmService = m_alarms,
                .alarmPlayer = m_player,
                .previewPlayer = m_previewPlayer,
                .sounds = m_sounds,
                .motion = m_motion,
                .defaults = m_defaults,
                .refreshScheduler = m_scheduler,
                .timeEvents = nullptr,
                .camera = &m_camera,
                .continuousClock = m_continuousClock,
                .accessPrompt = m_prompt,
                .windowSettingsPath = m_folder.filePath(QStringLiteral("window.conf")),
            },
            *m_services, m_time, app::ScreensRoot::Build{.version = "1.0", .commit = {}});
        return m_screens->app();
    }

    // The ring of the event with the title, when a pass has scheduled it with the alarm service.
    bool ringScheduled(const std::string& title) const {
        for (const core::CalendarEventAlarm& alarm : m_services->services().alarms().scheduledEventAlarms()) {
            if (alarm.event.title == title && m_alarms.find(alarm.id) != nullptr) {
                return true;
            }
        }
        return false;
    }
    int passes() const { return static_cast<int>(m_alarms.calls().count(QStringLiteral("alarms"))); }

    QTemporaryDir m_folder;
    core::Calendar m_calendar{"UTC", "es_ES", 2};
    SettableClock m_clock;
    brisvel::testing::TestCalendarContext m_time{m_clock, m_calendar};
    brisvel::testing::ManualContinuousClock m_continuousClock;
    brisvel::testing::FakeUserDefaults m_defaults;
    brisvel::testing::FakeAlarmService m_alarms;
    brisvel::testing::FakeNotificationCenter m_center;
    brisvel::testing::FakeRefreshScheduler m_scheduler;
    ui::DialogEventAccessPrompt m_prompt;
    brisvel::testing::RecordingLogger m_calendarLogger{QStringLiteral("BrisvelReminders"),
                                                       QStringLiteral("calendar")};
    brisvel::testing::FakeSecretStore m_secrets;
    brisvel::testing::FakeHttpTransport m_transport;
    brisvel::testing::FakeAudioRecorderBackend::State m_microphone;
    const platform::CalendarAppLauncher m_calendarApp{QStringList(), [] { return QString(); }};
    brisvel::testing::FakeSoundPlayer m_player;
    brisvel::testing::FakeSoundPlayer m_previewPlayer;
    const platform::SoundLibrary m_sounds{QStringList(), QStringList()};
    platform::MotionPreferences m_motion{QDBusConnection(QStringLiteral("not connected")),
                                         QDBusConnection(QStringLiteral("not connected")), nullptr,
                                         platform::MotionPreferences::FirstRead::atFirstRefresh};
    brisvel::testing::FakeCameraCapture m_camera;
    std::unique_ptr<platform::IcsEventStore> m_store;
    std::unique_ptr<app::ServicesRoot> m_services;
    std::unique_ptr<app::ScreensRoot> m_screens;
};

} // namespace

TEST_F(AppTest, eachScenePhaseDoesItsWork) {
    chooseCalendar();
    core::Reminder overdue = ListEnvironment::reminder("Vencido", m_env.at(2025, 12, 15, 9, 0));
    core::Reminder ringing = ListEnvironment::reminder("Sonando", m_env.at(2025, 12, 15, 9, 30));
    ringing.scheduledAlarms = {{core::Uuid::random(), ringing.dueDate, "sig"}};
    m_env.store->setReminders({overdue, ringing});
    m_env.alarms->setAlertingAlarmIDs({ringing.scheduledAlarms[0].id});

    auto app = makeApp();
    // Started hidden at login: the first phase is the background, which asks for the calendar refresh.
    // The calendars' changes are followed from launch on (the resident app is running, shown or not);
    // the keyring is not read.
    app->start(true);
    EXPECT_FALSE(app->window()->isVisible());
    EXPECT_FALSE(app->window()->isSceneActive());
    ASSERT_EQ(m_scheduler.requests().size(), 1);
    EXPECT_EQ(m_scheduler.requests()[0].identifier, services::CalendarEventSource::refreshTaskIdentifier());
    EXPECT_EQ(m_scheduler.requests()[0].earliestBeginDate, m_env.clock.now().adding(21600));
    EXPECT_TRUE(m_calendars->isObserving());
    EXPECT_FALSE(m_env.store->reminders()[0].retryFrom.has_value());
    EXPECT_EQ(m_env.keys.keyState(), services::GroqKeyStore::KeyState::notRead);
    EXPECT_EQ(m_env.secrets.reads, 0);

    // Shown: active. Calendars refreshed and observed, overdue reminders re-armed except the ringing one.
    app->showWindow();
    EXPECT_EQ(app->scenePhaseSource()->phase(), core::ScenePhase::active);
    EXPECT_TRUE(app->window()->isSceneActive());
    EXPECT_TRUE(m_calendars->isObserving());
    EXPECT_TRUE(m_env.store->reminders()[0].retryFrom.has_value());
    EXPECT_FALSE(m_env.store->reminders()[1].retryFrom.has_value());

    // Closing keeps the app: the window goes to the tray or the task bar, and the phase to the background.
    QCloseEvent close;
    QApplication::sendEvent(app->window(), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(app->scenePhaseSource()->phase(), core::ScenePhase::background);
    EXPECT_EQ(m_scheduler.requests().size(), 2);

    // Without a chosen calendar, the background asks for nothing.
    auto settings = m_env.settings->stored();
    settings.calendarAlarms.calendarIDs.clear();
    m_env.settings->update(settings);
    app->showWindow();
    app->window()->hide();
    EXPECT_EQ(m_scheduler.requests().size(), 2);
}

TEST_F(AppTest, theFirstFrameIsPaintedBeforeTheAlarmsAreFollowedAndARingMeanwhileIsNotLost) {
    // A list with rows: the alarms are followed once the rows are painted.
    m_env.store->setReminders({ListEnvironment::reminder("Pan", m_env.at(2025, 12, 15, 12, 0))});
    auto app = makeApp();
    QWidget* painted = nullptr;
    bool followingWhenPainted = true;
    struct PaintSpy : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && onPaint) {
                onPaint();
            }
            return false;
        }
    } spy;
    spy.onPaint = [&] {
        if (painted == nullptr) {
            painted = app->window();
            followingWhenPainted = m_env.alarms->refreshTimer().isActive();
        }
    };
    app->window()->rowsView()->viewport()->installEventFilter(&spy);

    app->start(false);
    // start() itself shows the window and leaves the alarm pass to the event loop.
    EXPECT_TRUE(app->window()->isVisible());
    EXPECT_FALSE(m_env.alarms->refreshTimer().isActive());
    EXPECT_TRUE(m_env.alarmService.calls().isEmpty());

    // An alarm that starts ringing before the alarms are followed rings all the same (the alarm service
    // rings it), and the sync knows it as ringing from its first pass on.
    const core::Uuid ringing = core::Uuid::random();
    m_env.alarmService.hold(ringing, platform::AlarmState::alerting);
    m_env.alarmService.ring({ringing});

    ASSERT_TRUE(brisvel::testing::waitUntil([&] { return m_env.alarms->refreshTimer().isActive(); }));
    ASSERT_NE(painted, nullptr);
    EXPECT_FALSE(followingWhenPainted); // the first frame did not wait for the pass
    EXPECT_TRUE(m_env.alarms->alertingAlarmIDs().contains(ringing));
}

// The undo banner counts its ten seconds across a suspend, as the user lives them: the machine slept
// with the banner up, and at the resume the banner goes (the Qt timer's clock stood still meanwhile).
TEST_F(AppTest, theUndoBannerGoesAtTheResumeWhenItsTenSecondsPassedInSuspend) {
    const core::Reminder bread = ListEnvironment::reminder("Pan", m_env.at(2025, 12, 15, 12, 0));
    m_env.store->setReminders({bread});
    platform::SystemTimeEvents events(QDBusConnection(QStringLiteral("not connected")));
    auto app = makeApp(&events);
    app->start(false);
    double& now = m_env.continuousClock.now;
    now = 1000.0;
    m_env.store->deleteReminders({bread.id});
    ASSERT_TRUE(m_env.store->undoable().has_value());
    ASSERT_TRUE(app->window()->undoToast()->isVisible());

    now += 4.0; // a short suspend: the banner stays
    emit events.resumed();
    EXPECT_TRUE(m_env.store->undoable().has_value());
    now += 7.0; // asleep past the ten seconds
    emit events.resumed();
    EXPECT_FALSE(m_env.store->undoable().has_value());
    EXPECT_FALSE(app->window()->undoToast()->isVisible());
}

TEST_F(AppTest, theBackgroundRefreshSyncsAndAsksAgainWhileCalendarsAreChosen) {
    chooseCalendar();
    auto app = makeApp();
    app->start(true);
    const auto before = m_scheduler.requests().size();
    m_scheduler.makeDue(services::CalendarEventSource::refreshTaskIdentifier());
    ASSERT_TRUE(brisvel::testing::waitUntil([&] { return m_scheduler.requests().size() == before + 1; }));
    // Another task's identifier is not ours.
    m_scheduler.makeDue(QStringLiteral("other.task"));
    brisvel::testing::drainEvents();
    EXPECT_EQ(m_scheduler.requests().size(), before + 1);
}

TEST_F(AppTest, aLaterStartShowsTheWindowAndFollowsItsLink) {
    auto app = makeApp();
    app->start(true);
    app->handleMessage(QStringLiteral("brisvel://voice-recording"));
    brisvel::testing::drainEvents();
    EXPECT_TRUE(app->window()->isVisible());
    ASSERT_NE(app->window()->sheets()->dialog(), nullptr);
    EXPECT_EQ(app->window()->sheets()->dialog()->windowTitle(), QStringLiteral("Nuevo con la voz"));
    app->handleMessage(QString());
    EXPECT_NE(app->window()->sheets()->dialog(), nullptr);
}

// The app makes every combo box of every screen leave the wheel to the page it is on while it has no
// focus (the first such screen opened needs no part in it).
TEST_F(AppTest, theAppLeavesTheWheelOfEveryPickerToItsPage) {
    auto app = makeApp();
    QScrollArea page;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* picker = new QComboBox;
    picker->addItems({QStringLiteral("Posponer 10 min"), QStringLiteral("Abrir app")});
    layout->addWidget(picker);
    layout->addSpacing(2000);
    page.setWidget(content);
    page.resize(300, 200);
    page.show();
    const QPointF at = QRectF(picker->rect()).center();
    QWheelEvent wheel(at, picker->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picker, &wheel);
    EXPECT_EQ(picker->currentIndex(), 0);
}

TEST(ScenePhaseSource, followsTheWindowNotTheFocus) {
    QWidget window;
    QWidget other;
    ui::ScenePhaseSource source(window);
    std::vector<core::ScenePhase> phases;
    QObject::connect(&source, &ui::ScenePhaseSource::phaseChanged,
                     [&phases](core::ScenePhase phase) { phases.push_back(phase); });
    window.show();
    other.show();
    other.activateWindow();
    window.activateWindow();
    window.showMinimized();
    window.showNormal();
    source.notifyResumed();
    window.hide();
    source.notifyResumed(); // a hidden window stays in the background
    using P = core::ScenePhase;
    EXPECT_EQ(phases, (std::vector<P>{P::active, P::background, P::active, P::active, P::background}));
}

// "Salir" and a logout's termination signal end the app also while a window refuses to close (the
// alarm window while a card rings, a capture screen while it sends): quitting must not be a request
// that such a window can turn down, and what is pending is still written (aboutToQuit).
TEST_F(AppTest, quittingEndsTheAppWhileAWindowRefusesToClose) {
    class Refusing final : public QDialog {
    protected:
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    auto app = makeApp();
    app->start(false);
    Refusing ringing;
    ringing.show();
    bool aboutToQuit = false;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { aboutToQuit = true; });
    QTimer::singleShot(0, app.get(), [&] { app->quit(); });
    // Only reached when the quit was turned down.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(aboutToQuit);
}

// At login the app starts hidden and its window may never be shown: an event written to a chosen
// calendar after the start still gets its ring, from the calendar change and the background read it
// leads to. The keyring is not read for it.
TEST_F(HiddenStartTest, anEventAddedAfterAHiddenStartGetsItsRingScheduled) {
    ui::BrisvelRemindersApp& app = makeApp();
    app.start(true);
    // The first pass has run and the first background read of the calendar has finished.
    ASSERT_TRUE(brisvel::testing::waitUntil([&] { return passes() >= 1 && !m_store->isReading(); }));
    brisvel::testing::drainEvents();
    EXPECT_FALSE(ringScheduled("Reunión"));

    // An event seven minutes ahead, with the default five-minute lead.
    brisvel::testing::writeFile(
        m_folder.filePath(QStringLiteral("calendars/trabajo/reunion.ics")),
        brisvel::testing::vcalendar(
            {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:reunion"), QStringLiteral("SUMMARY:Reunión"),
             QStringLiteral("DTSTART:20251215T090700Z"), QStringLiteral("DTEND:20251215T093000Z"),
             QStringLiteral("END:VEVENT")}));
    EXPECT_TRUE(brisvel::testing::waitUntil([&] { return ringScheduled("Reunión"); }))
        << "the event's ring is scheduled while the window stays hidden";
    EXPECT_FALSE(app.window()->isVisible());
    EXPECT_EQ(m_services->keys().keyState(), services::GroqKeyStore::KeyState::notRead);
    EXPECT_EQ(m_secrets.reads, 0);
}

// The alarm window waits for the first frame, but an alarm that rings before it (the alarms read early by
// whatever needed them) is shown all the same, as is one that rings once the frame is shown.
TEST_F(HiddenStartTest, aRingingAlarmIsShownBeforeAndAfterTheFirstFrame) {
    for (const bool beforeTheFirstFrame : {true, false}) {
        SCOPED_TRACE(beforeTheFirstFrame ? "before the first frame" : "after the first frame");
        m_screens.reset();
        ui::BrisvelRemindersApp& app = makeApp();
        if (!beforeTheFirstFrame) {
            bool shown = false;
            QObject::connect(&app, &ui::BrisvelRemindersApp::firstFrameShown, [&shown] { shown = true; });
            app.start(true);
            ASSERT_TRUE(brisvel::testing::waitUntil([&] { return shown; }));
        }
        const core::Uuid id = core::Uuid::random();
        m_alarms.hold(id);
        m_alarms.ring({id});
        ASSERT_NE(m_screens->alarmWindow(), nullptr);
        EXPECT_TRUE(brisvel::testing::waitUntil([&] { return m_screens->alarmWindow()->isVisible(); }));
        m_alarms.ring({});
    }
}

namespace {

// A long list, started as main() starts it: the reminders file decoded on a thread of its own while the
// app starts, its first-screen file read beside it.
class FirstScreenStartTest : public HiddenStartTest {
protected:
    static constexpr int kReminders = 1000;

    FirstScreenStartTest()
        : HiddenStartTest([this](const QString& data) { return seed(data, m_time, m_clock); }) {}

    // Fills the data folder and starts its reading as main() does for a long list (a first screen from
    // any size on here). Static: it runs while the base is
    // built, with the base's time.
    static EarlyReads seed(const QString& data, const core::CalendarContext& time,
                           const SettableClock& clock) {
        QDir().mkpath(data);
        const QString path = QDir(data).filePath(QString::fromLatin1(services::ReminderStore::kFileName));
        {
            // The app's own store writes both files, as the last run left them.
            services::ReminderStore writer({.filePath = path,
                                            .logger = std::make_shared<brisvel::testing::RecordingLogger>(
                                                QStringLiteral("BrisvelReminders"), QStringLiteral("store")),
                                            .time = time,
                                            .followUp = [] { return core::FollowUpSettings{}; }});
            std::vector<core::Reminder> reminders;
            for (int i = 0; i < kReminders; ++i) {
                reminders.push_back(ListEnvironment::reminder("Recordatorio " + std::to_string(i),
                                                              clock.at.adding(3600.0 * (i + 1))));
            }
            writer.importReminders(reminders);
        }
        auto reads = std::make_shared<services::ReminderFileRead::FirstScreenFirst>(
            services::ReminderFileRead::readFirstScreenAhead(path, clock, /*firstScreenFrom=*/0));
        return {.readAhead = [reads] { return reads->whole.get(); },
                .firstScreen = [reads](const QString&) { return reads->firstScreen.get(); }};
    }
};

} // namespace

TEST_F(FirstScreenStartTest, theFirstFramePaintsTheFirstScreenAndTheWholeListFollows) {
    services::ReminderStore& store = m_services->services().reminders();
    ASSERT_FALSE(store.isLoaded()) << "the services are built without waiting for the whole file";
    ui::BrisvelRemindersApp& app = makeApp();
    ui::ReminderListView& window = *app.window();
    EXPECT_FALSE(store.isLoaded()) << "the screens are built without waiting for it either";

    struct FirstPaint : QObject {
        const services::ReminderStore* store = nullptr;
        bool seen = false;
        bool loaded = true;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !seen) {
                seen = true;
                loaded = store->isLoaded();
            }
            return false;
        }
    } firstPaint;
    firstPaint.store = &store;
    window.rowsView()->viewport()->installEventFilter(&firstPaint);

    app.start(false);
    ASSERT_TRUE(brisvel::testing::waitUntil([&] { return firstPaint.seen; }));
    EXPECT_FALSE(firstPaint.loaded) << "the first frame did not wait for the whole file";
    EXPECT_GT(window.rowsView()->paintedRows(), 0);

    // Once the frame is out, the whole list is taken in and shown, and the first alarm pass plans from
    // it: the file keeps every reminder after the pass has written its alarms back.
    ASSERT_TRUE(brisvel::testing::waitUntil([&] { return store.isLoaded() && passes() >= 1; }));
    brisvel::testing::drainEvents();
    EXPECT_EQ(store.reminders().size(), static_cast<std::size_t>(kReminders));
    EXPECT_GT(window.model()->rowCount(), kReminders) << "every reminder has its row, under its headers";
    store.flush();
    const services::ReminderFileRead saved = services::ReminderFileRead::read(store.filePath(), core::Date{});
    EXPECT_EQ(saved.reminders.size(), static_cast<std::size_t>(kReminders));
}
