/*
 * Checks how a RepeatRule finds its next occurrence strictly after an instant, and how it is
 * built, clamped, encoded and decoded. Worked cases fix the expected dates by hand, and a slow
 * walk over single days then serves as an independent reference for the search. Instants are given
 * in UTC while rules hold local clock times, so the calendar's zone and first weekday both affect
 * the result. Weekdays run from 1 for Sunday to 7 for Saturday. A period holding the starting
 * instant is candidate 0, and the interval counts from there, not from a stored start date.
 */
#include "core/foundation/civildate.h"
#include "core/models/repeatrule.h"
#include "support/civildate.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

using namespace brisvel::core;
using brisvel::test::utcDate;
using F = RepeatRule::Frequency;

namespace {

// The trailing arguments are neutral monthly and yearly settings: day 1, not the last day, no
// ordinal, weekday 1, month 1.
RepeatRule rule(F frequency, std::int64_t interval, std::int64_t hour, std::int64_t minute,
                std::set<std::int64_t> weekdays = {}) {
    return RepeatRule(frequency, interval, hour, minute, std::move(weekdays), 1, false, 0, 1, 1);
}

// An ordinal of 0 leaves the choice to the day or the last-day flag; any other ordinal overrides
// both, counting from the month's end when negative.
RepeatRule monthly(std::int64_t interval, std::int64_t hour, std::int64_t day, bool last,
                   std::int64_t ordinal, std::int64_t weekday) {
    return RepeatRule(F::monthly, interval, hour, 0, {}, day, last, ordinal, weekday, 1);
}

// A day beyond the month's length is kept in the rule and capped only when a date is computed.
RepeatRule yearly(std::int64_t month, std::int64_t day) {
    return RepeatRule(F::yearly, 1, 9, 0, {}, day, false, 0, 1, month);
}

struct Case {
    const char* name;
    RepeatRule rule;
    Date after;
    Date expected;
};

} // namespace

TEST(RepeatRule, nextOccurrenceWorkedCases) {
    // Two traces. Weekly step 2 from Tuesday 11 March at 10:00: Monday 10 has passed, so the
    // search jumps two weeks to Monday 24, not to Monday 17. Monthly step 3 from 20 January: the
    // 15th has passed, so candidate 1 is 15 April.
    const Case cases[] = {
        {"daily equal to after is not later", rule(F::daily, 1, 9, 0), utcDate(2025, 3, 10, 9),
         utcDate(2025, 3, 11, 9)},
        {"daily day of after is candidate 0", rule(F::daily, 2, 9, 0), utcDate(2025, 3, 10, 8),
         utcDate(2025, 3, 10, 9)},
        {"daily step 2 skips a day", rule(F::daily, 2, 9, 0), utcDate(2025, 3, 10, 10),
         utcDate(2025, 3, 12, 9)},
        {"hourly at the minute", rule(F::hourly, 1, 0, 15), utcDate(2025, 3, 10, 10, 15),
         utcDate(2025, 3, 10, 11, 15)},
        {"hourly step 3", rule(F::hourly, 3, 0, 0), utcDate(2025, 3, 10, 10, 30), utcDate(2025, 3, 10, 13)},
        {"weekly Monday and Wednesday", rule(F::weekly, 1, 8, 0, {2, 4}), utcDate(2025, 3, 12, 10),
         utcDate(2025, 3, 17, 8)},
        {"weekly step 2 anchored at the week of after", rule(F::weekly, 2, 9, 0, {2}),
         utcDate(2025, 3, 11, 10), utcDate(2025, 3, 24, 9)},
        {"weekly empty set uses the weekday of after", rule(F::weekly, 1, 9, 0), utcDate(2025, 3, 13, 10),
         utcDate(2025, 3, 20, 9)},
        {"monthly day 31 caps at month end", monthly(1, 9, 31, false, 0, 1), utcDate(2025, 4, 5),
         utcDate(2025, 4, 30, 9)},
        {"monthly last day", monthly(1, 9, 1, true, 0, 1), utcDate(2025, 2, 28, 10), utcDate(2025, 3, 31, 9)},
        {"monthly last Friday", monthly(1, 9, 1, false, -1, 6), utcDate(2025, 3, 1), utcDate(2025, 3, 28, 9)},
        {"monthly first Monday", monthly(1, 9, 1, false, 1, 2), utcDate(2025, 3, 3, 10),
         utcDate(2025, 4, 7, 9)},
        {"monthly ordinal wins over last day", monthly(1, 9, 1, true, 3, 4), utcDate(2025, 3, 1),
         utcDate(2025, 3, 19, 9)},
        {"monthly step 3", monthly(3, 9, 15, false, 0, 1), utcDate(2025, 1, 20), utcDate(2025, 4, 15, 9)},
        {"yearly 29 February in a common year", yearly(2, 29), utcDate(2025, 3, 1), utcDate(2026, 2, 28, 9)},
        {"yearly 29 February in a leap year", yearly(2, 29), utcDate(2024, 1, 10), utcDate(2024, 2, 29, 9)},
    };
    // These expected dates hold for either first weekday, so the table runs under both. The next
    // test has a case where it matters.
    for (const Calendar& calendar : {Calendar("UTC", "es_ES", 2), Calendar("UTC", "en_US", 1)}) {
        for (const auto& c : cases) {
            EXPECT_EQ(c.rule.nextOccurrence(c.after, calendar), c.expected)
                << c.name << " (first weekday " << calendar.firstWeekday() << ")";
        }
    }
}

