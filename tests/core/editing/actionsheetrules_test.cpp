/*
 * Checks the rules behind a sheet for completing or postponing a reminder, and the choice of
 * reminders that can take a checklist item. The tests pass plain values to static or free
 * functions and compare the returned labels, sizes or titles, so they need no window and no order
 * of calls. The checklist test builds its own reminders and gets pointers back, from which it
 * copies the titles before comparing.
 */
#include "core/editing/actionsheetrules.h"
#include "core/models/reminder.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Unit = TimeAmount::Unit;

TEST(ActionSheetRules, snoozeButtonsAreSortedUniqueAndMarkTheDefault) {
    // 10 min goes in twice and comes out once, behind 5 min, so the default is matched by its
    // amount and not by its position in the input.
    const auto buttons = ActionSheetRules::snoozeButtons(
        {{10, Unit::minute}, {5, Unit::minute}, {10, Unit::minute}}, {10, Unit::minute});
    ASSERT_EQ(buttons.size(), 2U);
    EXPECT_EQ(buttons[0].label, "5 min");
    EXPECT_FALSE(buttons[0].isDefault);
    EXPECT_EQ(buttons[1].label, "10 min");
    EXPECT_TRUE(buttons[1].isDefault);

    // Equal length in other units: both stay in input order, only the equal amount is the default.
    const auto hour = ActionSheetRules::snoozeButtons({{1, Unit::hour}, {60, Unit::minute}}, {1, Unit::hour});
    ASSERT_EQ(hour.size(), 2U);
    EXPECT_EQ(hour[0].label, "1 h");
    EXPECT_TRUE(hour[0].isDefault);
    EXPECT_EQ(hour[1].label, "60 min");
    EXPECT_FALSE(hour[1].isDefault);

    // The default of 10 min is not among the choices and no button is added for it: four amounts
    // in, four labels out.
    const auto units = ActionSheetRules::snoozeButtons(
        {{1, Unit::day}, {2, Unit::day}, {1, Unit::week}, {3, Unit::month}}, {10, Unit::minute});
    std::vector<std::string> labels;
    for (const auto& button : units) {
        labels.push_back(button.label);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1 día", "2 días", "1 sem.", "3 meses"}));
}

TEST(ActionSheetRules, titleNamesARepeatingReminder) {
    Reminder reminder;
    EXPECT_EQ(ActionSheetRules::navigationTitle(nullptr), "Completar o posponer");
    EXPECT_EQ(ActionSheetRules::navigationTitle(&reminder), "Completar o posponer");
    // A default-constructed rule is enough: the title depends on a rule being present, not on its
    // contents.
    reminder.repeatRule = RepeatRule();
    EXPECT_EQ(ActionSheetRules::navigationTitle(&reminder), "Completar esta vez o posponer");
}

TEST(ActionSheetRules, fittedHeightRoundsUpAndIgnoresNarrowOrEmptyMeasures) {
    // 320.4 × 460.2 rounds to 321 × 461: the sheet becomes 533 and 461 is remembered.
    EXPECT_EQ(ActionSheetRules::fitHeight(320.4, 460.2, 532.0), (ActionSheetRules::Fit{533.0, 461.0}));
    EXPECT_TRUE(ActionSheetRules::fitHeight(299.3, 400.0, 532.0).has_value());  // rounds up to 300
    EXPECT_FALSE(ActionSheetRules::fitHeight(298.7, 400.0, 532.0).has_value()); // 299: too narrow
    EXPECT_FALSE(ActionSheetRules::fitHeight(400.0, 0.0, 532.0).has_value());
    // The sheet height is the rounded measure plus 72: 461 gives 533 above, and 460 gives the 532
    // passed in.
    EXPECT_FALSE(ActionSheetRules::fitHeight(400.0, 460.0, 532.0).has_value()); // unchanged: nothing written
    // Ordered comparisons with NaN are false, so a check like height <= 0 would not stop it; the
    // result must still be empty.
    EXPECT_FALSE(
        ActionSheetRules::fitHeight(400.0, std::numeric_limits<double>::quiet_NaN(), 532.0).has_value());
    EXPECT_EQ(ActionSheetRules::cappedHeight(900.0, 700.0), 700.0);
    EXPECT_EQ(ActionSheetRules::cappedHeight(500.0, 700.0), 500.0);
}

TEST(ActionSheetRules, snoozeColumnsAdaptToTheWidth) {
    // 200 is 2 × 96 + 8 and 408 is 4 × 96 + 3 × 8. A width of 50 still gives one column, never
    // zero.
    EXPECT_EQ(ActionSheetRules::snoozeColumns(50), 1);
    EXPECT_EQ(ActionSheetRules::snoozeColumns(96), 1);
    EXPECT_EQ(ActionSheetRules::snoozeColumns(200), 2);
    EXPECT_EQ(ActionSheetRules::snoozeColumns(408), 4);
}

TEST(ChecklistCandidates, openRemindersWithAChecklistByDueDateWithoutTheEditedOne) {
    const Date nine{100000.0};
    const Date eight{96400.0};
    auto make = [](const std::string& title, Date due, bool checklist) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = title;
        reminder.dueDate = due;
        if (checklist) {
            reminder.checklist.emplace(); // an empty checklist counts
        }
        return reminder;
    };
    std::vector<Reminder> reminders{make("a 9:00", nine, true),      make("b 8:00", eight, true),
                                    make("c 9:00", nine, true),      make("sin lista", eight, false),
                                    make("completado", eight, true), make("editado", eight, true)};
    // This one has a checklist and the earlier due date, so its completion alone keeps it out.
    reminders[4].completedAt = nine;
    const auto candidates = checklistCandidates(reminders, reminders[5].id);
    std::vector<std::string> titles;
    for (const Reminder* candidate : candidates) {
        titles.push_back(candidate->title);
    }
    // "a" and "c" are due at the same time and keep their input order.
    EXPECT_EQ(titles, (std::vector<std::string>{"b 8:00", "a 9:00", "c 9:00"}));
    // With no id to leave out, "editado" joins the three; the completed one and the one without a
    // checklist stay out.
    EXPECT_EQ(checklistCandidates(reminders, std::nullopt).size(), 4U);
    EXPECT_TRUE(checklistCandidates({}, std::nullopt).empty());
}
