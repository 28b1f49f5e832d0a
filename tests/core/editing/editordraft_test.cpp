/*
 * Checks the working copy of a reminder that an editor changes before saving. A draft is built
 * from a target, an optional stored reminder, the current time and a calendar; the tests then
 * change it through reminder() or its own methods and read the outcome from savedReminder(),
 * autoSavedChecklist() or the display queries. Plain fields are written directly, while the due
 * date, completion and switching the checklist go through methods because they change related
 * fields too. Times are passed in, so the results don't depend on the system clock.
 */
#include "core/editing/editordraft.h"

#include <gtest/gtest.h>

using namespace brisvel::core;

namespace {

const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

// The result of date() is dereferenced without a check, so pass only wall-clock times that exist
// in Madrid.
Date at(int y, int m, int d, int h, int min = 0) {
    return *kMadrid.date(y, m, d, h, min);
}

// An open reminder due on 17 December at 9:00, without checklist or repeat rule. The id is new on
// each call, so a test keeps one copy and takes both the edit target and the stored reminder from
// it.
Reminder stored() {
    Reminder reminder;
    reminder.id = Uuid::random();
    reminder.title = "Comprar pan";
    reminder.dueDate = at(2025, 12, 17, 9);
    reminder.createdAt = at(2025, 12, 1, 9);
    return reminder;
}

ChecklistItem item(const std::string& title, bool done = false) {
    return ChecklistItem{Uuid::random(), title, done};
}

} // namespace

TEST(EditorDraft, aNewDraftIsDueAtTheNextFullHour) {
    // 14:05 rounds up to 15:00 for the due date, while createdAt keeps the exact 14:05.
    const EditorDraft afternoon(EditorTarget::newReminder(), std::nullopt, at(2025, 12, 17, 14, 5), kMadrid);
    EXPECT_EQ(afternoon.reminder().dueDate, at(2025, 12, 17, 15));
    EXPECT_EQ(afternoon.reminder().createdAt, at(2025, 12, 17, 14, 5));
    EXPECT_FALSE(afternoon.reminder().checklist.has_value());
    EXPECT_EQ(afternoon.navigationTitle(), "Nuevo recordatorio");
    EXPECT_FALSE(afternoon.showsCompleteAndDelete());
    EXPECT_FALSE(afternoon.showsAddToChecklist());

    // Rounding up from 23:30 must carry into the next day: midnight of the 18th, not of the 17th.
    const EditorDraft lateNight(EditorTarget::newReminder(), std::nullopt, at(2025, 12, 17, 23, 30), kMadrid);
    EXPECT_EQ(lateNight.reminder().dueDate, at(2025, 12, 18, 0));

    // An edit target whose reminder is gone gets a fresh draft under the edit title.
    const EditorDraft missing(EditorTarget::edit(Uuid::random()), std::nullopt, at(2025, 12, 17, 14, 5),
                              kMadrid);
    EXPECT_EQ(missing.navigationTitle(), "Editar recordatorio");
    EXPECT_EQ(missing.reminder().dueDate, at(2025, 12, 17, 15));
}

