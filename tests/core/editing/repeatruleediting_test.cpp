/*
 * Checks the editing of an optional repeat rule as a form would do it: choosing a frequency,
 * stepping the interval, setting the time, picking month days or weekdays, and previewing the next
 * dates. The functions keep no draft of their own; they change the rule or selection passed in, or
 * compute a label or value from it. An empty optional stands for no repetition. A due date and a
 * calendar supply the starting values when a rule is built or switched to another monthly form.
 */
#include "core/editing/repeatruleediting.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Editing = RepeatRuleEditing;
using F = RepeatRule::Frequency;

namespace repeatruleediting_test {

namespace {

// The last argument is the first day of the week. Weekdays are numbered from 1 for Sunday, so 2 is
// Monday.
const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

Date at(int y, int m, int d, int h, int min = 0) {
    return *kMadrid.date(y, m, d, h, min);
}

} // namespace

TEST(RepeatRuleEditing, choosingAFrequencyBuildsOrKeepsTheRule) {
    const Date tuesday = at(2025, 12, 16, 8, 15);
    std::optional<RepeatRule> rule;
    EXPECT_EQ(Editing::choice(rule), std::nullopt);
    // With no rule yet, one is built from the due date: interval 1, its weekday (3 is Tuesday) and
    // its time, 8:15.
    Editing::choose(rule, F::weekly, tuesday, kMadrid);
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->interval, 1);
    EXPECT_EQ(rule->weekdays, (std::set<std::int64_t>{3}));
    EXPECT_EQ(rule->hour, 8);
    EXPECT_EQ(rule->minute, 15);
    EXPECT_EQ(Editing::stepperLabel(*rule), "Cada 1 semana");

    rule->interval = 3;
    // Changing the frequency of an existing rule keeps the interval of 3; only a rule built from
    // nothing starts at 1.
    Editing::choose(rule, F::monthly, tuesday, kMadrid);
    EXPECT_EQ(rule->frequency, F::monthly);
    EXPECT_EQ(rule->interval, 3);
    EXPECT_EQ(rule->hour, 8);
    EXPECT_EQ(Editing::stepperLabel(*rule), "Cada 3 meses");

    // Choosing no frequency removes the rule together with its interval, so the next choice starts
    // at 1 again and not at 3.
    Editing::choose(rule, std::nullopt, tuesday, kMadrid);
    EXPECT_FALSE(rule.has_value());
    Editing::choose(rule, F::monthly, tuesday, kMadrid);
    EXPECT_EQ(rule->interval, 1);
    EXPECT_EQ(rule->dayOfMonth, 16);
}

TEST(RepeatRuleEditing, theStepperStaysWithinOneToNinetyNine) {
    EXPECT_EQ(Editing::steppedInterval(1, -1), 1);
    EXPECT_FALSE(Editing::canStep(1, -1));
    EXPECT_EQ(Editing::steppedInterval(98, 1), 99);
    EXPECT_FALSE(Editing::canStep(99, 1));
    // A stored interval above 99 is shown as it is and steps down to 99.
    EXPECT_FALSE(Editing::canStep(150, 1));
    // From 150, one step down gives 149, which is cut to 99. A step up would be cut to 99 as well
    // and so lower the value, which is why it is refused.
    EXPECT_TRUE(Editing::canStep(150, -1));
    EXPECT_EQ(Editing::steppedInterval(150, -1), 99);
}

TEST(RepeatRuleEditing, timeFieldReadsTheRuleAndWritesOnlyIntoOne) {
    const Date due = at(2025, 12, 16, 8, 15);
    std::optional<RepeatRule> none;
    EXPECT_EQ(Editing::timeDate(none, due, kMadrid), due);
    // Setting a time must not create a rule as a side effect, or the reminder would start
    // repeating.
    Editing::setTime(none, TimeOfDay{20, 30});
    EXPECT_FALSE(none.has_value());
    std::optional<RepeatRule> rule = RepeatRule(F::daily, 1, due, kMadrid);
    Editing::setTime(rule, TimeOfDay{20, 30});
    EXPECT_EQ(rule->hour, 20);
    EXPECT_EQ(rule->minute, 30);
    // The day comes from the due date and the time from the rule, so 8:15 on the 16th becomes
    // 20:30 on the 16th.
    EXPECT_EQ(Editing::timeDate(rule, due, kMadrid), at(2025, 12, 16, 20, 30));
    EXPECT_EQ(Editing::minuteLabel(5), ":05");
}

