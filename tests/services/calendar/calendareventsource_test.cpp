/*
 * Checks the service that lists calendars, turns stored events into snapshots and asks for syncs,
 * with its store, sync requester, scheduler, logger and clock under the tests' control. Tests set
 * the store's access status, calendars and events, call the source, then look at its lists, the
 * queries the store received and the counts of signals and syncs. Full access is the gate for both
 * calendars and events. The calendar list is filled by a refresh, which is called directly,
 * follows an access request or is set off by an observed store change.
 */
#include "services/calendar/calendareventsource.h"
#include "support/civildate.h"
#include "support/countingsyncrequester.h"
#include "support/fakeeventstore.h"
#include "support/fakerefreshscheduler.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "support/signalcounter.h"

#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::platform;
using brisvel::core::CalendarEventSnapshot;
using brisvel::services::CalendarEventSource;
using brisvel::test::utcDate;
using brisvel::testing::CountingSyncRequester;
using brisvel::testing::FakeEventStore;
using brisvel::testing::FakeRefreshScheduler;
using brisvel::testing::RecordingLogger;
using brisvel::testing::runTask;
using brisvel::testing::SignalCounter;

namespace {

// source is the account, which the list is sorted by before the title; an empty one stands for a
// calendar without an account.
EventCalendar cal(const char* id, const char* title, const char* source) {
    return {QString::fromUtf8(id), QString::fromUtf8(title), QString(), QString::fromUtf8(source)};
}

// The title repeats the id and the event lasts an hour. Tests reset or replace single fields to
// get incomplete events.
StoredEvent event(const char* id, const char* calendarId, core::Date start) {
    StoredEvent e;
    e.calendarItemIdentifier = QString::fromUtf8(id);
    e.title = QString::fromUtf8(id);
    e.startDate = start;
    e.endDate = start.adding(3600);
    e.calendarIdentifier = QString::fromUtf8(calendarId);
    return e;
}

class CalendarEventSourceTest : public ::testing::Test {
protected:
    // makeSource hands these same objects to each source, so a test can change them once the
    // source exists and see how it reacts.
    FakeEventStore m_store;
    CountingSyncRequester m_sync;
    FakeRefreshScheduler m_scheduler;
    std::shared_ptr<RecordingLogger> m_logger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("calendar"));
    // Stands still at 08:00 UTC, so a time worked out from now can be compared exactly.
    core::FixedClock m_clock{utcDate(2025, 3, 24, 8)};

    std::unique_ptr<CalendarEventSource> makeSource() {
        return std::make_unique<CalendarEventSource>(CalendarEventSource::Dependencies{
            m_store, m_sync, m_scheduler, m_logger, m_clock, [] { return std::string("es_ES"); }});
    }
};

} // namespace

