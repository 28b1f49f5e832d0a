/*
 * Exercises how a reminder's dates move: which alarms ring, when a missed one re-arms, and what
 * completing, rolling forward or aligning does to the due date. Most tests build an open reminder
 * with a fixed due time, run one operation with an explicit current time and calendar, and compare
 * whole dates or whole reminders, so no result depends on the machine's clock or zone. The last
 * two tests check the fast search for an occurrence past a limit against a plain step-by-step
 * walk, over seeded pseudo-random rules in many zones and over chosen awkward spans. Both searches
 * must agree even where the step budget runs out, since the restart from the limit can change the
 * phase of a rule.
 */
#include "core/models/reminder.h"
#include "support/civildate.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

using namespace brisvel::core;
using brisvel::test::utcDate;
using F = RepeatRule::Frequency;
using U = TimeAmount::Unit;

namespace {

// Built on the first call and shared by the tests after that. The reference stays valid because
// the calendar is a function-local static.
const Calendar& utc() {
    static const Calendar calendar("UTC", "es_ES", 2);
    return calendar;
}

// Each call draws a new id, so two reminders from this helper do not compare equal. Tests that
// expect a reminder to stay unchanged therefore compare it with a copy of itself.
Reminder reminderDue(Date due) {
    Reminder reminder;
    reminder.id = Uuid::random();
    reminder.title = "Regar las plantas";
    reminder.dueDate = due;
    reminder.createdAt = utcDate(2025, 3, 1);
    return reminder;
}

// The arguments after the minute are the weekdays, day of the month, last-day flag, weekday
// ordinal, ordinal weekday and month. A daily rule passes neutral values for them.
RepeatRule daily(std::int64_t hour) {
    return RepeatRule(F::daily, 1, hour, 0, {}, 1, false, 0, 1, 1);
}

// The count is of rings after the base: a count of 3 on a base of 9:00 gives four dates when all
// lie ahead.
FollowUpSettings followUp(std::int64_t value, U unit, std::int64_t count, bool enabled = true) {
    return FollowUpSettings{enabled, TimeAmount{value, unit}, count};
}

// A UTC time on Monday 10 March 2025, the day shared by the tests that need only a clock time.
Date at(int hh, int mm, int ss = 0) {
    return utcDate(2025, 3, 10, hh, mm, ss);
}

} // namespace

TEST(ReminderAlarmDates, followUpsCountFromTheBaseAndOnlyFutureDatesAreKept) {
    struct Case {
        const char* name;
        std::optional<Date> retryFrom;
        FollowUpSettings settings;
        Date now;
        std::vector<Date> expected;
    };
    // The base is the later of the due date and the retry, and ring k lies k intervals after it.
    // The zero-interval row pins where the minimum applies: each product (1 × 0, 2 × 0) is raised
    // to one hour, so both follow-ups fall at 10:00 and the duplicate is kept. Raising the
    // interval itself to one hour would put the second at 11:00.
    const Case cases[] = {
        {"all ahead", {}, followUp(1, U::minute, 3), at(8, 0), {at(9, 0), at(9, 1), at(9, 2), at(9, 3)}},
        {"some past", {}, followUp(1, U::minute, 3), at(9, 1, 30), {at(9, 2), at(9, 3)}},
        {"a date equal to now is past", {}, followUp(1, U::minute, 3), at(9, 2), {at(9, 3)}},
        {"all past", {}, followUp(1, U::minute, 3), at(9, 5), {}},
        {"later retry is the base", at(9, 30), followUp(1, U::minute, 1), at(8, 0), {at(9, 30), at(9, 31)}},
        {"earlier retry is ignored", at(8, 0), followUp(1, U::minute, 1), at(7, 0), {at(9, 0), at(9, 1)}},
        {"negative interval counts as positive",
         {},
         followUp(-5, U::minute, 2),
         at(8, 0),
         {at(9, 0), at(9, 5), at(9, 10)}},
        {"zero interval is one unit",
         {},
         followUp(0, U::hour, 2),
         at(8, 0),
         {at(9, 0), at(10, 0), at(10, 0)}},
        {"follow-ups off", {}, followUp(1, U::minute, 3, false), at(8, 0), {at(9, 0)}},
        {"count zero", {}, followUp(1, U::minute, 0), at(8, 0), {at(9, 0)}},
        {"negative count", {}, followUp(1, U::minute, -4), at(8, 0), {at(9, 0)}},
        {"off and past", {}, followUp(1, U::minute, 3, false), at(9, 0), {}},
    };
    for (const auto& c : cases) {
        Reminder reminder = reminderDue(at(9, 0));
        reminder.retryFrom = c.retryFrom;
        EXPECT_EQ(reminder.alarmDates(c.now, c.settings, utc()), c.expected) << c.name;
    }
}

