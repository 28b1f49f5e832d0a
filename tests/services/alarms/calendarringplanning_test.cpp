// Calendar-event ring planning and acknowledgement over the ring bookkeeping, with events from a fake
// event store read through the calendar source.
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/calendarringplanner.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/calendareventringstore.h"
#include "support/civildate.h"
#include "support/countingsyncrequester.h"
#include "support/fakealarmservice.h"
#include "support/fakeeventstore.h"
#include "support/fakenotificationcenter.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakeuserdefaults.h"
#include "support/manualsleeper.h"
#include "support/recordinglogger.h"
#include "support/settingsvalue.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace std::chrono_literals;
using brisvel::core::CalendarEventAlarm;
using brisvel::core::CalendarEventRings;
using brisvel::core::CalendarEventSnapshot;
using brisvel::core::Date;
using brisvel::core::Uuid;
using brisvel::platform::EventAuthorizationStatus;
using brisvel::platform::StoredEvent;
using brisvel::services::AlarmSyncService;
using brisvel::services::CalendarEventRingStore;
using brisvel::services::CalendarEventSource;
using brisvel::services::CalendarRingPlanner;
using brisvel::test::utcDate;
using namespace brisvel::testing;

namespace {

// Stands in for the present wherever a test plans. Events and rings are placed in seconds from it,
// so expected fire dates are exact whenever the suite runs.
const Date kNow = utcDate(2025, 3, 24, 8);
const QString kCalendar = QStringLiteral("vdir:personal");

// Gives a half-hour event in the one calendar the settings choose. An event starting two hours
// before kNow has therefore also ended by kNow, and the tests on begun events still expect its
// ring.
StoredEvent event(const char* id, Date start, const char* title = "Reunión") {
    StoredEvent e;
    e.calendarItemIdentifier = QString::fromUtf8(id);
    e.title = QString::fromUtf8(title);
    e.startDate = start;
    e.endDate = start.adding(1800);
    e.calendarIdentifier = kCalendar;
    return e;
}

// Writes a ring as event@lead#index, such as "in-ten@5#0", and keeps the order of the list, so
// comparing the result checks the planned order too. The ring's id and fire date are left out and
// need their own expectations.
std::vector<std::string> ids(const std::vector<CalendarEventAlarm>& rings) {
    std::vector<std::string> out;
    for (const auto& ring : rings) {
        out.push_back(ring.event.eventID + "@" + std::to_string(ring.leadMinutes) + "#" +
                      std::to_string(ring.ringIndex));
    }
    return out;
}

// Runs the real planner and calendar source over fakes. A test puts events in m_store and earlier
// state in m_rings, calls plan(), then looks at the returned rings, the bookkeeping left behind
// and the number of writes to m_defaults.
class CalendarRingPlanningTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_store.setStatus(EventAuthorizationStatus::fullAccess);
        m_store.setCalendars(
            {{kCalendar, QStringLiteral("Personal"), QString(), QStringLiteral("calendars")}});
        m_settings.calendarAlarms.calendarIDs = {kCalendar.toStdString()};
        m_settings.calendarAlarms.leadMinutes = 5;
        m_settings.calendarAlarms.ringsAcknowledgedAtStart = true;
    }

    // The optional set holds the ids the alarm service still has. No set means there is nothing to
    // compare with, as with notifications, while an empty set means the service holds none, which
    // makes a due ring ring again.
    std::vector<CalendarEventAlarm> plan(std::optional<std::unordered_set<Uuid>> existing = std::nullopt,
                                         Date now = kNow) {
        return m_planner.plan(m_settings, existing, now);
    }
    // Converts with the source's own function, so the occurrence keys used in the tests match
    // those of events read through the source. The result is dereferenced unchecked: pass an event
    // that has a snapshot.
    CalendarEventSnapshot snapshotOf(const StoredEvent& e) { return *CalendarEventSource::snapshot(e); }
    // A ring as an earlier pass left it in the bookkeeping.
    CalendarEventAlarm ring(const StoredEvent& e, std::int64_t lead, Date fire, std::int64_t index) {
        // The fire date is taken as given and not worked out from the start and the lead, so a
        // ring can also stand for a repeat, later than its first time.
        return CalendarEventAlarm{Uuid::random(), snapshotOf(e), lead, fire, index};
    }
    // Replaces the whole bookkeeping instead of adding to it. Tests that read writes() after this
    // count what plan() saves, not this preparation.
    void keep(std::vector<CalendarEventAlarm> rings, std::map<std::string, Date> acknowledged = {}) {
        CalendarEventRings value;
        for (auto& r : rings) {
            // std::move is only a cast here, so the key is still read from an intact ring
            // whichever argument is evaluated first.
            value.current.emplace(r.event.occurrenceKey(), std::move(r));
        }
        value.acknowledged = std::move(acknowledged);
        m_rings.setStored(std::move(value));
    }

    // The order of these members matters: the ring store refers to the defaults, the source to the
    // fakes, and the planner to the ring store, so each must be built before its user and
    // destroyed after it.
    FakeUserDefaults m_defaults;
    CalendarEventRingStore m_rings{m_defaults};
    FakeEventStore m_store;
    CountingSyncRequester m_sync;
    FakeRefreshScheduler m_scheduler;
    std::shared_ptr<RecordingLogger> m_logger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("calendar"));
    // The source gets the real clock, yet the planned window follows the time given to plan(): the
    // queries are expected to start at kNow.
    const core::SystemClock m_clock;
    CalendarEventSource m_source{
        {m_store, m_sync, m_scheduler, m_logger, m_clock, [] { return std::string("es_ES"); }}};
    // Counts the ids handed out, giving ...001, ...002 and so on in rising order. The padding of
    // eleven zeros leaves one digit free in the last group of twelve, so a test can draw at most
    // nine ids.
    int m_nextID = 0;
    CalendarRingPlanner m_planner{m_rings,
                                  [this](const auto& calendars, Date from, Date to) {
                                      return m_source.finishedEvents(calendars, from, to);
                                  },
                                  [this] {
                                      return *Uuid::parse("00000000-0000-4000-8000-" + std::string(11, '0') +
                                                          std::to_string(++m_nextID));
                                  }};
    core::AppSettings m_settings = core::AppSettings::defaults();
};

} // namespace