TEST(RepeatRule, weeklyTriesDaysInTheCalendarsWeekOrder) {
    // Sunday and Monday, after Saturday 15 March 2025: a Monday-first week ends on Sunday 16, a
    // Sunday-first week starts on it; both find Sunday 16 first.
    const auto sundayMonday = rule(F::weekly, 1, 9, 0, {1, 2});
    const Date saturday = utcDate(2025, 3, 15, 10);
    EXPECT_EQ(sundayMonday.nextOccurrence(saturday, Calendar("UTC", "es_ES", 2)), utcDate(2025, 3, 16, 9));
    EXPECT_EQ(sundayMonday.nextOccurrence(saturday, Calendar("UTC", "en_US", 1)), utcDate(2025, 3, 16, 9));
    // With step 2 the window differs: from Sunday 16 at 10:00 a Monday-first week holds only Sunday 16,
    // so the next candidates are two weeks on (Monday 24); a Sunday-first week holds Monday 17.
    const auto everyOther = rule(F::weekly, 2, 9, 0, {1, 2});
    // An hour past the rule's 9:00, so that Sunday's own occurrence is already spent.
    const Date sundayLate = utcDate(2025, 3, 16, 10);
    EXPECT_EQ(everyOther.nextOccurrence(sundayLate, Calendar("UTC", "es_ES", 2)), utcDate(2025, 3, 24, 9));
    EXPECT_EQ(everyOther.nextOccurrence(sundayLate, Calendar("UTC", "en_US", 1)), utcDate(2025, 3, 17, 9));
}

// Expected values are UTC instants, which makes a change of offset visible. In the hourly case
// 8:45 UTC is 1:45 PDT, and the result, 9:30 UTC, is 1:30 PST: the same clock hour on its second
// pass.
TEST(RepeatRule, occurrencesKeepTheWallClockAcrossDaylightSaving) {
    const Calendar la("America/Los_Angeles", "en_US", 1);
    // 9:00 PST on 8 March is 17:00 UTC; 9:00 PDT on 9 March is 16:00 UTC.
    const auto daily = rule(F::daily, 1, 9, 0);
    // The previous occurrence was at 17:00 UTC on the 8th, so these two are 23 hours apart. Adding
    // 86400 seconds would have given 10:00 PDT.
    EXPECT_EQ(daily.nextOccurrence(utcDate(2025, 3, 8, 18), la), utcDate(2025, 3, 9, 16));
    // A time skipped by the change moves forward: 2:30 on 9 March is 3:30 PDT.
    EXPECT_EQ(rule(F::daily, 1, 2, 30).nextOccurrence(utcDate(2025, 3, 8, 18), la),
              utcDate(2025, 3, 9, 10, 30));
    // A repeated time takes the first instant: 1:30 PDT on 2 November.
    EXPECT_EQ(rule(F::daily, 1, 1, 30).nextOccurrence(utcDate(2025, 11, 1, 18), la),
              utcDate(2025, 11, 2, 8, 30));
    // Hourly steps are plain seconds from the start of the local hour.
    EXPECT_EQ(rule(F::hourly, 1, 0, 30).nextOccurrence(utcDate(2025, 11, 2, 8, 45), la),
              utcDate(2025, 11, 2, 9, 30));
    // Santiago skipped midnight on 8 September 2024: a daily 0:00 occurrence that day is at 1:00.
    const Calendar santiago("America/Santiago", "es_CL", 2);
    // With midnight skipped, the day starts at 1:00 at an offset of three hours, which is 4:00
    // UTC.
    EXPECT_EQ(rule(F::daily, 1, 0, 0).nextOccurrence(utcDate(2024, 9, 7, 12), santiago),
              utcDate(2024, 9, 8, 4));
}

