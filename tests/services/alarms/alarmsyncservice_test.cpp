// The alarm sync service: debounce, the chain of passes, the choice of channel, the observers and the
// authorization request. The two channels are stand-ins that record their runs; time is driven by hand.
#include "services/alarms/alarmsyncservice.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationcenter.h"
#include "support/manualsleeper.h"
#include "support/recordinglogger.h"
#include "support/settingsvalue.h"
#include "support/signalcounter.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using namespace std::chrono_literals;
using platform::AlarmAuthorizationState;
using platform::AlarmState;
using services::AlarmSyncService;

namespace {

// Checks when AlarmSyncService starts a pass, which channel it hands the pass to and what it does
// beforehand, without running a real channel. A StandInPass for each channel adds a PassRun to one
// shared PassLog as it starts and fills in the end as it finishes, and the tests read order,
// overlap and the state of the fakes from that log. Debounce and pass length follow ManualSleeper,
// so they move only when a test calls advance. Tasks a test starts itself are wrapped in track or
// trackBool, and drainEvents then lets them run.
struct PassRun {
    std::string channel;
    std::chrono::milliseconds start;
    std::chrono::milliseconds end{-1};
    core::AppSettings settings;
    // A copy taken as the pass begins, so it holds only what the service had asked of the
    // notification center before handing over to the channel.
    QStringList notificationCallsAtStart;
    int alarmsHeldAtStart = 0;
};

// One log for both channels, so an alarm pass overlapping a notification pass would raise
// maxActive as well.
struct PassLog {
    std::vector<PassRun> runs;
    int active = 0;
    // The highest value active has reached. It stays at 1 as long as passes never overlap.
    int maxActive = 0;
};

// A channel that takes `duration` of hand-driven time and records what it saw when it started.
class StandInPass final : public AlarmSyncService::ChannelPass {
public:
    // The log and the sleeper are borrowed as plain pointers, so both must outlive the service
    // that owns this pass.
    StandInPass(std::string channel, PassLog* log, ManualSleeper* sleeper, std::chrono::milliseconds duration)
        : m_channel(std::move(channel)), m_log(log), m_sleeper(sleeper), m_duration(duration) {}

    // The settings come by value, so the coroutine keeps its own copy while it sleeps.
    QCoro::Task<> run(AlarmSyncService& service, core::AppSettings settings) override {
        // The casts hold because the fixture builds the service with these two fakes and nothing
        // else.
        const auto& center = static_cast<const FakeNotificationCenter&>(service.notificationCenter());
        const auto& alarms = static_cast<const FakeAlarmService&>(service.alarmService());
        // Written before the first suspension, so the entry shows the fakes exactly as the service
        // left them when it started the channel.
        m_log->runs.push_back({m_channel,
                               m_sleeper->now(),
                               {},
                               settings,
                               center.calls(),
                               static_cast<int>(alarms.held().size())});
        // An index and not a reference, because another entry added during the sleep could move
        // the vector's storage. For the same reason a test may clear runs only while no pass is
        // active.
        const std::size_t index = m_log->runs.size() - 1;
        m_log->maxActive = std::max(m_log->maxActive, ++m_log->active);
        // With a zero duration there is no suspension, so the pass starts and ends in one step and
        // needs no advance.
        if (m_duration > 0ms) {
            co_await m_sleeper->sleep(m_duration);
        }
        --m_log->active;
        m_log->runs[index].end = m_sleeper->now();
    }

private:
    std::string m_channel;
    PassLog* m_log;
    ManualSleeper* m_sleeper;
    std::chrono::milliseconds m_duration;
};

// Awaits a task and notes when it is done (the pass count at that moment), for tasks a test starts.
QCoro::Task<> track(QCoro::Task<> task, const PassLog* log, std::vector<std::size_t>* finishedAfter) {
    co_await std::move(task);
    // The number of passes started so far tells which one the caller waited for: 2 means it
    // resumed after the second had started and before the third did.
    finishedAfter->push_back(log->runs.size());
}

// The result stays empty until the task finishes, so a request that never completes is not
// mistaken for one that returned false.
QCoro::Task<> trackBool(QCoro::Task<bool> task, std::optional<bool>* result) {
    *result = co_await std::move(task);
}

} // namespace

