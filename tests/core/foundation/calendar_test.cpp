#include "core/foundation/calendar.h"
#include "support/civildate.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <vector>

using namespace brisvel::core;

namespace {

Date utc(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return brisvel::test::utcDate(y, m, d, hh, mm, ss);
}

} // namespace

TEST(Calendar, componentsFollowTheZoneAndWeekdayOneIsSunday) {
    const Calendar madrid("Europe/Madrid", "es_ES", 2);
    const auto c = madrid.components(utc(2025, 3, 9, 23, 30)); // 00:30 Monday in Madrid
    EXPECT_EQ(c.year, 2025);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 10);
    EXPECT_EQ(c.hour, 0);
    EXPECT_EQ(c.minute, 30);
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(madrid.firstWeekday(), 2);
    EXPECT_EQ(Calendar("UTC", "en_US", 0).firstWeekday(), 1);
}

TEST(Calendar, unknownZoneFallsBackToUtc) {
    const Calendar calendar("Not/AZone", "es_ES", 2);
    EXPECT_EQ(calendar.timeZoneId(), "UTC");
    EXPECT_EQ(calendar.components(utc(2025, 1, 1, 12)).hour, 12);
}

TEST(Calendar, springForwardDayKeepsWallClockAndMovesSkippedTimesForward) {
    const Calendar la("America/Los_Angeles", "en_US", 1);
    // 10:00 PST on 8 March + 1 day = 10:00 PDT on 9 March: 23 hours later.
    const Date before = utc(2025, 3, 8, 18);
    const auto next = la.adding(CalendarComponent::day, 1, before);
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, utc(2025, 3, 9, 17));
    // 1 hour is elapsed time: 1:30 PST + 1 h = 3:30 PDT.
    EXPECT_EQ(la.adding(CalendarComponent::hour, 1, utc(2025, 3, 9, 9, 30)), utc(2025, 3, 9, 10, 30));
    // 2:30 does not exist: it moves forward by the gap, to 3:30 PDT.
    EXPECT_EQ(la.date(2025, 3, 9, 2, 30), utc(2025, 3, 9, 10, 30));
    // The day is 23 hours long.
    const auto day = la.dateInterval(CalendarComponent::day, utc(2025, 3, 9, 20));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->start, utc(2025, 3, 9, 8));
    EXPECT_EQ(day->duration, 23 * 3600);
}

TEST(Calendar, fallBackDayTakesTheEarlierOfARepeatedTime) {
    const Calendar la("America/Los_Angeles", "en_US", 1);
    // 1:30 happens twice on 2 November 2025; the first is 1:30 PDT = 08:30 UTC.
    EXPECT_EQ(la.date(2025, 11, 2, 1, 30), utc(2025, 11, 2, 8, 30));
    // 1 day after 1:30 PDT on 1 November is the first 1:30 of 2 November.
    EXPECT_EQ(la.adding(CalendarComponent::day, 1, utc(2025, 11, 1, 8, 30)), utc(2025, 11, 2, 8, 30));
    // The day is 25 hours long.
    const auto day = la.dateInterval(CalendarComponent::day, utc(2025, 11, 2, 20));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->duration, 25 * 3600);
    // The start of an hour is the floor of local time: the second 1:30 (PST) starts at the second 1:00.
    const auto hour = la.dateInterval(CalendarComponent::hour, utc(2025, 11, 2, 9, 30));
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->start, utc(2025, 11, 2, 9));
}

TEST(Calendar, skippedMidnightStartsTheDayAtOne) {
    const Calendar santiago("America/Santiago", "es_CL", 2);
    // On 8 September 2024 clocks jumped from 00:00 to 01:00 (-04 to -03).
    const Date noon = utc(2024, 9, 8, 15);                    // 12:00 -03
    EXPECT_EQ(santiago.startOfDay(noon), utc(2024, 9, 8, 4)); // 01:00 -03
    EXPECT_EQ(santiago.components(santiago.startOfDay(noon)).hour, 1);
    EXPECT_TRUE(santiago.isDateInSameDay(noon, utc(2024, 9, 8, 4)));
    const auto week = santiago.dateInterval(CalendarComponent::weekOfYear, utc(2024, 9, 10, 15));
    ASSERT_TRUE(week);
    EXPECT_EQ(week->start, utc(2024, 9, 9, 3)); // Monday 9 September 00:00 -03
}