TEST_F(CalendarRingPlanningTest, withNoCalendarChosenTheBookkeepingIsEmptiedOnceAndNothingIsRead) {
    m_settings.calendarAlarms.calendarIDs.clear();
    EXPECT_TRUE(plan().empty());
    EXPECT_EQ(m_defaults.writes(), 0) << "empty bookkeeping is not saved again";

    const StoredEvent e = event("e", kNow.adding(600));
    // A ring and a confirmation are both present, so the test shows that both parts are emptied.
    // The next plan finds nothing to clear, and the count stays at one.
    keep({ring(e, 5, kNow.adding(300), 0)}, {{"other|1", kNow}});
    EXPECT_TRUE(plan().empty());
    EXPECT_EQ(m_rings.stored(), CalendarEventRings{});
    EXPECT_EQ(m_defaults.writes(), 1);
    EXPECT_TRUE(plan().empty());
    EXPECT_EQ(m_defaults.writes(), 1);
    // The store is never asked, even while a ring was tracked: having no calendar chosen settles
    // the result before any read.
    EXPECT_TRUE(m_store.queries().isEmpty());
}

TEST_F(CalendarRingPlanningTest, ringsArePlannedFromASecondFromNowToSevenDaysAndOnlyAtStartOnceConfirmed) {
    const double week = CalendarRingPlanner::kHorizon;
    const StoredEvent inTen = event("in-ten", kNow.adding(600));
    const StoredEvent inThree = event("in-three", kNow.adding(180));            // its lead ring is past
    // With a lead of 300 s, a start at 301 s rings at exactly now + 1 s, the earliest time
    // accepted. The next event would ring at 0.999 s and gets no ring, so the pair fixes the bound
    // as inclusive.
    const StoredEvent atBound = event("at-bound", kNow.adding(300 + 1));        // lead ring at now + 1 s
    const StoredEvent justBefore = event("before", kNow.adding(300 + 0.999));   // lead ring just before it
    // Its lead ring falls five minutes inside the window and its at-start ring exactly on the end,
    // so this one event tests both the query's end and the last fire date allowed.
    const StoredEvent weekEnd = event("week-end", kNow.adding(week));           // at-start ring at the end
    const StoredEvent pastWeek = event("past-week", kNow.adding(week + 0.001)); // outside the query
    StoredEvent allDay = event("all-day", kNow.adding(3600));
    allDay.isAllDay = true;
    StoredEvent cancelled = event("cancelled", kNow.adding(3600));
    cancelled.status = platform::EventStatus::canceled;
    m_store.setEvents({inTen, inThree, atBound, justBefore, weekEnd, pastWeek, allDay, cancelled});

    auto rings = plan();
    ASSERT_EQ(m_store.queries().size(), 1);
    EXPECT_EQ(m_store.queries()[0].start, kNow);
    EXPECT_EQ(m_store.queries()[0].end, kNow.adding(week));
    // Unconfirmed occurrences take their lead ring only.
    EXPECT_EQ(ids(rings), (std::vector<std::string>{"at-bound@5#0", "in-ten@5#0", "week-end@5#0"}));
    EXPECT_EQ(rings[0].fireDate, kNow.adding(1));
    EXPECT_EQ(rings[1].fireDate, kNow.adding(300));
    EXPECT_EQ(m_defaults.writes(), 1);
    EXPECT_EQ(plan(), rings) << "planning again gives the same rings and ids";
    EXPECT_EQ(m_defaults.writes(), 1) << "and saves nothing";

    // Confirmed occurrences take only their at-start ring, up to the end of the window included.
    CalendarEventRings confirmed = m_rings.stored();
    // Three starting points are covered: in-three has no tracked ring, week-end still has its lead
    // ring, which the plan must replace, and in-ten loses its ring below, as a real confirmation
    // would do.
    for (const StoredEvent* e : {&inThree, &weekEnd, &inTen}) {
        confirmed.acknowledged[snapshotOf(*e).occurrenceKey()] = *e->startDate;
    }
    confirmed.current.erase(snapshotOf(inTen).occurrenceKey());
    m_rings.setStored(confirmed);
    rings = plan();
    EXPECT_EQ(ids(rings),
              (std::vector<std::string>{"at-bound@5#0", "in-three@0#0", "in-ten@0#0", "week-end@0#0"}));
    EXPECT_EQ(rings.back().fireDate, kNow.adding(week));

    // Without the at-start option, confirmed occurrences ring no more.
    m_settings.calendarAlarms.ringsAcknowledgedAtStart = false;
    EXPECT_EQ(ids(plan()), std::vector<std::string>{"at-bound@5#0"});
}