TEST_F(CalendarEventSourceTest, calendarsAreListedByAccountThenTitleOnlyWithFullAccess) {
    // The order is mixed so that each sorting rule shows. Compared as text, "Equipo 10" would come
    // before "Equipo 9", as 1 sorts before 9. The two "Club" calendars arrive as dup2, dup1, so
    // breaking the tie by identifier would turn them round.
    m_store.setCalendars({cal("w10", "Equipo 10", "Trabajo"), cal("p", "Personal", "Casa"),
                          cal("w9", "Equipo 9", "Trabajo"), cal("dup2", "Club", "Casa"),
                          cal("none", "Festivos", ""), cal("dup1", "Club", "Casa")});
    // writeOnly belongs here too: it lets an app add events but not read them.
    for (const auto status : {EventAuthorizationStatus::notDetermined, EventAuthorizationStatus::denied,
                              EventAuthorizationStatus::restricted, EventAuthorizationStatus::writeOnly}) {
        m_store.setStatus(status);
        auto source = makeSource();
        source->refresh();
        EXPECT_EQ(source->authorizationStatus(), status);
        EXPECT_TRUE(source->calendars().isEmpty());
    }

    m_store.setStatus(EventAuthorizationStatus::notDetermined);
    auto source = makeSource();
    EXPECT_TRUE(source->calendars().isEmpty()) << "nothing is listed before the first refresh";
    // Connected while the source still holds notDetermined, so the refresh below accounts for the
    // one signal of each kind. take() also sets the count back to zero, which lets the second
    // refresh be checked on its own.
    SignalCounter statusChanges(source.get(), &CalendarEventSource::authorizationStatusChanged);
    SignalCounter listChanges(source.get(), &CalendarEventSource::calendarsChanged);
    m_store.setStatus(EventAuthorizationStatus::fullAccess);
    source->refresh();
    QStringList ids;
    for (const auto& calendar : source->calendars()) {
        ids.append(calendar.calendarIdentifier);
    }
    // No account first; within an account by title, numbers by value; equal titles in the store's order.
    EXPECT_EQ(ids, (QStringList{"none", "dup2", "dup1", "p", "w9", "w10"}));
    EXPECT_EQ(statusChanges.take(), 1);
    EXPECT_EQ(listChanges.take(), 1);
    source->refresh();
    EXPECT_EQ(statusChanges.take(), 0);
    EXPECT_EQ(listChanges.take(), 0) << "an equal list notifies nobody";
    EXPECT_EQ(source->calendar(QStringLiteral("p"))->title, QStringLiteral("Personal"));
    EXPECT_FALSE(source->calendar(QStringLiteral("gone")));

    m_store.setStatus(EventAuthorizationStatus::denied); // changed in the system meanwhile
    // Losing access empties the list, so a lookup by identifier that worked a moment ago now finds
    // nothing.
    source->refresh();
    EXPECT_TRUE(source->calendars().isEmpty());
    EXPECT_FALSE(source->calendar(QStringLiteral("p")));
    EXPECT_EQ(listChanges.take(), 1);
}

