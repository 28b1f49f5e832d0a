// From calendar files to rings: a weekly event in a vdir folder rings five minutes before each
// occurrence, rings again a minute after a ring the alarm service no longer holds, and once confirmed
// rings only at its start.
#include "platform/calendar/icseventstore.h"
#include "services/alarms/calendarringplanner.h"
#include "services/calendar/calendareventsource.h"
#include "services/stores/calendareventringstore.h"
#include "support/civildate.h"
#include "support/countingsyncrequester.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakeuserdefaults.h"
#include "support/icsfiles.h"
#include "support/recordinglogger.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::core::Date;
using brisvel::test::utcDate;

TEST(CalendarRingsFromFiles, aWeeklyEventRingsBeforeEachOccurrenceRingsAgainAndRingsAtStartOnceConfirmed) {
    QTemporaryDir dir;
    brisvel::testing::writeFile(
        dir.filePath(QStringLiteral("calendars/personal/weekly.ics")),
        brisvel::testing::vcalendar(
            {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:weekly"), QStringLiteral("SUMMARY:Equipo"),
             QStringLiteral("DTSTART;TZID=Europe/Madrid:20250324T100000"),
             QStringLiteral("DTEND;TZID=Europe/Madrid:20250324T110000"), QStringLiteral("RRULE:FREQ=WEEKLY"),
             QStringLiteral("EXDATE;TZID=Europe/Madrid:20250407T100000"), QStringLiteral("END:VEVENT")}));

    brisvel::testing::FakeUserDefaults defaults;
    defaults.setData(platform::IcsEventStore::accessKey, "fullAccess");
    brisvel::testing::RecordingLogger storeLogger(QStringLiteral("BrisvelReminders"),
                                                  QStringLiteral("calendar"));
    brisvel::testing::ScriptedPrompt prompt;
    const core::SystemClock clock;
    const core::FixedCalendarContext time(clock, core::Calendar("Europe/Madrid", "es_ES"));
    platform::IcsEventStore store(defaults, storeLogger, prompt, time,
                                  {dir.filePath(QStringLiteral("calendars")),
                                   dir.filePath(QStringLiteral("evolution")),
                                   dir.filePath(QStringLiteral("sources"))});
    brisvel::testing::CountingSyncRequester sync;
    brisvel::testing::FakeRefreshScheduler scheduler;
    services::CalendarEventSource source({store, sync, scheduler,
                                          std::make_shared<brisvel::testing::RecordingLogger>(
                                              QStringLiteral("BrisvelReminders"), QStringLiteral("calendar")),
                                          clock, [] { return std::string("es_ES"); }});
    services::CalendarEventRingStore rings(defaults);
    services::CalendarRingPlanner planner(
        rings, [&source](const auto& ids, Date from, Date to) { return source.events(ids, from, to); });
    core::AppSettings settings = core::AppSettings::defaults();
    settings.calendarAlarms.calendarIDs = {"vdir:personal"};

    // Monday 31 March 2025 at 09:00 in Madrid (summer time): the week holds the 31 March meeting; the 7
    // April one is excluded.
    Date now = utcDate(2025, 3, 31, 7);
    auto planned = planner.plan(settings, std::unordered_set<core::Uuid>{}, now);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].fireDate, utcDate(2025, 3, 31, 7, 55));
    EXPECT_EQ(planned[0].alertTitle(), "Equipo · en 5 min");
    const core::Uuid first = planned[0].id;

    // It rang and the alarm service no longer holds it: a minute after the next pass it rings again.
    now = utcDate(2025, 3, 31, 7, 58);
    planned = planner.plan(settings, std::unordered_set<core::Uuid>{}, now);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_NE(planned[0].id, first);
    EXPECT_EQ(planned[0].fireDate, utcDate(2025, 3, 31, 7, 59));
    EXPECT_EQ(planned[0].alertTitle(), "Equipo · sin confirmar");

    // Confirmed before it starts: only the ring at its start remains.
    planner.acknowledge(planned[0].event);
    planned = planner.plan(settings, std::unordered_set<core::Uuid>{}, now);
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].fireDate, utcDate(2025, 3, 31, 8));
    EXPECT_EQ(planned[0].alertTitle(), "Equipo · ahora");

    // A week later the excluded meeting plans nothing; the one after it its lead ring. The at-start ring
    // of 31 March, which has rung, stays until the user confirms again, as every ring does.
    planned = planner.plan(settings, std::nullopt, utcDate(2025, 4, 7, 9));
    ASSERT_EQ(planned.size(), 2u);
    EXPECT_EQ(planned[0].fireDate, utcDate(2025, 3, 31, 8));
    EXPECT_EQ(planned[1].fireDate, utcDate(2025, 4, 14, 7, 55));
    planner.acknowledge(planned[0].event);
    planned = planner.plan(settings, std::nullopt, utcDate(2025, 4, 7, 9));
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_EQ(planned[0].fireDate, utcDate(2025, 4, 14, 7, 55));
}
