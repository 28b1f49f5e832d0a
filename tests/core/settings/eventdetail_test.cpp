/*
 * Checks the texts of an event's detail view: alarm state, ring time, confirmation, end and
 * duration. The fixture fixes the process-wide locale and zone before each test and restores them
 * afterwards, so the tests do not depend on the user's settings. Where a text depends on the
 * current moment, the test passes that moment in.
 */
#include "core/list/listfixtures.h"
#include "core/settings/eventdetail.h"
#include "support/civildate.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace brisvel;
using namespace brisvel::core;
using namespace brisvel::core::eventdetail;

namespace {

CalendarEventAlarm ringAt(Date start, std::int64_t leadMinutes, std::int64_t ringIndex) {
    return test::ring("e", "Equipo", start, leadMinutes, ringIndex);
}

// The user's locale and zone set through the environment, put back afterwards.
class EventDetail : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // nullopt records an unset variable, as distinct from one set to an empty string.
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        // LC_ALL takes precedence over LC_TIME and LANG, so those two can stay as they are.
        setenv("LC_ALL", "es_ES.UTF-8", 1);
        setenv("TZ", "UTC", 1);
    }
    void TearDown() override {
        // m_saved was filled in the order of kNames, so the same index pairs a name with its old
        // value.
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i]) {
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }

    const Calendar m_utc{"UTC", "es_ES", 2};

private:
    static constexpr const char* kNames[] = {"TZ", "LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

TEST_F(EventDetail, alarmState_reRingThenStartThenLead) {
    const Date start = test::utcDate(2026, 3, 2, 10, 0);
    EXPECT_EQ(alarmStateText(ringAt(start, 10, 1)), "Sin confirmar");
    // A ring index above 0 decides the text first, whatever the lead; the lead matters just for
    // the first ring.
    EXPECT_EQ(alarmStateText(ringAt(start, 0, 1)), "Sin confirmar");
    EXPECT_EQ(alarmStateText(ringAt(start, 0, 0)), "Al empezar");
    EXPECT_EQ(alarmStateText(ringAt(start, 10, 0)), "10 min antes");
    EXPECT_EQ(fireTimeText(ringAt(start, 10, 0)), "9:50");
}

TEST_F(EventDetail, acknowledge_waitsForTheStartOnlyWhenConfirmedAlready) {
    const Date start = test::utcDate(2026, 3, 2, 10, 0);
    const std::string confirmed = "Ya lo confirmaste. Podrás volver a confirmarlo cuando empiece el evento.";
    const std::string pending =
        "Mientras no lo confirmes, la alarma vuelve a sonar un minuto después de cada vez que la detengas.";
    // The one alarm left is the ring at the start, with lead 0, which is the state treated as
    // already confirmed until the event begins.
    SyncedCalendarEvent withStart{ringAt(start, 0, 0).event, {ringAt(start, 0, 0)}};
    struct Case {
        Date at;
        bool enabled;
    };
    // The boundary is inclusive: confirming is possible at the exact start, but not a minute
    // earlier.
    for (const Case& c : {Case{start.adding(-60), false}, Case{start, true}, Case{start.adding(60), true}}) {
        EXPECT_EQ(canAcknowledge(withStart, c.at), c.enabled);
        EXPECT_EQ(confirmationFooter(withStart, c.at), c.enabled ? pending : confirmed);
    }
    SyncedCalendarEvent leadOnly{ringAt(start, 5, 0).event, {ringAt(start, 5, 0)}};
    // With a lead alarm pending, confirming is possible even before it rings: here 60 minutes
    // ahead of the start, while the ring is due 5 minutes ahead.
    EXPECT_TRUE(canAcknowledge(leadOnly, start.adding(-3600)));
    EXPECT_EQ(confirmationFooter(leadOnly, start.adding(-3600)), pending);
}

TEST_F(EventDetail, endAndDuration_onlyForAnEndAfterTheStart) {
    CalendarEventSnapshot event;
    event.startDate = test::utcDate(2026, 3, 2, 10, 0);
    const Date now = test::utcDate(2026, 3, 1, 9, 0);
    // No end date has been set yet; a missing end and one equal to the start both give no text.
    EXPECT_FALSE(endText(event, now, m_utc));
    EXPECT_FALSE(durationText(event));
    event.endDate = event.startDate;
    EXPECT_FALSE(endText(event, now, m_utc));
    EXPECT_FALSE(durationText(event));

    event.endDate = test::utcDate(2026, 3, 2, 11, 30);
    // The end falls on the day the event starts, so the time alone is enough even though now is
    // the day before.
    EXPECT_EQ(endText(event, now, m_utc), "11:30");
    EXPECT_EQ(durationText(event), "1 hora y 30 minutos");

    event.endDate = test::utcDate(2026, 3, 3, 12, 5);
    EXPECT_EQ(endText(event, now, m_utc), "mar, 3 mar, 12:05"); // relative to now, not to the start
    EXPECT_EQ(endText(event, test::utcDate(2026, 3, 2, 9, 0), m_utc), "Mañana, 12:05");
    EXPECT_EQ(durationText(event), "1 día, 2 horas y 5 minutos");
}

TEST_F(EventDetail, duration_hidesZeroUnitsAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Units that are zero are skipped, so 86460 seconds reads "1 día y 1 minuto" without hours.
    // Leftover seconds are cut, not rounded: 3659 gives "1 hora". Below a minute, "0 minutos"
    // remains so that the text is not empty.
    for (const Case& c :
         {Case{2 * 86400.0, "2 días"}, Case{5400.0, "1 hora y 30 minutos"}, Case{3600.0 + 59.0, "1 hora"},
          Case{60.0, "1 minuto"}, Case{30.0, "0 minutos"}, Case{86400.0 + 60.0, "1 día y 1 minuto"}}) {
        EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
    }
}

} // namespace