TEST_F(CalendarEventSourceTest, requestingAccessRefreshesAndAsksForASyncWhateverTheOutcome) {
    m_store.setCalendars({cal("p", "Personal", "Casa")});
    struct Case {
        const char* what;
        // No value means that the request itself fails, which sets lastError. A refusal is an
        // answer like any other and leaves no error.
        std::optional<EventAuthorizationStatus> answer;
        bool granted;
        std::optional<QString> lastError;
    };
    const Case cases[] = {
        {"granted", EventAuthorizationStatus::fullAccess, true, std::nullopt},
        {"declined", EventAuthorizationStatus::denied, false, std::nullopt},
        {"failed", std::nullopt, false, QStringLiteral("request failed")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_store.setStatus(EventAuthorizationStatus::notDetermined);
        m_store.answerRequestsWith(c.answer);
        // The sync counter and the logger outlive each pass of the loop; without a reset the
        // second case would count two syncs.
        m_sync.reset();
        m_logger->clear();
        auto source = makeSource();
        EXPECT_EQ(runTask(source->requestAccess()), c.granted);
        EXPECT_EQ(source->lastError(), c.lastError);
        // The test calls no refresh, so a calendar in the list shows that requestAccess made one.
        EXPECT_EQ(source->calendars().size(), c.granted ? 1 : 0);
        EXPECT_EQ(m_sync.requests(), 1);
        EXPECT_EQ(m_logger->messages(),
                  c.lastError ? QStringList{QStringLiteral("Acceso al calendario: request failed")}
                              : QStringList{});
    }
    // A request that works after a failure clears the error.
    m_store.answerRequestsWith(std::nullopt);
    auto source = makeSource();
    // The same source makes both requests, because the error to be cleared is kept in it.
    runTask(source->requestAccess());
    ASSERT_TRUE(source->lastError());
    m_store.answerRequestsWith(EventAuthorizationStatus::fullAccess);
    EXPECT_TRUE(runTask(source->requestAccess()));
    EXPECT_EQ(source->lastError(), std::nullopt);
}

TEST_F(CalendarEventSourceTest, askingAgainAfterARefusalRefreshesAndSyncs) {
    m_store.setStatus(EventAuthorizationStatus::denied);
    m_store.setCalendars({cal("a", "A", "X")});
    m_store.answerRequestsWith(EventAuthorizationStatus::fullAccess);
    m_sync.reset();
    auto source = makeSource();
    EXPECT_TRUE(runTask(source->requestAccessAgain()));
    // Asking again has its own request in the store, with its own count.
    EXPECT_EQ(m_store.requestsAgain(), 1);
    EXPECT_EQ(source->authorizationStatus(), EventAuthorizationStatus::fullAccess);
    EXPECT_EQ(source->calendars().size(), 1);
    EXPECT_EQ(m_sync.requests(), 1);
}

TEST_F(CalendarEventSourceTest, eventsOfChosenCalendarsBecomeSnapshotsInTheStoresOrder) {
    m_store.setStatus(EventAuthorizationStatus::fullAccess);
    m_store.setCalendars({cal("a", "A", "X"), cal("b", "B", "X"), cal("c", "C", "X")});
    // The base time is 09:00 UTC, and the events below start whole minutes after it. "untitled"
    // starts last, at 09:04, but is stored before the others that are returned, so sorting by time
    // would change the result.
    const core::Date t = utcDate(2025, 3, 25, 9);
    StoredEvent cancelled = event("cancelled", "a", t.adding(60));
    cancelled.status = EventStatus::canceled;
    StoredEvent declined = event("declined", "a", t.adding(120));
    // The last value of an attendee marks the user's own entry. Here the user declined; in the
    // next event somebody else did and the user accepted.
    declined.attendees = {{"jefa@x", ParticipantStatus::accepted, false},
                          {"ana@x", ParticipantStatus::declined, true}};
    StoredEvent othersDeclined = event("others-declined", "b", t.adding(180));
    othersDeclined.attendees = {{"luis@x", ParticipantStatus::declined, false},
                                {"ana@x", ParticipantStatus::accepted, true}};
    StoredEvent untitled = event("untitled", "b", t.adding(240));
    untitled.title.reset();
    // A location of white space alone counts as none, while the notes below lose only the blanks
    // around their text.
    untitled.location = QStringLiteral(" \n\t ");
    untitled.notes = QStringLiteral("\n  Traer el portátil \n");
    untitled.isAllDay = true;
    StoredEvent noStart = event("no-start", "a", t);
    noStart.startDate.reset();
    StoredEvent padded = event("padded", "c", t);
    padded.title = QStringLiteral("  Café  ");
    m_store.setEvents({padded, untitled, noStart, cancelled, declined, othersDeclined});
    auto source = makeSource();

    // No refresh came before this, so events does not depend on the calendar list having been
    // filled. The unknown "gone" is dropped from the query and the other two are put in the
    // store's order.
    const auto snapshots = source->events({"b", "a", "gone"}, t, t.adding(3600));
    ASSERT_EQ(m_store.queries().size(), 1);
    EXPECT_EQ(m_store.queries()[0].calendarIdentifiers, (QStringList{"a", "b"})) << "in the store's order";
    EXPECT_EQ(m_store.queries()[0].start, t);
    EXPECT_EQ(m_store.queries()[0].end, t.adding(3600));
    // Of the six stored events, "padded" is in a calendar that was not chosen and "no-start"
    // cannot become a snapshot, which leaves four.
    ASSERT_EQ(snapshots.size(), 4u);
    EXPECT_EQ(snapshots[0].eventID, "untitled");
    EXPECT_EQ(snapshots[0].title, "");
    EXPECT_TRUE(snapshots[0].isAllDay);
    EXPECT_FALSE(snapshots[0].isSkipped);
    EXPECT_EQ(snapshots[0].location, std::nullopt);
    EXPECT_EQ(snapshots[0].notes, "Traer el portátil");
    EXPECT_EQ(snapshots[0].calendarID, "b");
    // From 09:04 to 10:04, past the end of the queried range at 10:00: the end is not cut to the
    // range.
    EXPECT_EQ(snapshots[0].endDate, t.adding(240 + 3600));
    EXPECT_EQ(snapshots[1].eventID, "cancelled");
    // Cancelled and declined events are marked, not left out, so the caller still receives them.
    EXPECT_TRUE(snapshots[1].isSkipped);
    EXPECT_EQ(snapshots[2].eventID, "declined");
    EXPECT_TRUE(snapshots[2].isSkipped);
    EXPECT_EQ(snapshots[3].eventID, "others-declined");
    EXPECT_FALSE(snapshots[3].isSkipped) << "only the user's own refusal skips the event";

    EXPECT_EQ(source->events({"c"}, t, t)[0].title, "  Café  ") << "titles are not trimmed";

    // No chosen calendar, or only deleted ones, asks the store nothing; nor does missing access.
    const auto queries = m_store.queries().size();
    EXPECT_TRUE(source->events({}, t, t.adding(3600)).empty());
    EXPECT_TRUE(source->events({"gone"}, t, t.adding(3600)).empty());
    m_store.setStatus(EventAuthorizationStatus::denied);
    EXPECT_TRUE(source->events({"a"}, t, t.adding(3600)).empty());
    EXPECT_EQ(source->authorizationStatus(), EventAuthorizationStatus::denied) << "events reads the status";
    // The same count as before the three calls: they came back empty without a query, not from a
    // query that found nothing.
    EXPECT_EQ(m_store.queries().size(), queries);
}

TEST_F(CalendarEventSourceTest, aSnapshotNeedsAStartAndTakesTheCalendarWhenThereIsOne) {
    StoredEvent e = event("x", "a", utcDate(2025, 1, 1));
    e.calendarIdentifier.reset();
    e.endDate.reset();
    // snapshot is static and needs neither a source nor a store. A missing calendar becomes an
    // empty identifier and a missing end stays missing, but without a start there is no snapshot
    // at all.
    const auto copy = CalendarEventSource::snapshot(e);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->calendarID, "");
    EXPECT_EQ(copy->endDate, std::nullopt);
    e.startDate.reset();
    EXPECT_FALSE(CalendarEventSource::snapshot(e));
}