TEST(EditorDraft, savingTrimsTheTextsAndDropsBlankItems) {
    const Reminder original = stored();
    EditorDraft draft(EditorTarget::edit(original.id), original, at(2025, 12, 17, 8), kMadrid);
    // Spaces and a line break count as no title, so canSave() is false and savedReminder() returns
    // nothing rather than a reminder with an empty title.
    draft.reminder().title = "  \n ";
    EXPECT_FALSE(draft.canSave());
    EXPECT_FALSE(draft.savedReminder().has_value());

    draft.reminder().title = "  Comprar pan integral \n";
    draft.reminder().note = "\n de la panadería  ";
    draft.reminder().checklist =
        std::vector<ChecklistItem>{item("  harina "), item("   "), item("sal", true)};
    // Trimming and filtering happen on the returned copy. "harina" keeps its item id, so it is
    // still the same item after saving, and the ticked "sal" stays ticked although the blank item
    // before it is dropped.
    const auto saved = draft.savedReminder();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->title, "Comprar pan integral");
    EXPECT_EQ(saved->note, "de la panadería");
    ASSERT_EQ(saved->checklist->size(), 2U);
    EXPECT_EQ((*saved->checklist)[0].title, "harina");
    EXPECT_EQ((*saved->checklist)[0].id, (*draft.reminder().checklist)[0].id);
    EXPECT_TRUE((*saved->checklist)[1].isDone);
    // The draft itself keeps the blank item while the editor is open.
    EXPECT_EQ(draft.reminder().checklist->size(), 3U);

    // No checklist stays none; an empty one is stored empty.
    draft.setChecklistEnabled(false);
    // Switching the checklist off discards its items: switching it on again below gives an empty
    // list, not the earlier flour and salt.
    EXPECT_FALSE(draft.savedReminder()->checklist.has_value());
    draft.setChecklistEnabled(true);
    ASSERT_TRUE(draft.savedReminder()->checklist.has_value());
    EXPECT_TRUE(draft.savedReminder()->checklist->empty());
}

TEST(EditorDraft, aNewDueDateReopensTheReminder) {
    Reminder original = stored();
    // Completed and with a retry time set, so both fields have something for the new due date to
    // clear.
    original.completedAt = at(2025, 12, 17, 10);
    original.retryFrom = at(2025, 12, 17, 9, 30);
    EditorDraft draft(EditorTarget::edit(original.id), original, at(2025, 12, 17, 11), kMadrid);
    EXPECT_TRUE(draft.dueDateIsPast(at(2025, 12, 17, 11)));
    // Use setDueDate() rather than writing dueDate through reminder(): the setter also clears
    // completedAt and retryFrom, which belong to the old due date.
    draft.setDueDate(at(2025, 12, 18, 9));
    EXPECT_FALSE(draft.reminder().completedAt.has_value());
    EXPECT_FALSE(draft.reminder().retryFrom.has_value());
    EXPECT_FALSE(draft.dueDateIsPast(at(2025, 12, 17, 11)));
    EXPECT_TRUE(draft.dueDateIsPast(at(2025, 12, 18, 9))); // due this instant is shown as past
}

TEST(EditorDraft, checklistControlsFollowTheItems) {
    const Reminder original = stored();
    EditorDraft draft(EditorTarget::edit(original.id), original, at(2025, 12, 17, 8), kMadrid);
    EXPECT_TRUE(draft.showsAddToChecklist());
    EXPECT_FALSE(draft.addChecklistItem().has_value()); // no checklist: nothing added, no focus
    draft.setChecklistEnabled(true);
    EXPECT_FALSE(draft.showsAddToChecklist());
    // The new item goes to the end and its id is returned, so the caller can find it again, for
    // example to focus it.
    const auto first = draft.addChecklistItem();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(draft.reminder().checklist->back().id, *first);
    // With false, one item is not enough for the button and a second is needed, as checked below;
    // with true, it shows even for a single item.
    EXPECT_FALSE(draft.showsReorderButton(false));
    EXPECT_TRUE(draft.showsReorderButton(true));
    // A fresh item has a blank title and does not count as filled until text is written into it.
    EXPECT_FALSE(draft.hasFilledItem());
    draft.reminder().checklist->back().title = "leche";
    EXPECT_TRUE(draft.hasFilledItem());
    draft.addChecklistItem();
    EXPECT_TRUE(draft.showsReorderButton(false));
    // The return value tells whether the id was found, which is why the random id below gives
    // false.
    EXPECT_TRUE(draft.toggleChecklistItem(*first));
    EXPECT_TRUE(draft.reminder().checklist->front().isDone);
    EXPECT_FALSE(draft.toggleChecklistItem(Uuid::random()));
}

