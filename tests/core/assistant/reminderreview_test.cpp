/*
 * Drives ReminderReviewState, which holds the drafts a user checks before they become reminders,
 * through its public calls. The helpers build drafts and wrap them in a review, and each test then
 * edits, removes or adds drafts and reads back the texts and flags that depend on them. Lookups go
 * by draft id, since numbering follows the current order and changes on removal. Saving produces a
 * separate list of reminders and leaves the drafts as they were.
 */
#include "core/assistant/reminderreview.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Draft = ReminderExtraction::Draft;

namespace reminderreview_test {

namespace {

// Dates are built and rounded in one named zone, so the expected hours don't depend on the
// machine's own zone.
const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

// Dereferences the calendar's result unchecked, so pass only dates and times that exist in Madrid.
Date at(int y, int m, int d, int h, int min = 0) {
    return *kMadrid.date(y, m, d, h, min);
}

// The creation stamp, 17 December 08:00, differs from the `now` of the save test, which is how
// that test can tell that saving replaces it.
Draft draft(std::string title, Date due = at(2026, 12, 18, 9)) {
    Draft result;
    result.reminder.id = Uuid::random();
    result.reminder.title = std::move(title);
    result.reminder.dueDate = due;
    result.reminder.createdAt = at(2026, 12, 17, 8);
    return result;
}

ReminderReviewState review(std::vector<Draft> drafts, std::string source = {}, std::int64_t photos = 0) {
    return ReminderReviewState(ReminderReview{Uuid::random(), std::move(drafts), std::move(source), photos});
}

} // namespace

TEST(ReminderReviewState, titlesAndHeadersFollowTheCountAndRenumberAfterARemoval) {
    ReminderReviewState one = review({draft("Llamar")});
    const Uuid only = one.drafts()[0].id();
    EXPECT_EQ(one.navigationTitle(), "Revisa el recordatorio");
    EXPECT_EQ(one.header(only), "Recordatorio");
    EXPECT_EQ(one.removeAccessibleName(only), "Quitar el recordatorio 1");

    ReminderReviewState three = review({draft("A"), draft("B"), draft("C")});
    // Ids are copied before anything is removed because indices shift: once B is gone, C moves
    // from index 2 to index 1 and its header from "3 de 3" to "2 de 2".
    const Uuid second = three.drafts()[1].id();
    const Uuid third = three.drafts()[2].id();
    EXPECT_EQ(three.navigationTitle(), "Revisa 3 recordatorios");
    EXPECT_EQ(three.header(three.drafts()[0].id()), "Recordatorio 1 de 3");
    EXPECT_EQ(three.header(third), "Recordatorio 3 de 3");
    three.removeDraft(second);
    EXPECT_EQ(three.navigationTitle(), "Revisa 2 recordatorios");
    EXPECT_EQ(three.header(third), "Recordatorio 2 de 2");
    EXPECT_EQ(three.removeAccessibleName(third), "Quitar el recordatorio 2");
    // An id that belongs to no draft falls back to position 1 instead of failing.
    EXPECT_EQ(three.position(Uuid::random()), 1U);

    // Emptying the review shows two separate rules: saving needs at least one draft, while an
    // empty list has no untitled one. The title falls back to the singular text.
    three.removeDraft(three.drafts()[0].id());
    three.removeDraft(third);
    EXPECT_TRUE(three.drafts().empty());
    EXPECT_EQ(three.navigationTitle(), "Revisa el recordatorio");
    EXPECT_FALSE(three.canSave());
    EXPECT_FALSE(three.hasUntitledDraft());
}

TEST(ReminderReviewState, aBlankTitleBlocksSavingUntilOneLetterIsTyped) {
    ReminderReviewState state = review({draft("Pan"), draft(" \n\t")});
    EXPECT_TRUE(state.hasUntitledDraft());
    EXPECT_FALSE(state.canSave());
    // The draft is edited in place through drafts(), and both flags follow without a further call.
    // The leading space doesn't matter, as one visible character is enough.
    state.drafts()[1].reminder.title = " x";
    EXPECT_FALSE(state.hasUntitledDraft());
    EXPECT_TRUE(state.canSave());
}

TEST(ReminderReviewState, sourceSectionByCase) {
    struct Case {
        std::string source;
        std::int64_t photos;
        bool transcriptActions;
        ReminderReviewState::SourceSection section;
        std::optional<std::string> photoLabel;
        std::string text;
    };
    using S = ReminderReviewState::SourceSection;
    // With the transcript flag set, the section is `transcript` even for empty text. Without it, a
    // photo or some non-blank text gives `sent`, and white space alone with no photos counts as
    // nothing and gives `none`.
    const std::vector<Case> cases{
        {"", 0, true, S::transcript, std::nullopt, ""},
        {"  mañana pan\n", 0, true, S::transcript, std::nullopt, "mañana pan"},
        {"", 2, false, S::sent, "2 fotos", ""},
        {"   sólo lo del viernes\n", 1, false, S::sent, "1 foto", "sólo lo del viernes"},
        {" \n ", 0, false, S::none, std::nullopt, ""},
        {"texto", 0, false, S::sent, std::nullopt, "texto"},
    };
    for (const Case& c : cases) {
        const ReminderReviewState state = review({}, c.source, c.photos);
        EXPECT_EQ(state.sourceSection(c.transcriptActions), c.section) << c.source;
        EXPECT_EQ(state.photoLabel(), c.photoLabel) << c.source;
        EXPECT_EQ(state.trimmedSourceText(), c.text) << c.source;
    }
}

TEST(ReminderReviewState, addedDraftIsUntitledAndDueAtTheNextFullHour) {
    ReminderReviewState state = review({draft("A")});
    // 10:20 rounds up to 11:00 for the due date, while the creation stamp keeps the exact minute.
    const Date now = at(2026, 12, 17, 10, 20);
    state.addDraft(now, kMadrid);
    ASSERT_EQ(state.drafts().size(), 2U);
    const Draft& added = state.drafts().back();
    EXPECT_EQ(added.reminder.dueDate, at(2026, 12, 17, 11));
    EXPECT_EQ(added.reminder.createdAt, now);
    EXPECT_TRUE(added.reminder.title.empty());
    EXPECT_FALSE(added.reminder.repeatRule.has_value());
    EXPECT_TRUE(added.notes.empty());
    EXPECT_NE(added.id(), state.drafts().front().id());
    EXPECT_TRUE(state.hasUntitledDraft());
    EXPECT_EQ(state.header(added.id()), "Recordatorio 2 de 2");
}

TEST(ReminderReviewState, saveTrimsTitlesStampsCreationAndKeepsOrderAndPastDates) {
    // Due on 1 December, well before the `now` of 17 December, and carrying a missing-date note:
    // neither keeps the draft from being saved or moves its date.
    Draft past = draft("  Dentista\n", at(2026, 12, 1, 9));
    past.notes.push_back(Draft::Note::missingDate());
    Draft weekly = draft("Basura");
    weekly.reminder.repeatRule = RepeatRule(RepeatRule::Frequency::weekly, 1, at(2026, 12, 21, 20), kMadrid);
    weekly.reminder.note = "bolsa azul";
    // The review gets copies, so `past` and `weekly` stay available as the expected values below.
    ReminderReviewState state = review({past, weekly});
    const Date now = at(2026, 12, 17, 12, 34);

    const std::vector<Reminder> saved = state.save(now);
    ASSERT_EQ(saved.size(), 2U);
    EXPECT_EQ(saved[0].title, "Dentista");
    EXPECT_EQ(saved[0].dueDate, at(2026, 12, 1, 9));
    EXPECT_EQ(saved[0].id, past.id());
    EXPECT_EQ(saved[1].title, "Basura");
    EXPECT_EQ(saved[1].repeatRule, weekly.reminder.repeatRule);
    EXPECT_EQ(saved[1].note, "bolsa azul");
    for (const Reminder& reminder : saved) {
        EXPECT_EQ(reminder.createdAt, now);
    }
    // The review's own copy is untouched: the drafts are what the editors change.
    EXPECT_EQ(state.review().drafts[0].reminder.title, "  Dentista\n");
}

} // namespace reminderreview_test