TEST(RepeatRuleEditing, monthlyFieldsSwitchBetweenDayAndWeekday) {
    RepeatRule rule(F::monthly, 1, at(2025, 12, 10, 9), kMadrid);
    EXPECT_FALSE(Editing::usesOrdinalWeekday(rule));
    // The 10th of December 2025 is the second Wednesday.
    Editing::setUsesOrdinalWeekday(rule, true, at(2025, 12, 10, 9), kMadrid);
    EXPECT_EQ(rule.weekdayOrdinal, 2);
    EXPECT_EQ(rule.ordinalWeekday, 4);
    // Switching back resets the ordinal to 0, the value that marks the plain day-of-month form,
    // and takes the day from the date.
    Editing::setUsesOrdinalWeekday(rule, false, at(2025, 12, 10, 9), kMadrid);
    EXPECT_EQ(rule.weekdayOrdinal, 0);
    EXPECT_EQ(rule.dayOfMonth, 10);
    // The 30th counts from the end.
    Editing::setUsesOrdinalWeekday(rule, true, at(2025, 12, 30, 9), kMadrid);
    // 30 December 2025 is the fifth Tuesday. Many months have no fifth one, so it is stored as -1,
    // the last.
    EXPECT_EQ(rule.weekdayOrdinal, -1);
    EXPECT_TRUE(RepeatRule::fromEndExplanation(rule.weekdayOrdinal, rule.ordinalWeekday).has_value());

    // Day 0 stands for the last day of the month: it sets the flag and puts dayOfMonth at 31, and
    // the selection reads back as 0. Choosing a real day clears the flag.
    Editing::setMonthlyDay(rule, 0);
    EXPECT_TRUE(rule.lastDayOfMonth);
    EXPECT_EQ(rule.dayOfMonth, 31);
    EXPECT_EQ(Editing::monthlyDaySelection(rule), 0);
    Editing::setMonthlyDay(rule, 15);
    EXPECT_FALSE(rule.lastDayOfMonth);
    EXPECT_EQ(Editing::monthlyDaySelection(rule), 15);
    const auto options = Editing::monthlyDayOptions();
    // 31 days plus the last-day entry, which has key 0 but stands at the end.
    ASSERT_EQ(options.size(), 32U);
    EXPECT_EQ(options.front().second, "Día 1");
    EXPECT_EQ(options.back(), (std::pair<std::int64_t, std::string>{0, "Último día"}));
    EXPECT_EQ(Editing::ordinalOptions()[4].second, "El último (4.º o 5.º)");
}

TEST(RepeatRuleEditing, weekdaysFollowTheCalendarAndKeepOneSelected) {
    // The columns start at the calendar's first weekday and wrap around, so Sunday (1) comes last
    // here and first in the American calendar.
    EXPECT_EQ(Editing::weekdayColumns(kMadrid), (std::vector<std::int64_t>{2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(Editing::weekdayColumns(Calendar("America/New_York", "en_US", 1)).front(), 1);
    // Wednesday is X in Spanish, since M is used for Tuesday.
    EXPECT_EQ(Editing::weekdayLetter(4), "X");
    std::set<std::int64_t> selection;
    EXPECT_TRUE(Editing::toggleWeekday(selection, 2));
    // The result tells whether the selection changed. A weekly rule needs at least one day, so 2
    // can be removed only after 6 has been added.
    EXPECT_FALSE(Editing::toggleWeekday(selection, 2)); // the last one stays
    EXPECT_EQ(selection, (std::set<std::int64_t>{2}));
    EXPECT_TRUE(Editing::toggleWeekday(selection, 6));
    EXPECT_TRUE(Editing::toggleWeekday(selection, 2));
    EXPECT_EQ(selection, (std::set<std::int64_t>{6}));
}

TEST(RepeatRuleEditing, yearlyDaysAndUpcomingDates) {
    // No year is passed, so February offers 29 days to allow for leap years.
    EXPECT_EQ(Editing::yearlyDayCount(2, kMadrid), 29);
    EXPECT_EQ(Editing::yearlyDayCount(4, kMadrid), 30);
    EXPECT_EQ(Editing::capitalized("miércoles"), "Miércoles");
    const Date due = at(2025, 12, 16, 8, 15);
    const RepeatRule daily(F::daily, 1, due, kMadrid);
    // The due date itself is left out: the four dates run from the 17th to the 20th.
    const auto dates = Editing::upcomingDates(daily, due, kMadrid);
    ASSERT_EQ(dates.size(), 4U);
    EXPECT_EQ(dates.front(), at(2025, 12, 17, 8, 15));
    EXPECT_EQ(dates.back(), at(2025, 12, 20, 8, 15));
}

} // namespace repeatruleediting_test
