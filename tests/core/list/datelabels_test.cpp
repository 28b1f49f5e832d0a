#include "core/list/datelabels.h"
#include "support/civildate.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace brisvel;
using namespace brisvel::core;

namespace {

// The blank ICU puts before the day period in en_US: U+202F NARROW NO-BREAK SPACE.
#define NNBSP "\u202F"

// Sets the user's locale and zone through the environment and puts the previous values back afterwards.
class DateLabels : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        setUser("es_ES.UTF-8", "UTC");
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i]) {
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    static void setUser(const char* locale, const char* zone) {
        setenv("LC_ALL", locale, 1);
        setenv("TZ", zone, 1);
    }

    // An instant given by its wall time in the zone.
    static Date at(const char* zone, int year, int month, int day, int hour, int minute) {
        return *Calendar(zone, "es_ES", 2).date(year, month, day, hour, minute);
    }
    static Date utc(int year, int month, int day, int hour, int minute) {
        return test::utcDate(year, month, day, hour, minute);
    }

    const Calendar m_utc{"UTC", "es_ES", 2};

private:
    static constexpr const char* kNames[] = {"TZ", "LC_ALL", "LC_TIME", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

struct Example {
    Date date;
    Date now;
    const char* spanish;
    const char* english;
};

} // namespace

TEST_F(DateLabels, relativeTextAroundOneMondayInBothLocales) {
    const Date monday = utc(2025, 12, 15, 10, 0);
    const Example examples[] = {
        {utc(2025, 12, 15, 8, 30), monday, "Hoy, 8:30", "Hoy, 8:30" NNBSP "AM"},
        {utc(2025, 12, 16, 21, 30), monday, "Mañana, 21:30", "Mañana, 9:30" NNBSP "PM"},
        {utc(2025, 12, 14, 7, 0), monday, "Ayer, 7:00", "Ayer, 7:00" NNBSP "AM"},
        {utc(2025, 12, 19, 9, 30), monday, "vie, 19 dic, 9:30", "Fri, Dec 19, 9:30" NNBSP "AM"},
        {utc(2025, 3, 3, 9, 30), monday, "lun, 3 mar, 9:30", "Mon, Mar 3, 9:30" NNBSP "AM"},
        {utc(2026, 1, 2, 9, 0), monday, "2 ene 2026, 9:00", "Jan 2, 2026, 9:00" NNBSP "AM"},
        {utc(2025, 12, 31, 23, 59), utc(2026, 1, 1, 0, 1), "Ayer, 23:59", "Ayer, 11:59" NNBSP "PM"},
    };
    for (const auto& e : examples) {
        setUser("es_ES.UTF-8", "UTC");
        EXPECT_EQ(relativeDateText(e.date, e.now, m_utc), e.spanish);
        setUser("en_US.UTF-8", "UTC");
        EXPECT_EQ(relativeDateText(e.date, e.now, m_utc), e.english);
    }
}

TEST_F(DateLabels, dayBoundariesAndTheTurnOfTheYear) {
    const Date now = utc(2025, 12, 15, 10, 0);
    EXPECT_EQ(relativeDateText(utc(2025, 12, 16, 0, 0), now, m_utc), "Mañana, 0:00");
    EXPECT_EQ(relativeDateText(utc(2025, 12, 15, 23, 59), now, m_utc), "Hoy, 23:59");
    EXPECT_EQ(relativeDateText(utc(2025, 12, 14, 23, 59), now, m_utc), "Ayer, 23:59");
    EXPECT_EQ(relativeDateText(utc(2025, 12, 17, 0, 0), now, m_utc), "mié, 17 dic, 0:00");
    EXPECT_EQ(relativeDateText(utc(2025, 12, 13, 23, 59), now, m_utc), "sáb, 13 dic, 23:59");

    // The same instant is "Hoy" from any moment of its day, before or after it.
    const Date noon = utc(2025, 12, 15, 12, 0);
    for (const Date from : {utc(2025, 12, 15, 0, 0), noon, utc(2025, 12, 15, 23, 59)}) {
        EXPECT_EQ(relativeDateText(noon, from, m_utc), "Hoy, 12:00");
    }

    // From 31 December: 1 January is tomorrow, 2 January takes the form with the year.
    const Date newYearsEve = utc(2025, 12, 31, 18, 0);
    EXPECT_EQ(relativeDateText(utc(2026, 1, 1, 8, 0), newYearsEve, m_utc), "Mañana, 8:00");
    EXPECT_EQ(relativeDateText(utc(2026, 1, 2, 8, 0), newYearsEve, m_utc), "2 ene 2026, 8:00");
    EXPECT_EQ(relativeDateText(utc(2024, 12, 30, 8, 0), newYearsEve, m_utc), "30 dic 2024, 8:00");
    // Every other date of the year keeps the weekday, however far.
    EXPECT_EQ(relativeDateText(utc(2025, 1, 1, 8, 0), newYearsEve, m_utc), "mié, 1 ene, 8:00");
}

TEST_F(DateLabels, changesOfLocaleAndZoneAreSeenOnTheNextCall) {
    const Date now = utc(2025, 12, 15, 10, 0);
    const Date date = utc(2025, 12, 19, 9, 30);
    const Calendar madridDays("Europe/Madrid", "es_ES", 2);
    EXPECT_EQ(relativeDateText(date, now, madridDays), "vie, 19 dic, 9:30");
    EXPECT_EQ(fullDateTimeText(date), "viernes, 19 de diciembre de 2025, 9:30");

    setUser("es_ES.UTF-8", "Europe/Madrid");
    EXPECT_EQ(relativeDateText(date, now, madridDays), "vie, 19 dic, 10:30");
    EXPECT_EQ(fullDateTimeText(date), "viernes, 19 de diciembre de 2025, 10:30");

    setUser("en_US.UTF-8", "Europe/Madrid");
    EXPECT_EQ(relativeDateText(date, now, madridDays), "Fri, Dec 19, 10:30" NNBSP "AM");
    EXPECT_EQ(fullDateTimeText(date), "Friday, December 19, 2025 at 10:30" NNBSP "AM");

    setUser("en_US.UTF-8", "America/New_York");
    EXPECT_EQ(fullDateTimeText(date), "Friday, December 19, 2025 at 4:30" NNBSP "AM");

    setUser("es_ES.UTF-8", "UTC");
    EXPECT_EQ(relativeDateText(date, now, madridDays), "vie, 19 dic, 9:30");
}

TEST_F(DateLabels, dayTestsFollowTheCalendarArgumentWhileTheTimeStaysInTheUsersZone) {
    // 10:00 UTC on 15 December is 23:00 in Auckland; 12:00 UTC is already 1:00 on the 16th there.
    const Date now = utc(2025, 12, 15, 10, 0);
    const Date date = utc(2025, 12, 15, 12, 0);
    const Calendar auckland("Pacific/Auckland", "es_ES", 2);
    EXPECT_EQ(relativeDateText(date, now, m_utc), "Hoy, 12:00");
    EXPECT_EQ(relativeDateText(date, now, auckland), "Mañana, 12:00");
    // And back: 09:00 UTC is 22:00 on the 15th in Auckland, 20:00 UTC on the 14th is 9:00 on the 15th.
    EXPECT_EQ(relativeDateText(utc(2025, 12, 14, 20, 0), now, m_utc), "Ayer, 20:00");
    EXPECT_EQ(relativeDateText(utc(2025, 12, 14, 20, 0), now, auckland), "Hoy, 20:00");
    // The year test too: 11:30 UTC on 31 December is already 2026 in Auckland.
    const Date eve = utc(2025, 12, 20, 12, 0);
    EXPECT_EQ(relativeDateText(utc(2025, 12, 31, 11, 30), eve, m_utc), "mié, 31 dic, 11:30");
    EXPECT_EQ(relativeDateText(utc(2025, 12, 31, 11, 30), eve, auckland), "31 dic 2025, 11:30");
}

TEST_F(DateLabels, tomorrowIsACalendarDayAcrossADaylightSavingChange) {
    // 8 March 2025, 23:30 in Los Angeles; the 9th has 23 hours, so 24 hours later is already the 10th.
    setUser("es_ES.UTF-8", "America/Los_Angeles");
    const Calendar la("America/Los_Angeles", "es_ES", 2);
    const Date now = at("America/Los_Angeles", 2025, 3, 8, 23, 30);
    EXPECT_EQ(relativeDateText(at("America/Los_Angeles", 2025, 3, 9, 23, 45), now, la), "Mañana, 23:45");
    EXPECT_EQ(relativeDateText(at("America/Los_Angeles", 2025, 3, 10, 0, 15), now, la), "lun, 10 mar, 0:15");
    // 2 November has 25 hours: its last minutes are still "Ayer" seen from the 3rd.
    const Date after = at("America/Los_Angeles", 2025, 11, 3, 0, 30);
    EXPECT_EQ(relativeDateText(at("America/Los_Angeles", 2025, 11, 2, 0, 15), after, la), "Ayer, 0:15");
    EXPECT_EQ(relativeDateText(at("America/Los_Angeles", 2025, 11, 1, 23, 45), after, la),
              "sáb, 1 nov, 23:45");
}

TEST_F(DateLabels, fullDateTimeTextInBothLocales) {
    const Date morning = utc(2025, 12, 19, 9, 30);
    const Date evening = utc(2025, 12, 19, 21, 30);
    EXPECT_EQ(fullDateTimeText(morning), "viernes, 19 de diciembre de 2025, 9:30");
    EXPECT_EQ(fullDateTimeText(evening), "viernes, 19 de diciembre de 2025, 21:30");
    setUser("en_US.UTF-8", "UTC");
    EXPECT_EQ(fullDateTimeText(morning), "Friday, December 19, 2025 at 9:30" NNBSP "AM");
    EXPECT_EQ(fullDateTimeText(evening), "Friday, December 19, 2025 at 9:30" NNBSP "PM");
}