TEST(EditorDraft, autoSaveOnlyForAnExistingReminderWithTheSettingOn) {
    Reminder original = stored();
    original.checklist = std::vector<ChecklistItem>{item("pan"), item("  ")};
    const EditorDraft existing(EditorTarget::edit(original.id), original, at(2025, 12, 17, 8), kMadrid);
    // An empty optional means that nothing is to be stored, which differs from an empty list, a
    // checklist without items.
    EXPECT_FALSE(existing.autoSavedChecklist(false).has_value());
    const auto saved = existing.autoSavedChecklist(true);
    ASSERT_TRUE(saved.has_value());
    // The blank item is dropped here as in a full save: two items in, one out.
    EXPECT_EQ(saved->size(), 1U);

    EditorDraft fresh(EditorTarget::newReminder(), std::nullopt, at(2025, 12, 17, 8), kMadrid);
    fresh.setChecklistEnabled(true);
    // The setting is on and a checklist exists, but a new reminder has no stored version to write
    // into yet.
    EXPECT_FALSE(fresh.autoSavedChecklist(true).has_value());
}

TEST(EditorDraft, savingAReminderDeletedMeanwhileAddsItBack) {
    const Reminder original = stored();
    const EditorDraft draft(EditorTarget::edit(original.id), original, at(2025, 12, 17, 8), kMadrid);
    // The argument says whether the reminder is still stored. For an edit target it decides
    // between update and add, so edits made while the reminder was deleted elsewhere are not lost.
    EXPECT_EQ(draft.saveOperation(true), EditorDraft::SaveOperation::update);
    EXPECT_EQ(draft.saveOperation(false), EditorDraft::SaveOperation::add);
    const EditorDraft fresh(EditorTarget::newReminder(), std::nullopt, at(2025, 12, 17, 8), kMadrid);
    EXPECT_EQ(fresh.saveOperation(false), EditorDraft::SaveOperation::add);
}

TEST(EditorDraft, textsFollowTheDraft) {
    Reminder original = stored();
    EditorDraft draft(EditorTarget::edit(original.id), original, at(2025, 12, 17, 8), kMadrid);
    EXPECT_EQ(draft.slideTitle(), "Desliza para completar");
    EXPECT_EQ(draft.noteLinkTitle(), "Agregar nota");
    // A note of spaces counts as no note, in line with the trimming done on saving.
    draft.reminder().note = "   ";
    EXPECT_EQ(draft.noteLinkTitle(), "Agregar nota");
    draft.reminder().note = "abc";
    EXPECT_EQ(draft.noteLinkTitle(), "Editar nota");
    draft.reminder().repeatRule =
        RepeatRule(RepeatRule::Frequency::daily, 1, draft.reminder().dueDate, kMadrid);
    EXPECT_EQ(draft.slideTitle(), "Desliza para completar esta vez");
}

TEST(EditorDraft, completingARepeatingDraftMovesItOnAndUnticks) {
    Reminder original = stored();
    original.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, original.dueDate, kMadrid);
    original.checklist = std::vector<ChecklistItem>{item("pan", true)};
    EditorDraft draft(EditorTarget::edit(original.id), original, at(2025, 12, 17, 8), kMadrid);
    // Completed at 10:00, the daily reminder due on the 17th at 9:00 moves to the 18th at 9:00.
    // The time of completion does not shift the due time. completedAt stays empty because the
    // series goes on; the completion is recorded in lastCompletedAt, and the ticks are cleared for
    // the next round.
    draft.complete(at(2025, 12, 17, 10), kMadrid);
    EXPECT_EQ(draft.reminder().dueDate, at(2025, 12, 18, 9));
    EXPECT_FALSE(draft.reminder().completedAt.has_value());
    EXPECT_FALSE(draft.reminder().checklist->front().isDone);
    EXPECT_TRUE(draft.savedReminder()->lastCompletedAt.has_value());
}
