// What answering a reminder alarm's button does, for every row of the outcome table.
#include "core/alarms/alarmactiondecision.h"
#include "core/models/reminder.h"
#include "support/civildate.h"

#include <cctype>
#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::test::utcDate;

// Runs decide() on each row with the same three reminders and clock, comparing the whole decision
// at once. `now` is 9:00, so the future and the completed reminder are due at 9:10 and the overdue
// one at 9:00.
TEST(AlarmActionDecision, outcomeTable) {
    const Date now = utcDate(2025, 3, 10, 9);
    const Uuid owned = Uuid::random();
    const Uuid foreign = Uuid::random();
    auto make = [&](Date dueDate, bool completed) {
        Reminder r;
        r.id = Uuid::random();
        r.title = "Pan";
        r.dueDate = dueDate;
        // The three reminders record the same alarm id, so ownership depends on the alarm id in
        // the row alone: `owned` belongs to whichever reminder the row names, `foreign` to none of
        // them.
        r.scheduledAlarms = {{owned, dueDate, "Pan|x"}};
        if (completed) {
            r.completedAt = now;
        }
        return r;
    };
    const Reminder future = make(now.adding(600), false);
    const Reminder overdue = make(now, false); // due exactly now counts as due
    const Reminder done = make(now.adding(600), true);
    const std::vector<Reminder> reminders{future, overdue, done};
    const std::string ownedText = owned.toString();
    const std::string foreignText = foreign.toString();
    // A well-formed id that matches no reminder, unlike the "" and "x" of the rows, which are not
    // ids at all.
    const std::string missingID = Uuid::random().toString();

    struct Case {
        const char* name;
        AlarmAction action;
        std::string reminderID;
        std::string alarmID;
        AlarmActionDecision expected;
    };
    // The due time matters for an alarm the reminder does not own: a snooze through `foreign`
    // stops the alarm and snoozes nothing while the reminder is due at 9:10, but snoozes the one
    // due at 9:00. An empty alarm id snoozes even the later one, with no alarm to stop.
    const std::optional<Uuid> none;
    const AlarmAction snooze = AlarmAction::snooze;
    const AlarmAction options = AlarmAction::snoozeOptions;
    const std::string futureID = future.id.toString();
    const std::string overdueID = overdue.id.toString();
    // Expected: haptic, stopped, cancelled, snoozed, options opened, synced.
    const Case cases[] = {
        {"deleted reminder", snooze, missingID, ownedText, {true, owned, owned, none, false, false}},
        {"bad reminder id", options, "", ownedText, {false, owned, owned, none, false, false}},
        {"bad both ids", snooze, "x", "", {true, none, none, none, false, false}},
        {"completed", snooze, done.id.toString(), ownedText, {true, owned, none, none, false, false}},
        {"not owned, due later", snooze, futureID, foreignText, {true, foreign, none, none, false, false}},
        {"not owned, overdue",
         snooze,
         overdueID,
         foreignText,
         {true, foreign, none, overdue.id, false, true}},
        {"empty alarm id, due later", snooze, futureID, "", {true, none, none, future.id, false, true}},
        {"owned snooze", snooze, futureID, ownedText, {true, owned, none, future.id, false, true}},
        {"owned options", options, futureID, ownedText, {false, owned, none, future.id, true, true}},
        {"owned none", AlarmAction::none, futureID, ownedText, {true, owned, none, none, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlarmActionDecision::decide(c.action, c.reminderID, c.alarmID, reminders, now), c.expected)
            << c.name;
    }
    // Ids in lower case name the same reminder.
    std::string lower = future.id.toString();
    for (char& ch : lower) {
        // tolower() needs a value that fits an unsigned char, and a plain char may be negative.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_EQ(
        AlarmActionDecision::decide(AlarmAction::snooze, lower, ownedText, reminders, now).snoozedReminder,
        future.id);
}