TEST_F(CalendarRingPlanningTest, theSameOccurrenceTwiceRingsOnceAndEqualTimesAreOrderedById) {
    const StoredEvent a = event("a", kNow.adding(900), "Uno");
    const StoredEvent b = event("b", kNow.adding(900), "Dos");
    // Three stored events make two rings, both at 900 - 300 = 600 s. The order is checked by id
    // and not by event, so it does not matter which event drew its id first.
    m_store.setEvents({a, a, b});
    const auto rings = plan();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0].fireDate, rings[1].fireDate);
    EXPECT_LT(rings[0].id.toString(), rings[1].id.toString());
}

TEST_F(CalendarRingPlanningTest, anUnconfirmedEventThatHasBegunKeepsItsRing) {
    const StoredEvent begun = event("begun", kNow.adding(-7200));
    const StoredEvent later = event("later", kNow.adding(-3600));
    m_store.setEvents({begun, later});
    // Both rings are already due, five minutes before their starts. Since plan() gets no set of
    // held ids, they must come back unchanged, repeat number included.
    keep({ring(begun, 5, kNow.adding(-7200 - 300), 3), ring(later, 5, kNow.adding(-3900), 0)});
    const auto before = m_rings.stored();
    const auto rings = plan();
    ASSERT_EQ(m_store.queries().size(), 1);
    // The bound is the start of the oldest tracked event, not its fire date 300 s earlier. A query
    // from kNow would miss both events, and their rings would be dropped as if the events had been
    // deleted.
    EXPECT_EQ(m_store.queries()[0].start, kNow.adding(-7200)) << "the query reaches back to the oldest ring";
    EXPECT_EQ(ids(rings), (std::vector<std::string>{"begun@5#3", "later@5#0"}));
    EXPECT_EQ(m_rings.stored(), before);

    m_store.setEvents({later}); // the event was deleted
    EXPECT_EQ(ids(plan()), std::vector<std::string>{"later@5#0"});
}