class AlarmSyncServiceTest : public ::testing::Test {
protected:
    // Authorized and instant passes are the default. Tests that need passes to take time call
    // build again first.
    void SetUp() override {
        m_alarms.setState(AlarmAuthorizationState::authorized);
        build(0ms);
    }

    // Replaces the service. The fakes, the log and the hand-driven clock are kept, so a test that
    // rebuilds goes on with the same ones.
    void build(std::chrono::milliseconds passDuration) {
        m_service = std::make_unique<AlarmSyncService>(AlarmSyncService::Dependencies{
            .alarmService = m_alarms,
            .notificationCenter = m_center,
            .settings = m_settingsInForce,
            .logger = m_logger,
            .sleeper = m_sleeper,
            .alarmPass = std::make_unique<StandInPass>("alarms", &m_log, m_sleeper.get(), passDuration),
            .notificationPass =
                std::make_unique<StandInPass>("notifications", &m_log, m_sleeper.get(), passDuration),
        });
    }

    // Start times in the order the passes began, counted on the hand-driven clock, which starts at
    // zero.
    std::vector<std::chrono::milliseconds> starts() const {
        std::vector<std::chrono::milliseconds> out;
        for (const PassRun& run : m_log.runs) {
            out.push_back(run.start);
        }
        return out;
    }

    FakeAlarmService m_alarms;
    FakeNotificationCenter m_center;
    std::shared_ptr<ManualSleeper> m_sleeper = std::make_shared<ManualSleeper>();
    std::shared_ptr<RecordingLogger> m_logger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("alarms"));
    core::AppSettings m_settings;
    // Has to follow m_settings and not copy it: tests change m_settings after the service is built
    // and expect the next pass to see the change.
    SettingsValue m_settingsInForce{m_settings};
    PassLog m_log;
    // Declared last so that it is destroyed first, while the fakes and the log it refers to still
    // exist.
    std::unique_ptr<AlarmSyncService> m_service;
};

TEST_F(AlarmSyncServiceTest, aBurstOfRequestsGivesOnePassThreeTenthsOfASecondAfterTheLast) {
    m_service->requestSync();
    m_sleeper->advance(100ms);
    m_service->requestSync();
    m_sleeper->advance(299ms);
    // The clock reads 399 ms. A pass timed from the first request would have run at 300, so the
    // second request restarted the wait.
    EXPECT_TRUE(m_log.runs.empty());
    m_sleeper->advance(1ms);
    EXPECT_EQ(starts(), std::vector{400ms});
    m_sleeper->advance(5000ms);
    EXPECT_EQ(m_log.runs.size(), 1u);

    // A request on its own runs 0.3 s later.
    m_service->requestSync();
    // The request came at 5400 (400 + 5000), so its pass starts at 5700.
    m_sleeper->advance(1000ms);
    EXPECT_EQ(starts(), (std::vector{400ms, 5700ms}));
}

