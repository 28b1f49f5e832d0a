#include "core/list/firstscreen.h"
#include "core/list/listcontent.h"
#include "core/models/repeatrule.h"
#include "listfixtures.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace brisvel;
using namespace brisvel::core;
using test::reminderDue;

namespace firstscreen_test {

const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

Date madrid(int year, int month, int day, int hour = 0, int minute = 0) {
    return *kMadrid.date(year, month, day, hour, minute, 0);
}

// The rows the list shows, top to bottom: a header per date section, the titles, then the completed
// group's titles.
std::vector<std::string> rowsOf(const std::vector<Reminder>& reminders, Date now) {
    ListInputs inputs;
    inputs.reminders = &reminders;
    inputs.now = now;
    const ListContent content = buildListContent(inputs, kMadrid);
    std::vector<std::string> rows;
    for (const ReminderSection& section : content.sections) {
        rows.push_back("== " + std::string(toRaw(section.kind)));
        for (const ListItem& item : section.items) {
            rows.push_back(item.reminder()->title);
        }
    }
    if (!content.completed.empty()) {
        rows.emplace_back("== completed");
    }
    for (const Reminder* reminder : content.completed) {
        rows.push_back(reminder->title);
    }
    return rows;
}

std::vector<Reminder> firstScreen(const std::vector<Reminder>& reminders, std::size_t count) {
    std::vector<Reminder> chosen;
    for (const std::size_t index : firstScreenIndices(reminders, count)) {
        chosen.push_back(reminders[index]);
    }
    return chosen;
}

std::vector<std::string> titlesOf(const std::vector<Reminder>& reminders) {
    std::vector<std::string> titles;
    for (const Reminder& reminder : reminders) {
        titles.push_back(reminder.title);
    }
    return titles;
}

// The list at the moment the snapshot is made, and at later moments up to more than a year on.
const Date kWritten = madrid(2025, 3, 10, 9);
const std::vector<Date> kLater{
    kWritten,           madrid(2025, 3, 10, 23, 59), madrid(2025, 3, 11, 0, 1), madrid(2025, 3, 18, 12),
    madrid(2025, 6, 1), madrid(2026, 4, 1)};

Reminder repeating(const std::string& title, Date due) {
    Reminder reminder = reminderDue(title, due);
    reminder.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, due, kMadrid);
    return reminder;
}

struct Case {
    const char* name;
    std::vector<Reminder> reminders;
    std::size_t count;
    std::vector<std::string> expected; // the titles chosen, in list order
};

std::vector<Case> cases() {
    const Date done = madrid(2025, 3, 9, 12);
    return {
        {"every section, repeating among them: the earliest due open ones",
         {reminderDue("later", madrid(2025, 5, 1)), reminderDue("done", madrid(2025, 3, 1), done),
          reminderDue("today", madrid(2025, 3, 10, 18)), repeating("daily", madrid(2025, 3, 11, 8)),
          reminderDue("overdue", madrid(2025, 3, 9, 8)), reminderDue("week", madrid(2025, 3, 14))},
         3,
         {"overdue", "today", "daily"}},
        {"fewer open than the count: then the latest completed",
         {reminderDue("old done", madrid(2025, 1, 1), madrid(2025, 1, 2)),
          reminderDue("open later", madrid(2025, 4, 1)), reminderDue("new done", madrid(2025, 1, 1), done),
          reminderDue("open soon", madrid(2025, 3, 10, 10)),
          reminderDue("middle done", madrid(2025, 1, 1), madrid(2025, 2, 1))},
         4,
         {"open soon", "open later", "new done", "middle done"}},
        {"equal due dates keep store order",
         {reminderDue("a", madrid(2025, 3, 12)), reminderDue("b", madrid(2025, 3, 12)),
          reminderDue("first", madrid(2025, 3, 11)), reminderDue("c", madrid(2025, 3, 12)),
          reminderDue("d", madrid(2025, 3, 12))},
         3,
         {"first", "a", "b"}},
        {"equal completion times keep store order",
         {reminderDue("x", madrid(2025, 1, 1), done), reminderDue("open", madrid(2025, 3, 12)),
          reminderDue("y", madrid(2025, 1, 1), done), reminderDue("z", madrid(2025, 1, 1), done)},
         3,
         {"open", "x", "y"}},
        {"no reminders", {}, 300, {}},
        {"only completed ones", {reminderDue("done", madrid(2025, 1, 1), done)}, 300, {"done"}},
    };
}

TEST(FirstScreen, choosesTheTopOfTheListAndStaysItsTopAsTimePasses) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<Reminder> chosen = firstScreen(c.reminders, c.count);
        EXPECT_EQ(titlesOf(chosen), c.expected);
        for (const Date now : kLater) {
            const std::vector<std::string> full = rowsOf(c.reminders, now);
            const std::vector<std::string> preview = rowsOf(chosen, now);
            ASSERT_LE(preview.size(), full.size());
            EXPECT_EQ(preview, std::vector<std::string>(full.begin(), full.begin() + std::ssize(preview)))
                << "at " << now.unixSeconds();
        }
    }
}

TEST(FirstScreen, manyMoreRemindersThanTheCountGiveTheListsFirstRows) {
    std::mt19937 random(34);
    std::uniform_int_distribution<int> day(-40, 400);
    std::uniform_int_distribution<int> hour(0, 23);
    std::uniform_int_distribution<int> kind(0, 9);
    std::vector<Reminder> reminders;
    for (int i = 0; i < 5000; ++i) {
        // Many equal due dates (whole hours), a tenth completed, some repeating.
        const Date due = madrid(2025, 3, 10).adding(86400.0 * day(random) + 3600.0 * hour(random));
        const int which = kind(random);
        if (which == 0) {
            reminders.push_back(
                reminderDue("done " + std::to_string(i), due, due.adding(60.0 * hour(random))));
        } else if (which == 1) {
            reminders.push_back(repeating("repeats " + std::to_string(i), due));
        } else {
            reminders.push_back(reminderDue("open " + std::to_string(i), due));
        }
    }
    const std::vector<Reminder> chosen = firstScreen(reminders, 300);
    ASSERT_EQ(chosen.size(), 300U);
    for (const Date now : kLater) {
        const std::vector<std::string> full = rowsOf(reminders, now);
        const std::vector<std::string> preview = rowsOf(chosen, now);
        // 300 reminders and their section headers, all of them the list's first rows.
        ASSERT_GE(preview.size(), 300U);
        EXPECT_EQ(preview, std::vector<std::string>(full.begin(), full.begin() + std::ssize(preview)))
            << "at " << now.unixSeconds();
    }
}

} // namespace firstscreen_test