TEST(RepeatRule, overflowingIntervalsGiveOnlyBuildableCandidates) {
    const Calendar calendar("UTC", "es_ES", 2);
    const Date after = utcDate(2025, 3, 10, 10, 30);
    // Which rules still have a date is left open here; what must hold is that overflow never wraps
    // round to one at or before the starting instant.
    for (const auto frequency : RepeatRule::allFrequencies) {
        const auto huge = RepeatRule(frequency, INT64_MAX, 9, 0, {}, 1, false, 0, 1, 1);
        const auto next = huge.nextOccurrence(after, calendar);
        if (next) {
            EXPECT_GT(*next, after);
        }
    }
    // Candidate 0 of an hourly rule needs no multiplication.
    EXPECT_EQ(RepeatRule(F::hourly, INT64_MAX, 0, 45, {}, 1, false, 0, 1, 1).nextOccurrence(after, calendar),
              utcDate(2025, 3, 10, 10, 45));
    // Candidate 0, 9:00 on the same day, has passed, and the next one lies INT64_MAX days on,
    // which no date can hold. The result is empty, not an error.
    EXPECT_FALSE(
        RepeatRule(F::daily, INT64_MAX, 9, 0, {}, 1, false, 0, 1, 1).nextOccurrence(after, calendar));
    // Here the interval is ordinary and the starting instant itself is beyond the calendar's
    // reach.
    EXPECT_FALSE(rule(F::daily, 1, 9, 0).nextOccurrence(Date{1e300}, calendar));
}

TEST(RepeatRule, nextOccurrencesListsStrictlyIncreasingDates) {
    const Calendar calendar("Europe/Madrid", "es_ES", 2);
    const auto weekly = rule(F::weekly, 1, 8, 0, {2, 4, 6});
    // A count of zero or less asks for nothing and gives an empty list.
    EXPECT_TRUE(weekly.nextOccurrences(utcDate(2025, 3, 10), 0, calendar).empty());
    EXPECT_TRUE(weekly.nextOccurrences(utcDate(2025, 3, 10), -3, calendar).empty());
    // Noon UTC is 13:00 in Madrid, so Monday's 8:00 has passed and the list starts on Wednesday.
    // Friday, Monday and Wednesday follow.
    const auto dates = weekly.nextOccurrences(utcDate(2025, 3, 10, 12), 4, calendar);
    ASSERT_EQ(dates.size(), 4u);
    for (std::size_t i = 1; i < dates.size(); ++i) {
        EXPECT_LT(dates[i - 1], dates[i]);
    }
    EXPECT_EQ(dates[0], utcDate(2025, 3, 12, 7)); // Wednesday 8:00 CET
}

TEST(RepeatRule, monthHelpers) {
    const Calendar calendar("UTC", "es_ES", 2);
    EXPECT_EQ(RepeatRule::daysInMonth(2024, 2, calendar), 29);
    EXPECT_EQ(RepeatRule::daysInMonth(2025, 2, calendar), 28);
    EXPECT_EQ(RepeatRule::daysInMonth(2025, 12, calendar), 31);
    // The fallback is the shortest month length, although January has 31 days, so a day capped by
    // it exists in every month.
    EXPECT_EQ(RepeatRule::daysInMonth(1LL << 40, 1, calendar), 28); // the calendar cannot tell
    // The ordinal is (day - 1) / 7 + 1, so 7 gives 1 and 8 gives 2. Days 29 to 31 would give 5,
    // which not every month has, and are reported as -1, the last. Day 28 stays the fourth even
    // though it is also the last Friday of this month.
    const std::pair<int, std::int64_t> positions[] = {{7, 1}, {8, 2}, {28, 4}, {29, -1}, {31, -1}, {1, 1}};
    for (const auto& [day, ordinal] : positions) {
        EXPECT_EQ(RepeatRule::ordinalPosition(utcDate(2025, 3, day, 12), calendar).ordinal, ordinal) << day;
    }
    EXPECT_EQ(RepeatRule::ordinalPosition(utcDate(2025, 3, 7, 12), calendar).weekday, 6); // a Friday
}