TEST_F(AlarmSyncServiceTest, requestsDuringAPassGiveExactlyOneMorePassAfterIt) {
    build(1000ms);
    m_service->requestSync();
    m_sleeper->advance(500ms); // the pass runs from 300 to 1300
    ASSERT_EQ(m_log.active, 1);
    // The requests fall at 500, 550, 600, 650 and 700, each inside the wait of the one before, so
    // the debounce ends 300 ms after the last.
    for (int i = 0; i < 5; ++i) {
        m_service->requestSync();
        m_sleeper->advance(50ms);
    }
    m_sleeper->advance(10000ms);
    ASSERT_EQ(m_log.runs.size(), 2u);
    EXPECT_EQ(m_log.runs[0].start, 300ms);
    EXPECT_EQ(m_log.runs[0].end, 1300ms);
    // The debounce ended at 1000, during the pass; its pass waited for the running one.
    EXPECT_EQ(m_log.runs[1].start, 1300ms);
    EXPECT_EQ(m_log.maxActive, 1);

    // A single request during a pass also gives one more pass, no earlier than 0.3 s after it.
    m_service->requestSync();
    // The request was made at 10750 (500 + 5 × 50 + 10000), so this pass runs from 11050 to 12050.
    // The clock now reads 11150, and the next request's wait ends at 11450, well inside the pass.
    m_sleeper->advance(400ms); // pass from 12050 to 13050
    m_service->requestSync();  // its debounce ends at 12750, during the pass
    m_sleeper->advance(10000ms);
    ASSERT_EQ(m_log.runs.size(), 4u);
    EXPECT_EQ(m_log.runs[3].start, m_log.runs[2].end);
    EXPECT_EQ(m_log.maxActive, 1);
}

TEST_F(AlarmSyncServiceTest, directSyncCallsEachRunAPassInCallOrderWithoutOverlap) {
    build(1000ms);
    std::vector<std::size_t> finishedAfter;
    for (int i = 0; i < 3; ++i) {
        // A QCoro task starts at once and goes on after the returned Task is dropped, so all three
        // calls are made before the first pass ends. The vector must outlive them.
        track(m_service->sync(), &m_log, &finishedAfter);
    }
    drainEvents();
    EXPECT_EQ(m_log.runs.size(), 1u); // the first runs at once, the others wait
    m_sleeper->advance(10000ms);
    ASSERT_EQ(m_log.runs.size(), 3u);
    // The first pass starts at 0: a direct sync skips the debounce that requestSync goes through.
    EXPECT_EQ(starts(), (std::vector{0ms, 1000ms, 2000ms}));
    EXPECT_EQ(m_log.maxActive, 1);
    // Each caller resumed once its own pass had finished, in call order.
    EXPECT_EQ(finishedAfter, (std::vector<std::size_t>{1, 2, 3}));
}

TEST_F(AlarmSyncServiceTest, aPassWorksOnTheSettingsSnapshotTakenWhenItStarts) {
    build(1000ms);
    m_settings.sound = core::AlarmSound::marimba;
    m_service->requestSync();
    // Ends the debounce, so the pass has taken its settings before the next line changes them.
    m_sleeper->advance(300ms);
    m_settings.sound = core::AlarmSound::pulse; // changed during the pass
    m_sleeper->advance(2000ms);
    ASSERT_EQ(m_log.runs.size(), 1u);
    EXPECT_EQ(m_log.runs[0].settings.sound, core::AlarmSound::marimba);
}

// Uses the default settings, which select the alarm channel; the tests for notification mode turn
// ignoresSilentMode off.
TEST_F(AlarmSyncServiceTest, alarmModeClearsEveryNotificationBeforeTheAlarmChannelRuns) {
    m_center.deliver({{QStringLiteral("old"), {}, {}}, core::Date{}});
    m_alarms.hold(core::Uuid::random());
    std::vector<std::size_t> finished;
    track(m_service->sync(), &m_log, &finished);
    drainEvents();
    ASSERT_EQ(m_log.runs.size(), 1u);
    EXPECT_EQ(m_log.runs[0].channel, "alarms");
    // Both removals are already in the list when the channel starts, pending first and then
    // delivered, so a notification and an alarm do not announce the same thing.
    EXPECT_EQ(m_log.runs[0].notificationCallsAtStart,
              (QStringList{QStringLiteral("removeAllPending"), QStringLiteral("removeAllDelivered")}));
    EXPECT_TRUE(m_center.delivered().isEmpty());
    EXPECT_EQ(m_log.runs[0].alarmsHeldAtStart, 1); // alarms are the alarm channel's business
}