TEST(Calendar, monthAndYearAdditionsCapAtTheMonthEnd) {
    const Calendar utcCalendar("UTC", "es_ES", 2);
    EXPECT_EQ(utcCalendar.adding(CalendarComponent::month, 1, utc(2025, 1, 31, 10)), utc(2025, 2, 28, 10));
    EXPECT_EQ(utcCalendar.adding(CalendarComponent::month, 1, utc(2024, 1, 31, 10)), utc(2024, 2, 29, 10));
    EXPECT_EQ(utcCalendar.adding(CalendarComponent::year, 1, utc(2024, 2, 29, 10)), utc(2025, 2, 28, 10));
    EXPECT_EQ(utcCalendar.adding(CalendarComponent::weekOfYear, -2, utc(2025, 1, 3)), utc(2024, 12, 20));
    EXPECT_EQ(utcCalendar.daysInMonth(utc(2024, 2, 10)), 29);
    EXPECT_EQ(utcCalendar.daysInMonth(utc(2025, 2, 10)), 28);
}

TEST(Calendar, outOfRangeValuesGiveNoDate) {
    const Calendar calendar("UTC", "es_ES", 2);
    EXPECT_FALSE(calendar.adding(CalendarComponent::day, 1LL << 40, utc(2025, 1, 1)));
    EXPECT_FALSE(calendar.adding(CalendarComponent::hour, INT64_MAX, utc(2025, 1, 1)));
    EXPECT_FALSE(calendar.date(1LL << 40, 1, 1));
    EXPECT_FALSE(calendar.components(Date{1e300}).year);
    // Days past the month's end carry into the next month.
    EXPECT_EQ(calendar.date(2025, 2, 31), utc(2025, 3, 3));
}

TEST(Calendar, weekStartsOnTheFirstWeekday) {
    const Date wednesday = utc(2025, 3, 12, 10);
    const auto monday = Calendar("UTC", "es_ES", 2).dateInterval(CalendarComponent::weekOfYear, wednesday);
    const auto sunday = Calendar("UTC", "es_ES", 1).dateInterval(CalendarComponent::weekOfYear, wednesday);
    ASSERT_TRUE(monday && sunday);
    EXPECT_EQ(monday->start, utc(2025, 3, 10));
    EXPECT_EQ(sunday->start, utc(2025, 3, 9));
    EXPECT_EQ(monday->duration, 7 * 86400);
}

TEST(Calendar, copiesAreIndependent) {
    Calendar a("Europe/Madrid", "es_ES", 2);
    Calendar b = a;
    a = Calendar("Asia/Tokyo", "ja_JP", 1);
    EXPECT_EQ(b.timeZoneId(), "Europe/Madrid");
    EXPECT_EQ(b.components(utc(2025, 6, 1, 12)).hour, 14);
    EXPECT_EQ(a.components(utc(2025, 6, 1, 12)).hour, 21);
}