TEST(RepeatRule, ruleSeededFromADate) {
    const Calendar madrid("Europe/Madrid", "es_ES", 2);
    // The date is read in the calendar's zone, so 16:45 UTC seeds 18:45. An interval of 0 is
    // raised to 1.
    const RepeatRule seeded(F::monthly, 0, utcDate(2025, 7, 24, 16, 45), madrid); // Thursday 18:45 CEST
    EXPECT_EQ(seeded.interval, 1);
    EXPECT_EQ(seeded.hour, 18);
    EXPECT_EQ(seeded.minute, 45);
    // Weekday, day and month are all seeded whatever the frequency, so that changing it later
    // finds sensible values.
    EXPECT_EQ(seeded.weekdays, (std::set<std::int64_t>{5}));
    EXPECT_EQ(seeded.dayOfMonth, 24);
    EXPECT_EQ(seeded.month, 7);
    EXPECT_FALSE(seeded.lastDayOfMonth);
    // The ordinal pair is not seeded: it stays at 0 and 1, although the date is a Thursday,
    // weekday 5.
    EXPECT_EQ(seeded.weekdayOrdinal, 0);
    EXPECT_EQ(seeded.ordinalWeekday, 1);
}

TEST(RepeatRule, decodingDefaultsAndClamps) {
    // The frequency is the one required key. Without the others the rule runs at 9:00 with
    // interval 1.
    const auto only = RepeatRule::fromJson(json::Json::parse(R"({"frequency":"daily"})"));
    EXPECT_EQ(only, RepeatRule(F::daily, 1, 9, 0, {}, 1, false, 0, 1, 1));
    // Out-of-range numbers are repaired, not rejected, in three ways. Hour, minute, day and month
    // move to the nearest limit: 30 becomes 23 and -4 becomes 0. Weekdays outside 1 to 7 are
    // dropped and repeats merge, leaving {1, 7}. The ordinal 5 and its weekday 9 fall back to
    // their defaults, 0 and 1, since the nearest limit would name a different day.
    const auto clamped = RepeatRule::fromJson(json::Json::parse(
        R"({"frequency":"weekly","interval":0,"hour":30,"minute":-4,"weekdays":[0,1,8,7,7],"dayOfMonth":40,
            "lastDayOfMonth":true,"weekdayOrdinal":5,"ordinalWeekday":9,"month":13})"));
    EXPECT_EQ(clamped.interval, 1);
    EXPECT_EQ(clamped.hour, 23);
    EXPECT_EQ(clamped.minute, 0);
    EXPECT_EQ(clamped.weekdays, (std::set<std::int64_t>{1, 7}));
    EXPECT_EQ(clamped.dayOfMonth, 31);
    EXPECT_TRUE(clamped.lastDayOfMonth);
    EXPECT_EQ(clamped.weekdayOrdinal, 0);
    EXPECT_EQ(clamped.ordinalWeekday, 1);
    EXPECT_EQ(clamped.month, 12);
    EXPECT_EQ(
        RepeatRule::fromJson(json::Json::parse(R"({"frequency":"monthly","hour":-5,"weekdayOrdinal":-4})"))
            .hour,
        0);
    // A negative ordinal down to at least -3 is valid and must survive the repair.
    EXPECT_EQ(RepeatRule::fromJson(json::Json::parse(R"({"frequency":"monthly","weekdayOrdinal":-3})"))
                  .weekdayOrdinal,
              -3);
    // Null counts as a missing key, so the default hour applies.
    EXPECT_EQ(RepeatRule::fromJson(json::Json::parse(R"({"frequency":"daily","hour":null})")).hour, 9);
}

