/*
 * Checks the edits a user can make to a drafted reminder before it is accepted, above all how the
 * due date and the repeat rule keep each other in step. A new date rewrites the rule's time, and a
 * new rule may move the date. Rule edits take two steps: a function builds the new rule from the
 * old one, then setRepeatRule stores it in the draft. Each setter also clears the notes that its
 * edit has answered.
 */
#include "core/assistant/draftediting.h"
#include "core/assistant/extractiondraft.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Draft = ReminderExtraction::Draft;
using Note = Draft::Note;
using F = RepeatRule::Frequency;

namespace {

const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

// The result is dereferenced at once, so pass only times that exist in the Madrid calendar.
Date at(int y, int m, int d, int h, int min = 0) {
    return *kMadrid.date(y, m, d, h, min);
}

Draft draftDue(Date due) {
    Draft draft;
    draft.reminder.id = Uuid::random();
    draft.reminder.title = "Basura";
    draft.reminder.dueDate = due;
    return draft;
}

} // namespace

// The rule starts at 9:00 and must end at 7:30 like the new due date, or later repeats would ring
// at the old time. The retry and completion marks belong to the old date and are cleared. Both
// kinds of date note go, while the note about the repetition stays open.
TEST(DraftEditing, newDueDateCarriesItsTimeIntoTheRuleAndDropsOnlyDateNotes) {
    Draft draft = draftDue(at(2026, 12, 16, 9));
    draft.reminder.repeatRule = RepeatRule(F::daily, 1, at(2026, 12, 16, 9), kMadrid);
    draft.reminder.retryFrom = at(2026, 12, 16, 9, 5);
    draft.reminder.completedAt = at(2026, 12, 16, 9, 6);
    draft.notes = {Note::unrecognizedDate("el finde"), Note::unrecognizedRepeat("cada tanto"),
                   Note::missingDate()};

    DraftEditing::setDueDate(draft, at(2026, 12, 17, 7, 30), kMadrid);
    EXPECT_EQ(draft.reminder.dueDate, at(2026, 12, 17, 7, 30));
    EXPECT_EQ(draft.reminder.repeatRule->hour, 7);
    EXPECT_EQ(draft.reminder.repeatRule->minute, 30);
    EXPECT_FALSE(draft.reminder.retryFrom.has_value());
    EXPECT_FALSE(draft.reminder.completedAt.has_value());
    EXPECT_EQ(draft.notes, (std::vector<Note>{Note::unrecognizedRepeat("cada tanto")}));

    // Without a rule none is made up.
    Draft plain = draftDue(at(2026, 12, 16, 9));
    DraftEditing::setDueDate(plain, at(2026, 12, 18, 10), kMadrid);
    EXPECT_FALSE(plain.reminder.repeatRule.has_value());
}

// The limit is inclusive: a due date equal to now is past, and one second later is not.
TEST(DraftEditing, aPastOrPresentDueDateIsPast) {
    const Date now = at(2026, 12, 17, 10, 20);
    EXPECT_TRUE(DraftEditing::isPast(at(2026, 12, 16, 10), now));
    EXPECT_TRUE(DraftEditing::isPast(now, now));
    EXPECT_FALSE(DraftEditing::isPast(now.adding(1), now));
}