TEST(Calendar, utcOffsetCongruenceSeesHalfHourChangesOnly) {
    struct Case {
        const char* zone;
        Date from;
        Date to;
        double modulus;
        bool expected;
    };
    const Case cases[] = {
        // Whole-hour daylight saving keeps the offset's remainder modulo an hour, not modulo two hours.
        {"Europe/Madrid", utc(2015, 1, 1), utc(2025, 1, 1), 3600, true},
        {"Europe/Madrid", utc(2025, 1, 1), utc(2025, 6, 1), 7200, false},
        {"Europe/Madrid", utc(2025, 4, 1), utc(2025, 10, 1), 7200, true}, // within one summer
        // A fixed half-hour zone, and a half-hour zone with whole-hour daylight saving.
        {"Asia/Kolkata", utc(2000, 1, 1), utc(2025, 1, 1), 3600, true},
        {"Australia/Adelaide", utc(2015, 1, 1), utc(2025, 1, 1), 3600, true},
        // Half-hour daylight saving, and Nepal's move from +5:30 to +5:45 in 1986.
        {"Australia/Lord_Howe", utc(2025, 1, 1), utc(2025, 6, 1), 3600, false},
        {"Australia/Lord_Howe", utc(2025, 5, 1), utc(2025, 8, 1), 3600, true},
        {"Asia/Kathmandu", utc(1985, 1, 1), utc(1987, 1, 1), 3600, false},
        // Local mean time before standard time: Madrid's −0:14:44 until 1901.
        {"Europe/Madrid", utc(1890, 1, 1), utc(1910, 1, 1), 3600, false},
        // Nothing to tell for a reversed span, a zero modulus or a date out of range.
        {"UTC", utc(2025, 1, 2), utc(2025, 1, 1), 3600, false},
        {"UTC", utc(2025, 1, 1), utc(2025, 1, 2), 0, false},
        {"UTC", utc(2025, 1, 1), Date{1e300}, 3600, false},
    };
    for (const Case& c : cases) {
        const Calendar calendar(c.zone, "es_ES", 2);
        EXPECT_EQ(calendar.utcOffsetStaysCongruent(c.from, c.to, c.modulus), c.expected)
            << c.zone << " " << c.from.secondsSinceReference << " modulo " << c.modulus;
    }
}

namespace {

// An ICU calendar set up by the rules the class promises, as an independent reference.
std::unique_ptr<icu::GregorianCalendar> referenceCalendar(const char* zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale("es_ES"), status);
    calendar->setLenient(true);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    return calendar;
}

} // namespace

// Fields and dates agree with ICU's own field arithmetic around every kind of offset change: whole
// and half hours, skipped midnights, southern summers, old local mean times and far-future rules.
TEST(Calendar, componentsAndDatesAgreeWithIcuAroundOffsetChanges) {
    for (const char* zone : {"Europe/Madrid", "America/Santiago", "Australia/Lord_Howe", "America/Sao_Paulo",
                             "Asia/Kolkata", "Pacific/Apia", "UTC"}) {
        SCOPED_TRACE(zone);
        const Calendar calendar(zone, "es_ES", 2);
        auto reference = referenceCalendar(zone);
        // Every 7,919 seconds across 1890...1891, 2011...2013 and 2399: every hour of the day and
        // both sides of changes.
        for (const double from : {-2524521600.0, 1293840000.0, 13569465600.0}) {
            for (double t = from; t < from + 2.0 * 365 * 86400; t += 7919.37) {
                const Date date = Date::fromUnix(t);
                UErrorCode status = U_ZERO_ERROR;
                reference->setTime(date.unixMillis(), status);
                const auto c = calendar.components(date);
                ASSERT_EQ(c.year, reference->get(UCAL_EXTENDED_YEAR, status)) << t;
                ASSERT_EQ(c.month, reference->get(UCAL_MONTH, status) + 1) << t;
                ASSERT_EQ(c.day, reference->get(UCAL_DATE, status)) << t;
                ASSERT_EQ(c.hour, reference->get(UCAL_HOUR_OF_DAY, status)) << t;
                ASSERT_EQ(c.minute, reference->get(UCAL_MINUTE, status)) << t;
                ASSERT_EQ(c.second, reference->get(UCAL_SECOND, status)) << t;
                ASSERT_EQ(c.weekday, reference->get(UCAL_DAY_OF_WEEK, status)) << t;
                // Wall times on the half hour, including skipped and repeated ones, and lenient fields
                // that carry (minute 90, day 0, month 13).
                const auto hour = static_cast<std::int32_t>(*c.hour);
                const auto day = static_cast<std::int32_t>(*c.day);
                for (const auto& [dm, dd, hh, mm] : {std::array<std::int32_t, 4>{0, 0, hour, 30},
                                                     {0, 0, hour, 90},
                                                     {0, -day, 2, 0},
                                                     {12, 0, 0, 0},
                                                     {0, 40, 25, 0}}) {
                    reference->clear();
                    reference->set(static_cast<std::int32_t>(*c.year),
                                   static_cast<std::int32_t>(*c.month - 1 + dm), day + dd, hh, mm, 0);
                    const double expected = reference->getTime(status);
                    ASSERT_TRUE(U_SUCCESS(status));
                    EXPECT_EQ(calendar.date(*c.year, *c.month + dm, *c.day + dd, hh, mm),
                              Date::fromUnixMillis(expected))
                        << t << " " << dm << " " << dd << " " << hh << ":" << mm;
                }
            }
        }
    }
}

