// The resident app offscreen: the work of each scene phase (calendars, re-arming, sync, background
// refresh), the window's phases (shown, minimised, hidden; focus alone changes nothing; a resume makes
// an active window active again), closing without quitting, messages from later starts.
#include "services/calendar/calendareventsource.h"
#include "support/eventloop.h"
#include "support/fakeeventstore.h"
#include "support/fakerefreshscheduler.h"
#include "support/listenvironment.h"
#include "ui/app/brisvelremindersapp.h"
#include "ui/app/scenephasesource.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

class AppTest : public ::testing::Test {
protected:
    AppTest() : m_env(core::Date{}) {
        m_env.clock.set(m_env.at(2025, 12, 15, 10, 0));
        m_calendars = std::make_unique<services::CalendarEventSource>(
            services::CalendarEventSource::Dependencies{&m_eventStore, &m_env.sync, &m_scheduler, m_logger,
                                                        &m_env.clock, [] { return std::string("es_ES"); }});
    }

    std::unique_ptr<ui::BrisvelRemindersApp> makeApp() {
        ui::BrisvelRemindersApp::Objects objects;
        objects.store = m_env.store.get();
        objects.settings = m_env.settings.get();
        objects.alarms = m_env.alarms.get();
        objects.calendarEvents = m_calendars.get();
        objects.refreshScheduler = &m_scheduler;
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
    app->start(true);
    EXPECT_FALSE(app->window()->isVisible());
    EXPECT_FALSE(app->window()->isSceneActive());
    ASSERT_EQ(m_scheduler.requests().size(), 1);
    EXPECT_EQ(m_scheduler.requests()[0].identifier, services::CalendarEventSource::refreshTaskIdentifier());
    EXPECT_EQ(m_scheduler.requests()[0].earliestBeginDate, m_env.clock.now().adding(21600));
    EXPECT_FALSE(m_calendars->isObserving());
    EXPECT_FALSE(m_env.store->reminders()[0].retryFrom.has_value());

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
    ui::ScenePhaseSource source(&window);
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