TEST_F(CalendarRingPlanningTest, aDueFirstRingIsNotReplacedByANewPlan) {
    const StoredEvent soon = event("soon", kNow.adding(120));
    m_store.setEvents({soon});
    // The ring was due at 120 - 300 = -180 s. The new lead of one minute would give a valid ring
    // at +60 s, so only the rule that a due ring stays prevents a replacement with a new id.
    const CalendarEventAlarm due = ring(soon, 5, kNow.adding(-180), 0);
    keep({due});
    m_settings.calendarAlarms.leadMinutes = 1; // would plan a ring a minute from now
    const auto rings = plan();
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ(rings[0], due);

    // A first ring still ahead is replaced.
    const StoredEvent ahead = event("ahead", kNow.adding(3600));
    m_store.setEvents({ahead});
    keep({ring(ahead, 5, kNow.adding(3300), 0)});
    // 3600 - 60 = 3540 s: the ring tracked for 3300 s had not fired yet, so the changed lead
    // applies to it.
    EXPECT_EQ(plan()[0].fireDate, kNow.adding(3540));
}

TEST_F(CalendarRingPlanningTest, dueRingsTheAlarmServiceNoLongerHoldsRingAgainAMinuteLater) {
    const StoredEvent e = event("e", kNow.adding(-60));
    m_store.setEvents({e});
    const CalendarEventAlarm silent = ring(e, 5, kNow.adding(-360), 1);
    keep({silent});

    EXPECT_EQ(plan(std::nullopt), std::vector{silent}) << "notifications: nothing is re-rung here";
    EXPECT_EQ(plan(std::unordered_set<Uuid>{silent.id}), std::vector{silent}) << "still held (ringing)";
    // The same due ring is planned three times, and only the held ids differ. Here the service
    // holds none, so the ring has gone silent unconfirmed: it gets a new id, fires 60 s from now
    // and moves from index 1 to 2, keeping its lead.
    const auto rings = plan(std::unordered_set<Uuid>{});
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NE(rings[0].id, silent.id);
    EXPECT_EQ(rings[0].fireDate, kNow.adding(60));
    EXPECT_EQ(rings[0].ringIndex, 2);
    EXPECT_EQ(rings[0].leadMinutes, 5);
    EXPECT_EQ(rings[0].event, silent.event);
}

TEST_F(CalendarRingPlanningTest, confirmationsAreForgottenFortyEightHoursAfterTheStart) {
    m_store.setEvents({});
    // 172800 s is 48 hours. A confirmation exactly that old goes and one a second younger stays.
    // The age comes from the stored start date; the number in the key plays no part.
    keep({}, {{"old|1", kNow.adding(-172800)}, {"recent|2", kNow.adding(-172799)}});
    plan();
    EXPECT_EQ(m_rings.stored().acknowledged,
              (std::map<std::string, Date>{{"recent|2", kNow.adding(-172799)}}));
    EXPECT_EQ(m_defaults.writes(), 1);
}

TEST_F(CalendarRingPlanningTest, ringsWithIDsKeepsTheListsOrder) {
    const StoredEvent a = event("a", kNow.adding(900));
    const StoredEvent b = event("b", kNow.adding(1900));
    const std::vector<CalendarEventAlarm> rings = {ring(a, 5, kNow.adding(600), 0),
                                                   ring(b, 5, kNow.adding(1600), 0)};
    EXPECT_TRUE(AlarmSyncService::ringsWithIDs(rings, {}).empty());
    // The ids are given in reverse, yet the result follows the list of rings. The next line shows
    // that an id without a ring is ignored.
    EXPECT_EQ(AlarmSyncService::ringsWithIDs(rings, {rings[1].id, rings[0].id}), rings);
    EXPECT_EQ(AlarmSyncService::ringsWithIDs(rings, {rings[1].id, Uuid::random()}), std::vector{rings[1]});
}

namespace {

// A channel that plans the calendar rings as a real channel does and records them.
class PlanningPass final : public AlarmSyncService::ChannelPass {
public:
    // The list is not owned and must outlive the service that holds this pass.
    explicit PlanningPass(std::vector<std::vector<CalendarEventAlarm>>* plans) : m_plans(plans) {}
    QCoro::Task<> run(AlarmSyncService& service, core::AppSettings settings) override {
        // Plans at kNow without held ids for either channel, so the recorded plans never contain a
        // repeat ring made for a silent alarm.
        m_plans->push_back(service.planCalendarEventAlarms(settings, std::nullopt, kNow));
        co_return;
    }

private:
    std::vector<std::vector<CalendarEventAlarm>>* m_plans;
};

} // namespace