TEST_F(AlarmSyncServiceTest, notificationModeCancelsAlarmsOnlyWithPermission) {
    // Switches the service built in SetUp to notification mode, with no rebuild needed.
    m_settings.ignoresSilentMode = false;
    struct Case {
        const char* name;
        AlarmAuthorizationState state;
        bool readFails;
        int heldAtStart;
    };
    const Case cases[] = {
        {"authorized", AlarmAuthorizationState::authorized, false, 0},
        {"denied", AlarmAuthorizationState::denied, false, 3},
        {"undecided", AlarmAuthorizationState::notDetermined, false, 3},
        {"list unreadable", AlarmAuthorizationState::authorized, true, 3},
    };
    for (const Case& c : cases) {
        m_alarms.setState(c.state);
        // Set in every round, also back to no failure, so that one case does not affect the next.
        m_alarms.failReadingWith(c.readFails ? std::optional<QString>(QStringLiteral("sin acceso"))
                                             : std::nullopt);
        m_alarms.clearCalls();
        m_center.clearCalls();
        // Fills up to three instead of adding three: the authorized case leaves none, while the
        // others leave all three in place. They are ringing, which does not spare them from being
        // cancelled.
        while (m_alarms.held().size() < 3) {
            m_alarms.hold(core::Uuid::random(), AlarmState::alerting);
        }
        m_log.runs.clear();
        std::vector<std::size_t> finished;
        track(m_service->sync(), &m_log, &finished);
        drainEvents();
        ASSERT_EQ(m_log.runs.size(), 1u) << c.name;
        EXPECT_EQ(m_log.runs[0].channel, "notifications") << c.name;
        // Counted as the channel starts, so the old alarms are gone before notifications take
        // over. With an unreadable list all three stay, as there are no ids to cancel.
        EXPECT_EQ(m_log.runs[0].alarmsHeldAtStart, c.heldAtStart) << c.name;
        // Clearing notifications belongs to alarm mode; here they are the channel in use.
        EXPECT_TRUE(m_log.runs[0].notificationCallsAtStart.isEmpty()) << c.name;
        EXPECT_EQ(m_service->authorizationState(), c.state) << c.name; // re-read at the start of the pass
    }

    // A failing cancel does not stop the others.
    m_alarms.failReadingWith(std::nullopt);
    m_alarms.setState(AlarmAuthorizationState::authorized);
    // Three alarms are still held, because the last case could not read the list.
    const core::Uuid stubborn = m_alarms.held().front().id;
    m_alarms.failCancellingOf(stubborn);
    std::vector<std::size_t> finished;
    track(m_service->sync(), &m_log, &finished);
    drainEvents();
    ASSERT_EQ(m_alarms.held().size(), 1);
    EXPECT_EQ(m_alarms.held().front().id, stubborn);
}

TEST_F(AlarmSyncServiceTest, startObservingFollowsUpdatesOnceAndAsksOnlyWhileUndecided) {
    m_alarms.setState(AlarmAuthorizationState::notDetermined);
    m_alarms.answerRequestsWith(AlarmAuthorizationState::denied);
    // Built again after the state was changed, so the service starts out undecided.
    build(0ms);
    std::vector<std::size_t> finished;
    track(m_service->startObserving(), &m_log, &finished);
    drainEvents();
    EXPECT_EQ(m_alarms.calls().count(QStringLiteral("requestAuthorization")), 1);
    EXPECT_EQ(m_service->authorizationState(), AlarmAuthorizationState::denied);
    // startObserving includes a pass and finishes only after it, even when permission was refused.
    EXPECT_EQ(finished, std::vector<std::size_t>{1});

    // Undecided again: the second call asks again and runs a pass, but observes no more.
    m_alarms.setState(AlarmAuthorizationState::notDetermined);
    m_alarms.answerRequestsWith(AlarmAuthorizationState::authorized);
    track(m_service->startObserving(), &m_log, &finished);
    drainEvents();
    EXPECT_EQ(m_alarms.calls().count(QStringLiteral("requestAuthorization")), 2);
    EXPECT_EQ(finished, (std::vector<std::size_t>{1, 2}));

    SignalCounter alerting(m_service.get(), &AlarmSyncService::alertingAlarmIDsChanged);
    const core::Uuid id = core::Uuid::random();
    m_alarms.hold(id);
    m_alarms.ring({id});
    EXPECT_EQ(alerting.take(), 1); // one observer, not two
    EXPECT_EQ(m_service->alertingAlarmIDs(), std::unordered_set<core::Uuid>{id});

    // Decided: no question, just a pass.
    track(m_service->startObserving(), &m_log, &finished);
    drainEvents();
    // Still two: the last answer was authorized, so there is nothing left to ask.
    EXPECT_EQ(m_alarms.calls().count(QStringLiteral("requestAuthorization")), 2);
    EXPECT_EQ(finished.size(), 3u);
}