TEST(DraftEditing, weeklyThenMonthlyKeepsTheIntervalAndTakesTheRestFromTheDueDate) {
    const Date wednesday = at(2026, 12, 16, 18);
    Draft draft = draftDue(wednesday);
    draft.notes = {Note::missingDate(), Note::unrecognizedRepeat(std::nullopt)};

    DraftEditing::setRepeatRule(
        draft, DraftEditing::ruleForFrequency(draft.reminder.repeatRule, F::weekly, wednesday, kMadrid),
        kMadrid);
    ASSERT_TRUE(draft.reminder.repeatRule.has_value());
    EXPECT_EQ(draft.reminder.repeatRule->frequency, F::weekly);
    EXPECT_EQ(draft.reminder.repeatRule->interval, 1);
    // Weekdays count from Sunday as 1, so 4 is the Wednesday of the due date.
    EXPECT_EQ(draft.reminder.repeatRule->weekdays, (std::set<std::int64_t>{4}));
    EXPECT_EQ(draft.reminder.repeatRule->hour, 18);
    EXPECT_EQ(draft.reminder.dueDate, wednesday);
    // Choosing a rule answers the note about the repetition but not the one about the missing
    // date.
    EXPECT_EQ(draft.notes, (std::vector<Note>{Note::missingDate()}));

    DraftEditing::setRepeatRule(
        draft,
        DraftEditing::editField(draft.reminder.repeatRule, [](RepeatRule& rule) { rule.interval = 3; }),
        kMadrid);
    const std::optional<RepeatRule> monthly = DraftEditing::ruleForFrequency(
        draft.reminder.repeatRule, F::monthly, draft.reminder.dueDate, kMadrid);
    ASSERT_TRUE(monthly.has_value());
    // The interval of 3 set on the weekly rule survives the change of frequency, while the day of
    // the month, 16, is read from the due date.
    EXPECT_EQ(monthly->interval, 3);
    EXPECT_EQ(monthly->dayOfMonth, 16);
    EXPECT_EQ(monthly->frequency, F::monthly);

    // "Nunca" removes the rule and leaves the due date.
    draft.notes = {Note::unrecognizedRepeat("x")};
    DraftEditing::setRepeatRule(
        draft, DraftEditing::ruleForFrequency(monthly, std::nullopt, draft.reminder.dueDate, kMadrid),
        kMadrid);
    EXPECT_FALSE(draft.reminder.repeatRule.has_value());
    EXPECT_EQ(draft.reminder.dueDate, wednesday);
    EXPECT_TRUE(draft.notes.empty());
}

// The 16th is a Wednesday and weekday 2 is Monday, so the due date moves forward to Monday the
// 21st. The time, 18:00, is kept.
TEST(DraftEditing, changingTheWeekdaysMovesTheDueDateToTheFirstMatchingDay) {
    const Date wednesday = at(2026, 12, 16, 18);
    Draft draft = draftDue(wednesday);
    draft.reminder.repeatRule = RepeatRule(F::weekly, 1, wednesday, kMadrid);
    DraftEditing::setRepeatRule(
        draft,
        DraftEditing::editField(draft.reminder.repeatRule, [](RepeatRule& rule) { rule.weekdays = {2}; }),
        kMadrid);
    EXPECT_EQ(draft.reminder.dueDate, at(2026, 12, 21, 18));
}

// Editing a field can't create a rule. The source functions, in contrast, return a rule even
// without one: from 30 April at 8:15 they derive a daily rule at hour 8 and a monthly one on day
// 30.
TEST(DraftEditing, fieldEditsWithoutARuleAreDroppedAndSourcesFollowTheDueDate) {
    const Date due = at(2026, 4, 30, 8, 15);
    EXPECT_FALSE(DraftEditing::editField(std::nullopt, [](RepeatRule& rule) { rule.interval = 5; }));
    const RepeatRule daily = DraftEditing::fieldSource(std::nullopt, due, kMadrid);
    EXPECT_EQ(daily.frequency, F::daily);
    EXPECT_EQ(daily.interval, 1);
    EXPECT_EQ(daily.hour, 8);
    const RepeatRule monthly = DraftEditing::monthlySource(std::nullopt, due, kMadrid);
    EXPECT_EQ(monthly.frequency, F::monthly);
    EXPECT_EQ(monthly.dayOfMonth, 30);
}

TEST(DraftEditing, yearlyMonthLabelsAreCapitalised) {
    const std::vector<std::string> labels = DraftEditing::yearlyMonthLabels();
    ASSERT_EQ(labels.size(), 12U);
    EXPECT_EQ(labels.front(), "Enero");
    EXPECT_EQ(labels[1], "Febrero");
    EXPECT_EQ(labels.back(), "Diciembre");
}