TEST_F(CalendarRingPlanningTest, confirmingAnEventDropsItsRingAndNotificationRecordsItAndSyncs) {
    const StoredEvent e = event("e", kNow.adding(600));
    m_store.setEvents({e});
    m_settings.ignoresSilentMode = false; // notifications: a pass leaves delivered notifications alone
    FakeAlarmService alarms;
    FakeNotificationCenter center;
    std::vector<std::vector<CalendarEventAlarm>> plans;
    // The test later changes m_settings and expects the service's next pass to follow, so this
    // must give the current settings and not those of this moment.
    const brisvel::testing::SettingsValue settingsInForce(m_settings);
    // Both channels get a recording pass over one list. The planner belongs to the fixture, so its
    // shared pointer has a deleter that does nothing.
    AlarmSyncService service(AlarmSyncService::Dependencies{
        .alarmService = alarms,
        .notificationCenter = center,
        .settings = settingsInForce,
        .logger = m_logger,
        .sleeper = std::make_shared<ManualSleeper>(),
        .alarmPass = std::make_unique<PlanningPass>(&plans),
        .notificationPass = std::make_unique<PlanningPass>(&plans),
        .calendarPlanner = std::shared_ptr<CalendarRingPlanner>(&m_planner, [](CalendarRingPlanner*) {}),
    });

    // Planning first puts the ring in the bookkeeping, and its id becomes the identifier of the
    // delivered notification. That link is how acknowledge() finds the one to remove; the second,
    // unrelated notification must survive.
    const auto first = service.planCalendarEventAlarms(m_settings, std::nullopt, kNow);
    ASSERT_EQ(ids(first), std::vector<std::string>{"e@5#0"});
    platform::DeliveredNotification shown;
    shown.request.identifier = QString::fromStdString(first[0].id.toString());
    center.deliver(shown);
    platform::DeliveredNotification other;
    other.request.identifier = QString::fromStdString(Uuid::random().toString());
    center.deliver(other);
    const int writes = m_defaults.writes();

    QCoro::waitFor(service.acknowledge(snapshotOf(e)));
    ASSERT_EQ(center.delivered().size(), 1);
    EXPECT_EQ(center.delivered()[0].request.identifier, other.request.identifier);
    const std::string key = snapshotOf(e).occurrenceKey();
    // The value recorded is the event's start, not the time of confirming, and forgetting old
    // confirmations counts from it.
    EXPECT_EQ(m_rings.stored().acknowledged.at(key), *e.startDate);
    ASSERT_EQ(plans.size(), 1u) << "one pass ran before acknowledge returned";
    EXPECT_EQ(ids(plans[0]), std::vector<std::string>{"e@0#0"})
        << "a confirmed event rings at its start only";
    EXPECT_GT(m_defaults.writes(), writes);

    // Confirming again while the at-start ring is tracked drops that ring too (the next pass plans it
    // again). Without the at-start ring, confirming again changes and saves nothing, but still runs a pass.
    m_settings.calendarAlarms.ringsAcknowledgedAtStart = false;
    QCoro::waitFor(service.acknowledge(snapshotOf(e)));
    EXPECT_TRUE(plans.back().empty());
    const int writesAfter = m_defaults.writes();
    const auto bookkeeping = m_rings.stored();
    const std::size_t passes = plans.size();
    QCoro::waitFor(service.acknowledge(snapshotOf(e)));
    EXPECT_EQ(plans.size(), passes + 1);
    EXPECT_EQ(m_rings.stored(), bookkeeping);
    EXPECT_EQ(m_defaults.writes(), writesAfter);
}

TEST_F(CalendarRingPlanningTest, untilTheStoreHasFinishedAReadTheRingsStayAsTheyAre) {
    // An event that began two hours ago, still ringing again until it is confirmed.
    const StoredEvent begun = event("begun", kNow.adding(-7200));
    // The ring is still a minute ahead and the store reports no events, just as it would after a
    // deletion. Both halves of the test plan from this same state, and only the store's read flag
    // differs.
    const CalendarEventAlarm reRing = ring(begun, 5, kNow.adding(60), 3);
    keep({reRing});
    const CalendarEventRings before = m_rings.stored();
    m_store.setEvents({}); // what a store gives before its first read has finished

    m_store.setHasRead(false);
    const auto kept = plan(std::unordered_set<Uuid>{});
    ASSERT_EQ(kept.size(), 1U);
    EXPECT_EQ(kept[0].id, reRing.id);
    EXPECT_EQ(m_rings.stored(), before);
    EXPECT_EQ(m_defaults.writes(), 0);

    // A finished read without the event does drop it: the wait above is what kept it.
    m_store.setHasRead(true);
    EXPECT_TRUE(plan(std::unordered_set<Uuid>{}).empty());
    EXPECT_TRUE(m_rings.stored().current.empty());
}