TEST_F(AlarmSyncServiceTest, authorizationUpdatesStoreTheStateAndAuthorizedOnesRequestASync) {
    std::vector<std::size_t> finished;
    track(m_service->startObserving(), &m_log, &finished);
    drainEvents();
    // Drops the pass that startObserving ran, so the counts below cover only passes requested by
    // updates.
    m_log.runs.clear();
    SignalCounter changes(m_service.get(), &AlarmSyncService::authorizationStateChanged);

    m_alarms.updateAuthorization(AlarmAuthorizationState::authorized); // unchanged, still syncs
    // The state is the same, so there is no signal, but an authorized update still asks for a
    // pass.
    EXPECT_EQ(changes.take(), 0);
    m_sleeper->advance(300ms);
    EXPECT_EQ(m_log.runs.size(), 1u);

    m_alarms.updateAuthorization(AlarmAuthorizationState::denied);
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(m_service->authorizationState(), AlarmAuthorizationState::denied);
    m_sleeper->advance(1000ms);
    // Well past the debounce and still one pass: a denied update is stored and signalled but
    // requests nothing.
    EXPECT_EQ(m_log.runs.size(), 1u);
}

TEST_F(AlarmSyncServiceTest, alarmUpdatesPublishTheRingingIdsOnlyWhenTheyChange) {
    std::vector<std::size_t> finished;
    track(m_service->startObserving(), &m_log, &finished);
    drainEvents();
    m_log.runs.clear();
    const core::Uuid a = core::Uuid::random();
    const core::Uuid b = core::Uuid::random();
    m_alarms.hold(a);
    m_alarms.hold(b);
    // take() returns the signals since the last take and starts again from zero, so each check
    // below covers one update.
    SignalCounter changes(m_service.get(), &AlarmSyncService::alertingAlarmIDsChanged);

    m_alarms.publishAlarms();
    EXPECT_EQ(changes.take(), 0); // nothing rings: still the empty set
    m_alarms.ring({a});
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(m_service->alertingAlarmIDs(), std::unordered_set<core::Uuid>{a});
    // The same set of ringing ids as before, so the update is not passed on.
    m_alarms.ring({a});
    EXPECT_EQ(changes.take(), 0);
    m_alarms.ring({});
    EXPECT_EQ(changes.take(), 1);
    // A ring that starts and one that stops each ask for a sync (one pass for the burst), so that a
    // freed slot is refilled; an update that changes no ringing id asks for nothing.
    m_sleeper->advance(1000ms);
    EXPECT_EQ(m_log.runs.size(), 1u);
    m_alarms.publishAlarms();
    m_sleeper->advance(1000ms);
    EXPECT_EQ(m_log.runs.size(), 1u);
}