TEST(ReminderAlarmDates, monthlyFollowUpsUseCalendarArithmeticFromTheBase) {
    // From 31 January each ring is counted from the base: 28 February, then 31 March (not 28 March).
    const Reminder reminder = reminderDue(utcDate(2025, 1, 31, 9));
    EXPECT_EQ(reminder.alarmDates(utcDate(2025, 1, 1), followUp(1, U::month, 2), utc()),
              (std::vector<Date>{utcDate(2025, 1, 31, 9), utcDate(2025, 2, 28, 9), utcDate(2025, 3, 31, 9)}));
}

TEST(ReminderAlarmDates, completedReminderHasNone) {
    Reminder reminder = reminderDue(at(9, 0));
    // With the current time at 7:00 the base and its three follow-ups would all be ahead, so the
    // empty list can come only from the completion date.
    reminder.completedAt = at(8, 0);
    EXPECT_TRUE(reminder.alarmDates(at(7, 0), followUp(1, U::minute, 3), utc()).empty());
}

TEST(ReminderAlarmDates, hugeCountIsCappedAndOverflowingRingsAreLeftOut) {
    const Reminder reminder = reminderDue(at(9, 0));
    const auto capped = reminder.alarmDates(at(8, 0), followUp(1, U::minute, 1'000'000'000), utc());
    // The base is not part of the cap, hence the extra one. The last ring is 1000 minutes after
    // 9:00, which ties this test to a cap of 1000.
    ASSERT_EQ(capped.size(), 1 + static_cast<std::size_t>(Reminder::kMaxFollowUpCount));
    EXPECT_EQ(capped.back(), at(9, 0).adding(1000 * 60.0));

    // 2 × value overflows: only the base and the first follow-up.
    const std::int64_t half = std::numeric_limits<std::int64_t>::max() / 2 + 1;
    // The value is 2^62, so the first ring's multiple fits in 64 bits, while the second needs
    // 2^63, one more than the largest value. Rings three to five overflow as well, so asking for
    // five still leaves two dates.
    const auto huge = reminder.alarmDates(at(8, 0), followUp(half, U::day, 5), utc());
    ASSERT_EQ(huge.size(), 2u);
    EXPECT_GT(huge[1], huge[0]);
    // |INT64_MIN| does not exist: its ring is left out.
    EXPECT_EQ(reminder.alarmDates(at(8, 0), followUp(std::numeric_limits<std::int64_t>::min(), U::minute, 3),
                                  utc()),
              std::vector<Date>{at(9, 0)});
}

TEST(ReminderUpdateRetry, rearmsAtTheEndOfTheCurrentMinuteOnlyWhenNothingRingsWithinIt) {
    const auto settings = followUp(1, U::minute, 3);
    Reminder reminder = reminderDue(at(9, 0));
    // The follow-ups ended at 9:03, so nothing is ahead at 9:10:20 and the retry goes to the end
    // of that minute, 9:11:00.
    EXPECT_TRUE(reminder.updateRetry(at(9, 10, 20), settings, utc()));
    EXPECT_EQ(reminder.retryFrom, at(9, 11));
    // The next ring, 9:11:00, is not after the end of the current minute.
    EXPECT_FALSE(reminder.updateRetry(at(9, 10, 40), settings, utc()));
    EXPECT_EQ(reminder.retryFrom, at(9, 11));

    // A follow-up later in the same minute's end keeps it as it is; one further away re-arms.
    Reminder ringing = reminderDue(at(9, 0));
    // At 9:05:30 the next follow-up is 9:06:00, exactly the end of the current minute. That counts
    // as ringing within it, so no retry is set.
    EXPECT_FALSE(ringing.updateRetry(at(9, 5, 30), followUp(1, U::minute, 10), utc()));
    EXPECT_FALSE(ringing.retryFrom);
    // With five-minute spacing the next ring after 9:06:30 is 9:10, beyond the minute's end at
    // 9:07, so the reminder re-arms there.
    EXPECT_TRUE(ringing.updateRetry(at(9, 6, 30), followUp(5, U::minute, 10), utc()));
    EXPECT_EQ(ringing.retryFrom, at(9, 7));
}

TEST(ReminderUpdateRetry, futureOrCompletedRemindersAreLeftAlone) {
    Reminder future = reminderDue(at(9, 0));
    Reminder completed = reminderDue(at(9, 0));
    completed.completedAt = at(9, 1);
    const Reminder futureBefore = future;
    const Reminder completedBefore = completed;
    EXPECT_FALSE(future.updateRetry(at(8, 59, 59), followUp(1, U::minute, 3), utc()));
    // By 10:00 the last follow-up, 9:03, is long past, so an open reminder would re-arm here. The
    // completion date alone prevents it.
    EXPECT_FALSE(completed.updateRetry(at(10, 0), followUp(1, U::minute, 3), utc()));
    EXPECT_EQ(future, futureBefore);
    EXPECT_EQ(completed, completedBefore);
}

TEST(ReminderComplete, repeatingReminderMovesToTheNextOccurrenceAfterTheCompletion) {
    struct Case {
        const char* name;
        Date due;
        Date expected;
    };
    const Date completion = utcDate(2025, 3, 10, 10);
    // The search starts after the later of the due date and the completion. Finishing tomorrow's
    // reminder early therefore gives the day after tomorrow, and one three days late skips the
    // missed days instead of landing on 8 March.
    const Case cases[] = {
        {"due today", utcDate(2025, 3, 10, 9), utcDate(2025, 3, 11, 9)},
        {"due tomorrow skips that occurrence", utcDate(2025, 3, 11, 9), utcDate(2025, 3, 12, 9)},
        {"due three days ago", utcDate(2025, 3, 7, 9), utcDate(2025, 3, 11, 9)},
    };
    for (const auto& c : cases) {
        Reminder reminder = reminderDue(c.due);
        reminder.repeatRule = daily(9);
        reminder.retryFrom = c.due.adding(600);
        reminder.checklist =
            std::vector<ChecklistItem>{{Uuid::random(), "Leche", true}, {Uuid::random(), "Pan", false}};
        // Copied before completing, because completion unticks the items in place. The loop below
        // then checks that ids and order survive.
        const auto items = *reminder.checklist;
        reminder.complete(completion, utc());
        EXPECT_EQ(reminder.dueDate, c.expected) << c.name;
        EXPECT_FALSE(reminder.completedAt) << c.name;
        EXPECT_EQ(reminder.lastCompletedAt, completion) << c.name;
        EXPECT_FALSE(reminder.retryFrom) << c.name;
        ASSERT_EQ(reminder.checklist->size(), 2u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ((*reminder.checklist)[i].id, items[i].id);
            EXPECT_FALSE((*reminder.checklist)[i].isDone);
        }
    }
}

TEST(ReminderComplete, oneTimeOrExhaustedReminderGetsItsCompletionDate) {
    const Date completion = utcDate(2025, 3, 10, 10);
    Reminder once = reminderDue(utcDate(2025, 3, 10, 9));
    once.checklist = std::vector<ChecklistItem>{{Uuid::random(), "Leche", true}};
    // Comparing with a full copy also pins what must not change: a reminder that does not repeat
    // keeps its due date and its ticked checklist.
    Reminder expected = once;
    once.complete(completion, utc());
    expected.completedAt = completion;
    expected.lastCompletedAt = completion;
    EXPECT_EQ(once, expected);

    // A rule that yields nothing (the calendar cannot compute that far) completes the reminder.
    Reminder far = reminderDue(Date{1e17});
    far.repeatRule = daily(9);
    // An empty checklist differs from an absent one, and completing must not turn one into the
    // other.
    far.checklist = std::vector<ChecklistItem>{};
    far.complete(completion, utc());
    EXPECT_EQ(far.completedAt, completion);
    EXPECT_EQ(far.dueDate, Date{1e17});
    EXPECT_EQ(far.checklist, std::vector<ChecklistItem>{});
}

TEST(ReminderComplete, walkingBeyondTheStepBudgetRestartsFromTheLimit) {
    // Every 7 hours from midnight. Within the budget the walk keeps the phase; past it the search
    // starts from the completion time itself and the phase shifts.
    const RepeatRule everySeventhHour(F::hourly, 7, 0, 0, {}, 1, false, 0, 1, 1);
    const Date due = utcDate(2025, 1, 1);
    const auto hoursAfterDue = [&](double hours) { return due.adding(hours * 3600); };

    Reminder nearby = reminderDue(due);
    nearby.repeatRule = everySeventhHour;
    // About a thousand steps fit in the budget, so the result stays on the seven-hour grid: 7003.5
    // hours after the due date leads to hour 7007.
    nearby.complete(hoursAfterDue(7.0 * 1000 + 3.5), utc());
    EXPECT_EQ(nearby.dueDate, hoursAfterDue(7.0 * 1001));

    // Staying on the grid would take 100001 steps and give hour 700007. The test expects hour
    // 700010 instead, so it holds only while the step budget is at most 100000.
    const double walked = 7.0 * 100000;
    Reminder overdue = reminderDue(due);
    overdue.repeatRule = everySeventhHour;
    overdue.complete(hoursAfterDue(walked + 3.5), utc());
    // The hour holding the limit starts at walked + 3 h; its candidates are that hour (past) and 7 h on.
    EXPECT_EQ(overdue.dueDate, hoursAfterDue(walked + 3 + 7));
}

TEST(ReminderRollForward, movesOnlyPastDueOpenRepeatingReminders) {
    const Date now = utcDate(2025, 3, 10, 9);
    // Due exactly at the current time counts as past due, so it moves to the next day. The retry
    // is cleared even though it is still a minute ahead.
    Reminder dueNow = reminderDue(now);
    dueNow.repeatRule = daily(9);
    dueNow.retryFrom = now.adding(60);
    EXPECT_TRUE(dueNow.rollForward(now, utc()));
    EXPECT_EQ(dueNow.dueDate, utcDate(2025, 3, 11, 9));
    EXPECT_FALSE(dueNow.retryFrom);

    Reminder stale = reminderDue(utcDate(2025, 2, 1, 9));
    stale.repeatRule = daily(9);
    // At 8:00 today's 9:00 occurrence has not come yet, so five weeks of missed days collapse into
    // today and not tomorrow.
    EXPECT_TRUE(stale.rollForward(utcDate(2025, 3, 10, 8), utc()));
    EXPECT_EQ(stale.dueDate, utcDate(2025, 3, 10, 9));

    Reminder ahead = reminderDue(now.adding(1));
    ahead.repeatRule = daily(9);
    Reminder once = reminderDue(utcDate(2025, 3, 1));
    Reminder completed = reminderDue(utcDate(2025, 3, 1));
    completed.repeatRule = daily(9);
    completed.completedAt = utcDate(2025, 3, 2);
    // Each of the three fails one condition: one is due a second from now, one has no rule and one
    // is completed. Pointers are used so that the reminders themselves are changed, not copies.
    for (Reminder* reminder : {&ahead, &once, &completed}) {
        const Reminder before = *reminder;
        EXPECT_FALSE(reminder->rollForward(now, utc()));
        EXPECT_EQ(*reminder, before);
    }
}

TEST(ReminderAlignDueDate, keepsADateOnTheRuleAndMovesAnyOther) {
    // Weekdays are numbered from Sunday as 1, so 2 is Monday.
    const RepeatRule mondays(F::weekly, 1, 9, 0, {2}, 1, false, 0, 1, 1);
    Reminder onRule = reminderDue(utcDate(2025, 3, 10, 9)); // a Monday
    onRule.repeatRule = mondays;
    onRule.alignDueDateToRule(utc());
    EXPECT_EQ(onRule.dueDate, utcDate(2025, 3, 10, 9));

    Reminder offRule = reminderDue(utcDate(2025, 3, 11, 8));
    offRule.repeatRule = mondays;
    // The due date is a Tuesday at 8:00. Alignment goes forward to the next Monday at 9:00, 17
    // March, never back to the 10th.
    offRule.alignDueDateToRule(utc());
    EXPECT_EQ(offRule.dueDate, utcDate(2025, 3, 17, 9));

    Reminder noRule = reminderDue(utcDate(2025, 3, 11, 8));
    noRule.alignDueDateToRule(utc());
    EXPECT_EQ(noRule.dueDate, utcDate(2025, 3, 11, 8));
}

TEST(ReminderChecklist, addsUntickedItemsOnlyToAnExistingChecklist) {
    Reminder without = reminderDue(at(9, 0));
    without.addChecklistItem("Pan");
    // Adding to a reminder without a checklist does nothing; it must not create one.
    EXPECT_FALSE(without.checklist);

    Reminder with = reminderDue(at(9, 0));
    with.checklist = std::vector<ChecklistItem>{{Uuid::random(), "Leche", true}};
    with.addChecklistItem("Pan");
    with.addChecklistItem("Pan");
    ASSERT_EQ(with.checklist->size(), 3u);
    EXPECT_EQ((*with.checklist)[1].title, "Pan");
    EXPECT_FALSE((*with.checklist)[1].isDone);
    EXPECT_NE((*with.checklist)[1].id, (*with.checklist)[2].id);
}

TEST(NextFullHour, startsTheNextLocalHour) {
    // A time already on the hour still moves on, so the result is strictly later than the input.
    EXPECT_EQ(nextFullHour(at(10, 0), utc()), at(11, 0));
    EXPECT_EQ(nextFullHour(at(10, 59, 30), utc()), at(11, 0));
    // India is UTC+5:30: 10:15 UTC is 15:45 local, whose next full hour is 16:00 local, 10:30 UTC.
    EXPECT_EQ(nextFullHour(at(10, 15), Calendar("Asia/Kolkata", "es_ES", 2)), at(10, 30));
    // Beyond the calendar's range the date simply moves an hour.
    EXPECT_EQ(nextFullHour(Date{1e17}, utc()), Date{1e17 + 3600});
}

TEST(ReminderEquality, comparesEveryFieldAndHashesEqualValuesEqually) {
    Reminder a = reminderDue(at(9, 0));
    a.checklist = std::vector<ChecklistItem>{{Uuid::random(), "Leche", false}};
    a.scheduledAlarms = {{Uuid::random(), at(9, 0), "sig"}};
    const Reminder b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<Reminder>{}(a), std::hash<Reminder>{}(b));
    // Text equality is byte equality: "é" precomposed and decomposed differ.
    Reminder decomposed = a;
    // Both strings look the same on screen, but one is a single code point and the other a letter
    // followed by a combining accent, so their UTF-8 bytes differ.
    a.title = "Caf\u00e9";
    decomposed.title = "Cafe\u0301";
    EXPECT_NE(a, decomposed);
    Reminder emptyChecklist = b;
    emptyChecklist.checklist = std::vector<ChecklistItem>{};
    Reminder noChecklist = b;
    noChecklist.checklist.reset();
    EXPECT_NE(emptyChecklist, noChecklist);
    // The two reminders agree in everything else, so the hash has to mix in whether the list
    // exists and not only its items.
    EXPECT_NE(std::hash<Reminder>{}(emptyChecklist), std::hash<Reminder>{}(noChecklist));
}

namespace {

// The walk as written: one occurrence after another, up to the step budget.
std::optional<Date> walkPast(const RepeatRule& rule, Date from, Date limit, const Calendar& calendar) {
    Date current = from;
    for (int steps = 0;;) {
        // The next occurrence is strictly after the current one; without that the loop would only
        // end at the budget. An absent result ends the walk as absent, and the fast search must
        // return the same.
        const auto next = rule.nextOccurrence(current, calendar);
        if (!next) {
            return std::nullopt;
        }
        if (*next > limit) {
            return next;
        }
        current = *next;
        // Only occurrences at or before the limit use up the budget. When the last allowed step
        // still has not passed the limit, the search restarts from the limit, even if one more
        // step would have passed it.
        if (++steps >= Reminder::kStepBudget) {
            return rule.nextOccurrence(limit, calendar);
        }
    }
}

} // namespace

// Hourly rules stride over long spans; the date found must be the one the walk finds, in zones with
// whole-hour, half-hour and 45-minute offsets, across daylight-saving changes of an hour and of half an
// hour, from dates with fractions of a second.
TEST(ReminderStepPast, hourlyRulesGiveTheDateOfTheWalk) {
    const char* zones[] = {"UTC",
                           "Europe/Madrid",
                           "America/New_York",
                           "Asia/Kolkata",
                           "Australia/Adelaide",
                           "Australia/Lord_Howe",
                           "America/St_Johns",
                           "Asia/Kathmandu"};
    // One is listed twice so that hourly repetition is drawn more often than each of the longer
    // intervals.
    const std::int64_t intervals[] = {1, 1, 2, 3, 5, 7, 24};
    const double fractions[] = {0, 0, 0.25, 0.1};
    // The engine's sequence for a given seed is fixed by the C++ standard, so a failure can be
    // repeated. Adding, removing or reordering draws below changes the cases that follow.
    std::mt19937_64 random(20250314);
    int compared = 0;
    for (const char* zone : zones) {
        const Calendar calendar(zone, "es_ES", 2);
        for (int i = 0; i < 14; ++i) {
            const std::int64_t interval = intervals[random() % std::size(intervals)];
            const RepeatRule rule(F::hourly, interval, 0, static_cast<std::int64_t>(random() % 60), {}, 1,
                                  false, 0, 1, 1);
            // From 1984 (Nepal's change lies within reach) to 2026; spans of up to 70 days.
            const double fromSeconds = -536457600.0 + static_cast<double>(random() % 1325376000);
            const Date from{fromSeconds + fractions[random() % std::size(fractions)]};
            const Date limit =
                from.adding(static_cast<double>(random() % (70 * 86400)) + (i % 3 == 0 ? 0.5 : 0));
            EXPECT_EQ(Reminder::stepPast(rule, from, limit, calendar), walkPast(rule, from, limit, calendar))
                << zone << " every " << interval << " h at :" << rule.minute << " from "
                << from.secondsSinceReference << " past " << limit.secondsSinceReference;
            ++compared;
        }
    }
    // Eight zones times 14 rules. The count makes the test fail if a loop is shortened or skipped.
    EXPECT_EQ(compared, 112);

    // Spans around daylight-saving changes, and walks that run out of their step budget.
    struct Case {
        const char* zone;
        std::int64_t interval;
        Date from;
        Date limit;
    };
    // The first two spans hold one clock change each: Madrid goes forward an hour, Lord Howe goes
    // back half an hour. The last two cover some 15 years, about 133000 hourly steps, which is
    // more than the budget allows.
    const Case cases[] = {
        {"Europe/Madrid", 1, utcDate(2025, 3, 29, 22, 10), utcDate(2025, 3, 30, 4, 0)},
        {"Australia/Lord_Howe", 1, utcDate(2025, 4, 5, 10, 0), utcDate(2025, 4, 6, 2, 0)},
        {"Australia/Lord_Howe", 2, utcDate(2024, 3, 1), utcDate(2025, 3, 1)},
        {"Europe/Madrid", 1, utcDate(2010, 1, 1, 0, 0, 30), utcDate(2025, 3, 10, 9, 30)},
        {"Australia/Lord_Howe", 1, utcDate(2010, 1, 1), utcDate(2025, 3, 10, 9, 30)},
    };
    for (const Case& c : cases) {
        const Calendar calendar(c.zone, "es_ES", 2);
        const RepeatRule rule(F::hourly, c.interval, 0, 15, {}, 1, false, 0, 1, 1);
        EXPECT_EQ(Reminder::stepPast(rule, c.from, c.limit, calendar),
                  walkPast(rule, c.from, c.limit, calendar))
            << c.zone << " from " << c.from.secondsSinceReference;
    }
}

// Daily, weekly and monthly rules jump over long spans; the date found must be the one the walk finds,
// for every interval, weekday set, day of the month and ordinal, in zones whose daylight-saving changes
// fall at midnight or skip a whole day, and from dates with fractions of a second.
TEST(ReminderStepPast, dailyWeeklyAndMonthlyRulesGiveTheDateOfTheWalk) {
    const char* zones[] = {"UTC",           "Europe/Madrid", "America/Sao_Paulo",   "America/Havana",
                           "Pacific/Apia",  "Asia/Tehran",   "Australia/Lord_Howe", "America/Santiago",
                           "Asia/Kathmandu"};
    std::mt19937_64 random(20251217);
    int compared = 0;
    for (const char* zone : zones) {
        for (int i = 0; i < 24; ++i) {
            const Calendar calendar(zone, "es_ES", i % 3 == 0 ? 1 : 2);
            const std::int64_t interval = std::array<std::int64_t, 6>{1, 1, 2, 3, 5, 13}[random() % 6];
            const std::int64_t hour = std::array<std::int64_t, 6>{0, 23, 2, 9, 12, 1}[random() % 6];
            const std::int64_t minute = static_cast<std::int64_t>(random() % 4) * 15;
            std::set<std::int64_t> weekdays;
            // Each day is included with a chance of one in three, so the set can also come out
            // empty, and that case is compared too.
            for (std::int64_t day = 1; day <= 7; ++day) {
                if (random() % 3 == 0) {
                    weekdays.insert(day);
                }
            }
            const std::int64_t ordinals[] = {0, 0, 1, 4, -1, -3};
            // All three rules are built on each pass although one is used, so a pass makes the
            // same number of draws whatever its kind. The index picks the kind in turn, giving
            // eight of each per zone.
            const RepeatRule rules[] = {
                RepeatRule(F::daily, interval, hour, minute, {}, 1, false, 0, 1, 1),
                RepeatRule(F::weekly, interval, hour, minute, weekdays, 1, false, 0, 1, 1),
                RepeatRule(F::monthly, interval, hour, minute, {},
                           static_cast<std::int64_t>(random() % 31) + 1, random() % 4 == 0,
                           ordinals[random() % std::size(ordinals)],
                           static_cast<std::int64_t>(random() % 7) + 1, 1),
            };
            const RepeatRule& rule = rules[i % 3];
            // From 1950 to 2026; spans of up to eight years.
            const double fromSeconds = -1609459200.0 + static_cast<double>(random() % 2398377600);
            // Seconds count from the start of 2001, so the range begins 18628 days earlier, on 1
            // January 1950. Every fourth start gets a quarter of a second.
            const Date from{fromSeconds + (i % 4 == 0 ? 0.25 : 0)};
            const Date limit = from.adding(static_cast<double>(random() % (8 * 366 * 86400)));
            EXPECT_EQ(Reminder::stepPast(rule, from, limit, calendar), walkPast(rule, from, limit, calendar))
                << zone << " " << rule.toJson().dump() << " from " << from.secondsSinceReference << " past "
                << limit.secondsSinceReference;
            ++compared;
        }
    }
    // Nine zones times 24 passes.
    EXPECT_EQ(compared, 216);

    // Across the day Samoa skipped and the changes at midnight; walks that reach their step budget just
    // before, at and after the limit (every second day: the budget's date and the walk's differ), and a
    // walk that starts where the calendar is Julian.
    struct Case {
        const char* zone;
        RepeatRule rule;
        Date from;
        Date limit;
    };
    const RepeatRule everySecondDay(F::daily, 2, 0, 30, {}, 1, false, 0, 1, 1);
    const Date budgetLimit = utcDate(2025, 3, 10, 12);
    // The length of exactly the budgeted number of two-day steps. It relies on days of 86400
    // seconds, which is why the cases using it run in UTC.
    const double budgetSpan = 2.0 * Reminder::kStepBudget * 86400;
    // The day Samoa skipped, 30 December 2011, was a Friday, which is weekday 6 in the second
    // rule. In São Paulo the clocks jumped from midnight to 1:00, so 0:15 did not exist on those
    // nights. The three UTC cases start one step beyond the budget, exactly at it and one step
    // short of it.
    const Case cases[] = {
        {"Pacific/Apia", RepeatRule(F::daily, 3, 10, 0, {}, 1, false, 0, 1, 1), utcDate(2011, 12, 1),
         utcDate(2012, 1, 10)},
        {"Pacific/Apia", RepeatRule(F::weekly, 1, 10, 0, {6}, 1, false, 0, 1, 1), utcDate(2011, 12, 1),
         utcDate(2012, 1, 10)},
        {"America/Sao_Paulo", RepeatRule(F::daily, 2, 0, 15, {}, 1, false, 0, 1, 1), utcDate(2017, 9, 1),
         utcDate(2019, 3, 1)},
        {"UTC", everySecondDay, budgetLimit.adding(-budgetSpan - 2 * 86400), budgetLimit},
        {"UTC", everySecondDay, budgetLimit.adding(-budgetSpan), budgetLimit},
        {"UTC", everySecondDay, budgetLimit.adding(-budgetSpan + 2 * 86400), budgetLimit},
        {"Europe/Madrid", RepeatRule(F::monthly, 1, 8, 0, {}, 31, false, 0, 1, 1), utcDate(1500, 1, 1),
         utcDate(1800, 1, 1)},
    };
    for (const Case& c : cases) {
        const Calendar calendar(c.zone, "es_ES", 2);
        EXPECT_EQ(Reminder::stepPast(c.rule, c.from, c.limit, calendar),
                  walkPast(c.rule, c.from, c.limit, calendar))
            << c.zone << " " << c.rule.toJson().dump() << " from " << c.from.secondsSinceReference;
    }
}