TEST(RepeatRule, decodingFailures) {
    // Wrong types are errors even where a wrong number would be repaired: a fraction is not an
    // interval, 1 is not a boolean, and "9" is not an hour. One bad weekday fails the whole rule.
    for (const char* bad :
         {R"({"frequency":"biweekly"})", R"({})", R"({"frequency":null})", R"({"frequency":1})",
          R"({"frequency":"daily","hour":"9"})", R"({"frequency":"daily","interval":1.5})",
          R"({"frequency":"daily","lastDayOfMonth":1})", R"({"frequency":"daily","weekdays":2})",
          R"({"frequency":"daily","weekdays":[2,"3"]})", R"([])"}) {
        EXPECT_THROW((void)RepeatRule::fromJson(json::Json::parse(bad), "repeatRule"), json::DecodeError)
            << bad;
    }
    try {
        (void)RepeatRule::fromJson(json::Json::parse(R"({"frequency":"daily","weekdays":[2,"3"]})"),
                                   "[4].repeatRule");
    } catch (const json::DecodeError& error) {
        // The path passed in is a prefix that the decoder extends, so an error inside a rule can
        // be traced to its place in the outer array.
        EXPECT_EQ(error.path(), "[4].repeatRule.weekdays[1]");
    }
}

TEST(RepeatRule, encodingWritesAllKeysInFieldOrderAndRoundTrips) {
    // The weekdays are given out of order on purpose: the set sorts them, so the text is the same
    // for equal rules.
    const RepeatRule original(F::weekly, 2, 8, 30, {6, 2, 4}, 15, false, -1, 6, 3);
    EXPECT_EQ(json::write(original.toJson()),
              R"({"frequency":"weekly","interval":2,"hour":8,"minute":30,"weekdays":[2,4,6],"dayOfMonth":15,)"
              R"("lastDayOfMonth":false,"weekdayOrdinal":-1,"ordinalWeekday":6,"month":3})");
    const auto decoded = RepeatRule::fromJson(json::Json::parse(json::write(original.toJson())));
    EXPECT_EQ(decoded, original);
    // Equal rules must hash alike, or unordered containers would fail to find them.
    EXPECT_EQ(std::hash<RepeatRule>{}(decoded), std::hash<RepeatRule>{}(original));
    EXPECT_NE(decoded, RepeatRule(F::weekly, 2, 8, 30, {2, 4}, 15, false, -1, 6, 3));
}