TEST_F(CalendarEventSourceTest, storeChangesRefreshAndRequestASyncThroughOneObserver) {
    m_store.setStatus(EventAuthorizationStatus::fullAccess);
    auto source = makeSource();
    source->refresh();
    // The app's activation and the settings screen both start it; only the first start counts.
    source->startObservingStoreChanges();
    source->startObservingStoreChanges();
    EXPECT_TRUE(source->isObserving());
    m_store.setCalendars({cal("new", "Nuevo", "X")});
    m_store.notifyChanged();
    // Exactly one: a second observer from the repeated start would have asked for two.
    EXPECT_EQ(m_sync.requests(), 1);
    ASSERT_EQ(source->calendars().size(), 1);
    // The calendars are the same as before, yet a sync is asked for again, since events can change
    // while the list of calendars does not.
    m_store.notifyChanged();
    EXPECT_EQ(m_sync.requests(), 2);
}

TEST_F(CalendarEventSourceTest, backgroundRefreshIsAskedForSixHoursLaterAndItsFailureLogged) {
    // An empty argument falls back to BrisvelReminders as the prefix; any other argument is the
    // prefix itself.
    EXPECT_EQ(CalendarEventSource::refreshTaskIdentifier(QString()),
              QStringLiteral("BrisvelReminders.calendarRefresh"));
    EXPECT_EQ(CalendarEventSource::refreshTaskIdentifier(QStringLiteral("es.brisvel.Reminders")),
              QStringLiteral("es.brisvel.Reminders.calendarRefresh"));
    auto source = makeSource();
    source->scheduleBackgroundRefresh();
    ASSERT_EQ(m_scheduler.requests().size(), 1);
    EXPECT_EQ(m_scheduler.requests()[0].identifier, CalendarEventSource::refreshTaskIdentifier());
    // 21600 seconds are six hours: from 08:00 on the fixed clock to 14:00 UTC.
    EXPECT_EQ(m_scheduler.requests()[0].earliestBeginDate, m_clock.now().adding(21600));
    EXPECT_TRUE(m_logger->messages().isEmpty());
    m_scheduler.failWith(QStringLiteral("no scheduler"));
    source->scheduleBackgroundRefresh();
    // The request that worked logged nothing, so this one message comes from the one that failed.
    EXPECT_EQ(m_logger->messages(),
              QStringList{QStringLiteral("Actualización en segundo plano: no scheduler")});
}