// The start of a minute or hour of a date with a fraction of a second is a whole second, exactly, and
// the fields of the date name the same minute: the fraction never carries a date into the next second
// or leaves its start a hair early. Zones with whole-hour, half-hour and odd-second (local mean time)
// offsets, dates on both sides of 2001 and of 1970.
TEST(Calendar, theStartOfAMinuteOfAFractionalDateIsExact) {
    struct Case {
        const char* zone;
        double date;  // seconds since 2001
        double start; // of its minute
    };
    const std::vector<Case> cases{
        // "2026-12-15T00:00:59.005+01:00": 00:00 in Madrid, 23:00 UTC the day before.
        {"Europe/Madrid", 818982059.005, 818982000.0},
        {"Europe/Madrid", 818982000.0000001, 818982000.0},
        {"Europe/Madrid", 818981999.9999999, 818981940.0},
        {"UTC", 0.5, 0.0},
        {"UTC", 59.999, 0.0},
        {"UTC", -0.5, -60.0},
        {"UTC", -59.999, -60.0},
        {"UTC", -60.25, -120.0},
        {"UTC", -1e-9, -60.0},
        // 1969-12-31T23:59:59.75Z, before the Unix epoch.
        {"UTC", -978307200.25, -978307260.0},
        {"Asia/Kolkata", 818982059.005, 818982000.0},
        // 1850-06-01T12:34:56.75Z: 12:20:12.75 in Madrid's local mean time (-0:14:44), whose minute
        // starts at 12:34:44 UTC.
        {"Europe/Madrid", -4752041103.25, -4752041116.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.date));
        const Calendar calendar(c.zone, "es_ES", 2);
        const auto minute = calendar.dateInterval(CalendarComponent::minute, Date{c.date});
        ASSERT_TRUE(minute);
        EXPECT_EQ(minute->start.secondsSinceReference, c.start);
        EXPECT_EQ(minute->duration, 60.0);
        const auto fields = calendar.components(Date{c.date});
        const auto startFields = calendar.components(minute->start);
        EXPECT_EQ(startFields.minute, fields.minute);
        EXPECT_EQ(startFields.hour, fields.hour);
        EXPECT_EQ(startFields.day, fields.day);
        EXPECT_EQ(startFields.second, 0);
    }
    // Every fraction of a run of seconds: the minute holds the date and starts on a whole second.
    const Calendar kolkata("Asia/Kolkata", "es_ES", 2);
    for (const double base : {818982000.0, -978307260.0, 123.0, -7200.0}) {
        for (const double fraction : {1e-7, 0.005, 0.25, 0.5, 0.995, 0.9999999}) {
            for (int second = 0; second < 120; second += 7) {
                const Date date{base + second + fraction};
                const auto minute = kolkata.dateInterval(CalendarComponent::minute, date);
                const auto hour = kolkata.dateInterval(CalendarComponent::hour, date);
                ASSERT_TRUE(minute && hour);
                EXPECT_LE(minute->start, date) << date.secondsSinceReference;
                EXPECT_LT(date, minute->end()) << date.secondsSinceReference;
                EXPECT_EQ(std::floor(minute->start.secondsSinceReference),
                          minute->start.secondsSinceReference);
                EXPECT_EQ(kolkata.components(minute->start).second, 0) << date.secondsSinceReference;
                EXPECT_EQ(kolkata.components(minute->start).minute, kolkata.components(date).minute)
                    << date.secondsSinceReference;
                EXPECT_LE(hour->start, date);
                EXPECT_EQ(kolkata.components(hour->start).minute, 0);
            }
        }
    }
}