namespace {

// Whether a rule of interval 1 falls on the day, written out day by day as a reference.
bool fallsOn(const RepeatRule& r, const CivilDate& day, std::int64_t weekday, std::int64_t monthLength,
             std::int64_t afterWeekday) {
    // The interval is not looked at, so this reference is valid only for rules that repeat in each
    // period.
    switch (r.frequency) {
    case F::hourly:
        // Hourly rules have no day to match and are not among the walked rules.
        return false;
    case F::daily:
        return true;
    case F::weekly:
        return r.weekdays.empty() ? weekday == afterWeekday : r.weekdays.contains(weekday);
    case F::monthly:
        if (r.weekdayOrdinal > 0) {
            // Days 1 to 7 hold the first of each weekday, 8 to 14 the second, and so on: day 22
            // gives 21 / 7 + 1 = 4.
            return weekday == r.ordinalWeekday && (day.day - 1) / 7 + 1 == r.weekdayOrdinal;
        }
        if (r.weekdayOrdinal < 0) {
            // The same count from the month's end. In a month of 31 days, 25 to 31 give 1 and 11
            // to 17 give 3, which matches an ordinal of -3.
            return weekday == r.ordinalWeekday && (monthLength - day.day) / 7 + 1 == -r.weekdayOrdinal;
        }
        // Capping gives short months an occurrence too: day 31 falls on 30 April.
        return day.day == (r.lastDayOfMonth ? monthLength : std::min(r.dayOfMonth, monthLength));
    case F::yearly:
        return day.month == r.month && day.day == std::min(r.dayOfMonth, monthLength);
    }
    return false;
}

// Checks each rule's next occurrence, from instants spread over three years from `fromUnix`, against a
// walk over every day.
void expectNextOccurrencesMatchADayByDayWalk(const std::vector<RepeatRule>& rules,
                                             std::initializer_list<const char*> zones, double fromUnix) {
    for (const char* zone : zones) {
        SCOPED_TRACE(zone);
        for (const int firstWeekday : {1, 2}) {
            const Calendar calendar(zone, "es_ES", firstWeekday);
            for (std::size_t r = 0; r < rules.size(); ++r) {
                // The step is deliberately not a whole number of days. It moves the time of day on
                // by about 18 hours, so the samples fall before and after the rules' clock times.
                for (double t = fromUnix; t < fromUnix + 3 * 365 * 86400.0; t += 86400.0 * 9.71 + 3613.0) {
                    const Date after = Date::fromUnix(t);
                    const auto c = calendar.components(after);
                    const std::int64_t today = daysFromCivil(*c.year, *c.month, *c.day);
                    std::optional<Date> expected;
                    // Starting a day early is harmless, because dates not later than the instant
                    // are rejected below. 800 days is ample for a yearly rule, the longest gap
                    // here.
                    for (std::int64_t d = today - 1; d < today + 800 && !expected; ++d) {
                        const CivilDate day = civilFromDays(d);
                        // In December the month after is 13, so this value is not used then; 31 is
                        // passed instead.
                        const std::int64_t length =
                            daysFromCivil(day.year, day.month + 1, 1) - daysFromCivil(day.year, day.month, 1);
                        // Day 0, 1 January 1970, gives 11 % 7 + 1 = 5, a Thursday. The remainder
                        // of a negative day number is negative, and adding 11 before the second
                        // remainder keeps it in range: day -1 gives 4.
                        const std::int64_t weekday = (d % 7 + 11) % 7 + 1;
                        if (!fallsOn(rules[r], day, weekday, day.month == 12 ? 31 : length, *c.weekday)) {
                            continue;
                        }
                        // The calendar settles skipped and repeated clock times, so the walk
                        // checks the search for the day and not the handling of such times.
                        const auto date =
                            calendar.date(day.year, day.month, day.day, rules[r].hour, rules[r].minute);
                        if (date && *date > after) {
                            expected = date;
                        }
                    }
                    // Fatal, so the first mismatch ends the walk for the remaining rules and zones
                    // instead of repeating itself many times over.
                    ASSERT_EQ(rules[r].nextOccurrence(after, calendar), expected)
                        << "rule " << r << " at " << t;
                }
            }
        }
    }
}

// All have interval 1, as the reference requires. Times at or near midnight and at 2:00 or 2:30
// are there to meet clock changes. The rule number in a failure message is the position in this
// list, counted from 0.
const std::vector<RepeatRule>& walkedRules() {
    static const std::vector<RepeatRule> rules{rule(F::daily, 1, 2, 30),
                                               rule(F::daily, 1, 0, 0),
                                               rule(F::weekly, 1, 8, 0, {2, 4, 6}),
                                               rule(F::weekly, 1, 0, 15, {1}),
                                               rule(F::weekly, 1, 23, 59),
                                               monthly(1, 2, 31, false, 0, 1),
                                               monthly(1, 0, 1, true, 0, 1),
                                               monthly(1, 9, 1, false, -1, 6),
                                               monthly(1, 9, 1, false, 4, 2),
                                               monthly(1, 2, 1, false, -3, 1),
                                               yearly(2, 29),
                                               yearly(3, 30)};
    return rules;
}

} // namespace

// The windowed search finds the same occurrence as a walk over every day, across daylight-saving
// changes (skipped and repeated hours, a skipped midnight, a half-hour change) and month ends.
TEST(RepeatRule, nextOccurrenceMatchesADayByDayWalk) {
    // The walk starts on 1 January 2024, so it spans a leap year and two common ones, and the 29
    // February rule is met both as written and capped to the 28th.
    expectNextOccurrencesMatchADayByDayWalk(
        walkedRules(), {"Europe/Madrid", "America/Santiago", "Australia/Lord_Howe", "UTC"}, 1704067200.0);
}

// Before the years counted in whole days the search goes through the calendar's own arithmetic, one
// search per frequency; it finds the same occurrences (from 1650, in a zone on local mean time).
TEST(RepeatRule, nextOccurrenceThroughTheCalendarMatchesADayByDayWalk) {
    // Day numbers are negative throughout this range, and 1652 supplies the leap year.
    expectNextOccurrencesMatchADayByDayWalk(walkedRules(), {"Europe/Madrid", "UTC"}, -10098172800.0);
}