TEST_F(AlarmSyncServiceTest, observingAlsoRequestsASyncEveryHour) {
    // The refresh timer is a real QTimer, which the hand-driven sleeper does not move. The test
    // therefore checks that it is active and its interval, and fires its timeout by hand instead
    // of waiting an hour.
    EXPECT_FALSE(m_service->refreshTimer().isActive());
    std::vector<std::size_t> finished;
    track(m_service->startObserving(), &m_log, &finished);
    drainEvents();
    m_log.runs.clear();
    EXPECT_TRUE(m_service->refreshTimer().isActive());
    EXPECT_EQ(m_service->refreshTimer().intervalAsDuration(), std::chrono::hours(1));
    // Its timeout asks for a sync like any other request.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&m_service->refreshTimer()), "timeout",
                              Qt::DirectConnection);
    m_sleeper->advance(1000ms);
    EXPECT_EQ(m_log.runs.size(), 1u);
}

TEST_F(AlarmSyncServiceTest, failedAuthorizationRequestIsLoggedAndTheStateReRead) {
    struct Case {
        AlarmAuthorizationState stateAfterFailure;
        bool result;
    };
    for (const Case& c :
         {Case{AlarmAuthorizationState::denied, false}, Case{AlarmAuthorizationState::authorized, true}}) {
        m_logger->clear();
        m_alarms.setState(AlarmAuthorizationState::notDetermined);
        build(0ms);
        // Changed after the service was built and without an update, so the service can learn of
        // it only by reading the state again after the failure.
        m_alarms.setState(c.stateAfterFailure);
        m_alarms.answerRequestsWith(std::nullopt, QStringLiteral("servicio no disponible"));
        std::optional<bool> result;
        trackBool(m_service->requestAuthorization(), &result);
        drainEvents();
        // The result follows the state that was read again, not the failed request: with
        // authorized it is true although the request reported an error.
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m_service->authorizationState(), c.stateAfterFailure);
        EXPECT_EQ(m_logger->messages(),
                  QStringList{QStringLiteral("Permiso de alarmas: servicio no disponible")});
    }

    // The state was authorized after the last round, so the false result and the denied state can
    // only come from this answer.
    m_alarms.answerRequestsWith(AlarmAuthorizationState::denied);
    std::optional<bool> result;
    trackBool(m_service->requestAuthorization(), &result);
    drainEvents();
    EXPECT_EQ(result, false);
    EXPECT_EQ(m_service->authorizationState(), AlarmAuthorizationState::denied);
}

TEST_F(AlarmSyncServiceTest, observableStateNotifiesOnlyOnChange) {
    SignalCounter limit(m_service.get(), &AlarmSyncService::limitReachedChanged);
    SignalCounter error(m_service.get(), &AlarmSyncService::lastErrorChanged);
    SignalCounter notifications(m_service.get(), &AlarmSyncService::notificationsAuthorizedChanged);
    SignalCounter events(m_service.get(), &AlarmSyncService::scheduledEventAlarmsChanged);
    SignalCounter opened(m_service.get(), &AlarmSyncService::pendingOpenedEventIDChanged);

    // Each value equals the one a new service starts with: no limit, no error, notifications
    // authorized, no event alarms and no opened event. Setting them must emit nothing.
    m_service->setLimitReached(false);
    m_service->setLastError(std::nullopt);
    m_service->setNotificationsAuthorized(true);
    m_service->setScheduledEventAlarms({});
    m_service->setPendingOpenedEventID(std::nullopt);
    EXPECT_EQ(limit.count() + error.count() + notifications.count() + events.count() + opened.count(), 0);

    // The first round changes all five values and the second repeats them, so each signal must
    // fire exactly once.
    for (int i = 0; i < 2; ++i) {
        m_service->setLimitReached(true);
        m_service->setLastError(QStringLiteral("límite"));
        m_service->setNotificationsAuthorized(false);
        // Each round passes a newly made alarm, so the lists have to be compared by value for the
        // second to count as unchanged.
        m_service->setScheduledEventAlarms({core::CalendarEventAlarm{}});
        m_service->setPendingOpenedEventID("evento|1");
    }
    EXPECT_EQ(limit.count(), 1);
    EXPECT_EQ(error.count(), 1);
    EXPECT_EQ(notifications.count(), 1);
    EXPECT_EQ(events.count(), 1);
    EXPECT_EQ(opened.count(), 1);
}
