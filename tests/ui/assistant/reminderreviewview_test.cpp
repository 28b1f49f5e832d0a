// The review screen, its draft editor and the compact repeat editor offscreen: what the controls show and
// what an edit writes into the draft that "Guardar" hands back.
#include "ui/assistant/reminderdrafteditor.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/repeat/compactrepeateditor.h"
#include "ui/repeat/weekdaypicker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace brisvel;
using Draft = core::ReminderExtraction::Draft;
using Note = Draft::Note;
using F = core::RepeatRule::Frequency;

namespace {

const core::Calendar kMadrid("Europe/Madrid", "es_ES", 2);

core::Date at(int y, int m, int d, int h, int min = 0) {
    // The arguments must form a time that exists in this calendar, because the result is
    // dereferenced directly.
    return *kMadrid.date(y, m, d, h, min);
}

// The time of the editors that do not read the clock.
const core::FixedClock kStoppedClock{core::Date{}};
// Objects in one file are initialised in the order they are defined, so this must stay below the
// clock and the calendar it is built from.
const core::FixedCalendarContext kMadridTime{kStoppedClock, kMadrid};

// The voice screen's transcript actions, counted.
struct CountingTranscriptActions final : ui::TranscriptActions {
    // Each action only raises its own counter, so a test can tell that a button reached the right
    // action and reached it once.
    void startEditing() override { ++edits; }
    void recordAgain() override { ++redos; }
    void recordMore() override { ++more; }
    int edits = 0;
    int redos = 0;
    int more = 0;
};

// The creation time starts equal to the due date. The save test relies on that to see it replaced
// by the moment of saving.
Draft draft(std::string title, core::Date due) {
    Draft result;
    result.reminder.id = core::Uuid::random();
    result.reminder.title = std::move(title);
    result.reminder.dueDate = due;
    result.reminder.createdAt = due;
    return result;
}

// The defaults describe a review with no source text and no photos; tests pass only the part of
// the source they look at.
core::ReminderReview review(std::vector<Draft> drafts, std::string source = {}, std::int64_t photos = 0) {
    return core::ReminderReview{core::Uuid::random(), std::move(drafts), std::move(source), photos};
}

// The clock stands at 10:20 on 17 December 2026 until a test moves it. It is declared before the
// context built from it, since members are initialised in that order.
struct ReviewFixture : ::testing::Test {
    core::FixedClock clock{at(2026, 12, 17, 10, 20)};
    core::FixedCalendarContext time{clock, kMadrid};
    std::vector<std::vector<core::Reminder>> saved;

    // Each save appends one list, so saved.size() counts the saves and saved[0] holds the
    // reminders of the first. The callback captures the fixture, so the view must not outlive it;
    // the tests keep it in a local.
    std::unique_ptr<ui::ReminderReviewView> make(core::ReminderReview value,
                                                 ui::TranscriptActions* actions = nullptr) {
        return std::make_unique<ui::ReminderReviewView>(
            std::move(value), actions,
            [this](const std::vector<core::Reminder>& reminders) { saved.push_back(reminders); }, time);
    }
};

} // namespace

TEST_F(ReviewFixture, headersTitleAndRemovalRenumber) {
    auto view = make(review(
        {draft("A", at(2026, 12, 18, 9)), draft("B", at(2026, 12, 18, 9)), draft("C", at(2026, 12, 18, 9))}));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Revisa 3 recordatorios"));
    EXPECT_EQ(view->header(1)->accessibleName(), QStringLiteral("Recordatorio 2 de 3"));
    EXPECT_EQ(view->removeButton(2)->accessibleName(), QStringLiteral("Quitar el recordatorio 3"));
    // Removing the middle draft leaves A and C, and C moves from 3 of 3 to 2 of 2. Indexes passed
    // to header() and removeButton() start at 0, while the spoken numbers start at 1.
    view->removeButton(1)->click();
    ASSERT_EQ(view->editors().size(), 2U);
    EXPECT_EQ(view->header(1)->accessibleName(), QStringLiteral("Recordatorio 2 de 2"));
    EXPECT_EQ(view->editors()[1]->draft().reminder.title, "C");
    // Index 0 is used twice because the remaining draft moves up after the first removal.
    view->removeButton(0)->click();
    view->removeButton(0)->click();
    // The view is not shown in these tests, so isVisible() would be false throughout.
    // isVisibleTo() tells whether the widget would appear if the view were shown.
    EXPECT_TRUE(view->emptyState()->isVisibleTo(view.get()));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Revisa el recordatorio"));
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // With no drafts left, saving is blocked by the empty list and not by a missing title, so the
    // footer about titles stays hidden.
    EXPECT_FALSE(view->untitledFooter()->isVisibleTo(view.get()));
}

TEST_F(ReviewFixture, anAddedDraftBlocksSavingUntilTitledAndSaveHandsBackTheEdits) {
    auto view = make(review({draft("  Dentista\n", at(2026, 12, 18, 9))}, "mañana dentista"));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    view->addButton()->click();
    ASSERT_EQ(view->editors().size(), 2U);
    // The new draft is due at the next full hour: opened at 10:20, it gets 11:00 the same day.
    EXPECT_EQ(view->editors()[1]->draft().reminder.dueDate, at(2026, 12, 17, 11));
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_TRUE(view->untitledFooter()->isVisibleTo(view.get()));
    QTest::keyClicks(view->editors()[1]->titleEdit(), QStringLiteral("P"));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    EXPECT_FALSE(view->untitledFooter()->isVisibleTo(view.get()));

    // Five minutes pass between opening and saving, so the creation time checked below can only
    // come from the clock as read at the save.
    clock.set(at(2026, 12, 17, 10, 25));
    view->saveButton()->click();
    ASSERT_EQ(saved.size(), 1U);
    ASSERT_EQ(saved[0].size(), 2U);
    // The title went in with spaces in front and a line break behind; saving hands it back
    // trimmed.
    EXPECT_EQ(saved[0][0].title, "Dentista");
    EXPECT_EQ(saved[0][1].title, "P");
    EXPECT_EQ(saved[0][0].createdAt, at(2026, 12, 17, 10, 25));
}

TEST_F(ReviewFixture, sourceSections) {
    CountingTranscriptActions actions;
    // The text is empty, yet the section is there because transcript actions were supplied: its
    // buttons must remain reachable.
    auto voice = make(review({}, ""), &actions);
    ASSERT_NE(voice->sourceSection(), nullptr);
    voice->findChild<QPushButton*>(QStringLiteral("reviewEditText"))->click();
    voice->findChild<QPushButton*>(QStringLiteral("reviewRedo"))->click();
    voice->findChild<QPushButton*>(QStringLiteral("reviewAddMore"))->click();
    EXPECT_EQ(std::tuple(actions.edits, actions.redos, actions.more), std::tuple(1, 1, 1));

    auto photos = make(review({}, "", 2));
    ASSERT_NE(photos->sourceSection(), nullptr);
    EXPECT_EQ(photos->findChild<QLabel*>(QStringLiteral("reviewPhotoCount"))->text(),
              QStringLiteral("🖼 2 fotos"));
    // Photos without transcript actions give a count only, with neither a text label nor a button
    // to record again.
    EXPECT_EQ(photos->findChild<QLabel*>(QStringLiteral("reviewSourceText")), nullptr);
    EXPECT_EQ(photos->findChild<QPushButton*>(QStringLiteral("reviewRedo")), nullptr);

    // Text made only of whitespace counts as no source, so with no photos or actions the whole
    // section is left out.
    auto nothing = make(review({}, "  \n"));
    EXPECT_EQ(nothing->sourceSection(), nullptr);
}

TEST_F(ReviewFixture, theMinuteTickBringsThePastWarning) {
    // Due one minute after the fixture's 10:20, so the draft opens without a warning and the next
    // minute reaches it.
    auto view = make(review({draft("Pan", at(2026, 12, 17, 10, 21))}));
    ui::ReminderDraftEditor* editor = view->editors()[0];
    EXPECT_FALSE(editor->pastWarning()->isVisibleTo(editor));
    view->setNow(at(2026, 12, 17, 10, 21)); // equal counts as past
    EXPECT_TRUE(editor->pastWarning()->isVisibleTo(editor));
    EXPECT_EQ(editor->pastWarning()->text(), QStringLiteral("Ya pasó: sonará en cuanto lo guardes"));
}

TEST(ReminderDraftEditor, timeEditMovesTheRuleAndDropsDateNotes) {
    // The draft is due the day before the editor's "now" of 17 December 10:00, so it opens with
    // the warning already showing.
    Draft value = draft("Basura", at(2026, 12, 16, 9));
    value.reminder.repeatRule = core::RepeatRule(F::daily, 1, at(2026, 12, 16, 9), kMadrid);
    value.notes = {Note::missingDate(), Note::unrecognizedRepeat("a ratos")};
    // Holds the latest draft the editor reported. It is declared before the editor because the
    // callback writes to it by reference.
    std::optional<Draft> written;
    ui::ReminderDraftEditor editor(value, at(2026, 12, 17, 10), kMadridTime,
                                   [&](const Draft& changed) { written = changed; });
    EXPECT_TRUE(editor.pastWarning()->isVisibleTo(&editor));
    EXPECT_EQ(editor.noteTexts().size(), 2);
    editor.dateEdit()->setDate(QDate(2026, 12, 17));
    editor.timeEdit()->setTime(QTime(7, 30));
    ASSERT_TRUE(written.has_value());
    // The rule's hour and minute follow the new time; otherwise later repeats would still ring at
    // 9:00. Only the note about the missing date goes, as the edit says nothing about the
    // unrecognised repeat.
    EXPECT_EQ(written->reminder.dueDate, at(2026, 12, 17, 7, 30));
    EXPECT_EQ(written->reminder.repeatRule->hour, 7);
    EXPECT_EQ(written->reminder.repeatRule->minute, 30);
    EXPECT_EQ(written->notes, (std::vector<Note>{Note::unrecognizedRepeat("a ratos")}));
    EXPECT_EQ(editor.noteTexts().size(), 1);
    // 7:30 was still before the editor's 10:00, but 11:00 is after it, so the warning goes away.
    editor.timeEdit()->setTime(QTime(11, 0));
    EXPECT_FALSE(editor.pastWarning()->isVisibleTo(&editor));
}

// A time typed over the whole field is the time: the field is not set back under the caret at each digit.
TEST(ReminderDraftEditor, typingATimeOverTheFieldSetsIt) {
    std::optional<Draft> written;
    ui::ReminderDraftEditor editor(draft("Llamar", at(2026, 12, 18, 12)), at(2026, 12, 17, 10), kMadridTime,
                                   [&](const Draft& changed) { written = changed; });
    // Keyboard focus needs an active window, so this editor is really shown and the test waits for
    // it before clicking and typing.
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTimeEdit* time = editor.timeEdit();
    QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(8, time->height() / 2));
    ASSERT_TRUE(time->hasFocus());
    // With everything selected, the first digit replaces the whole field. Writing the value back
    // after each digit would move the caret and spoil the digits that follow.
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, QStringLiteral("17:45"));
    EXPECT_EQ(time->text(), QStringLiteral("17:45"));
    // Leaving the field ends the edit. The date stays on the 18th and only the time changes, from
    // 12:00 to 17:45.
    QTest::keyClick(time, Qt::Key_Tab);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->reminder.dueDate, at(2026, 12, 18, 17, 45));
}

TEST(ReminderDraftEditor, compactEditorBuildsRulesFromTheDueDateAndMovesTheDate) {
    const core::Date wednesday = at(2026, 12, 16, 18);
    Draft value = draft("Basura", wednesday);
    value.notes = {Note::unrecognizedRepeat(std::nullopt)};
    // No callback is given: this test reads the result from draft() after each step.
    ui::ReminderDraftEditor editor(value, at(2026, 12, 1, 10), kMadridTime, {});
    ui::CompactRepeatEditor* repeat = editor.repeatEditor();
    EXPECT_EQ(repeat->intervalStepper(), nullptr);

    // Setting the index from code does not send activated(), which Qt keeps for a choice made by
    // the user, so the test sends the signal itself. The later combo changes do the same.
    repeat->frequencyCombo()->setCurrentIndex(3); // "Semanal"
    emit repeat->frequencyCombo()->activated(3);
    ASSERT_TRUE(editor.draft().reminder.repeatRule.has_value());
    // The weekday comes from the due date. Days are numbered from Sunday as 1, so Wednesday is 4
    // and Monday, below, is 2.
    EXPECT_EQ(editor.draft().reminder.repeatRule->weekdays, (std::set<std::int64_t>{4}));
    EXPECT_TRUE(editor.draft().notes.empty());
    ASSERT_NE(repeat->intervalStepper(), nullptr);
    repeat->intervalStepper()->setValue(3);
    EXPECT_EQ(repeat->intervalLabel()->text(), QStringLiteral("Cada 3 semanas"));
    // 99 is the largest interval, and a higher value is brought down to it instead of being
    // ignored.
    repeat->intervalStepper()->setValue(150);
    EXPECT_EQ(editor.draft().reminder.repeatRule->interval, 99);

    // Monday in place of Wednesday: the date moves to the next Monday at the rule's time.
    repeat->intervalStepper()->setValue(1);
    // Monday is added before Wednesday is taken out, so the rule has a day at every step: {4}, {2,
    // 4}, {2}. From Wednesday the 16th the next Monday is the 21st, still at 18:00.
    repeat->weekdayPicker()->button(2)->click();
    repeat->weekdayPicker()->button(4)->click();
    EXPECT_EQ(editor.draft().reminder.repeatRule->weekdays, (std::set<std::int64_t>{2}));
    EXPECT_EQ(editor.draft().reminder.dueDate, at(2026, 12, 21, 18));

    // Yearly: February offers 29 days, April 30.
    repeat->frequencyCombo()->setCurrentIndex(5);
    emit repeat->frequencyCombo()->activated(5);
    ASSERT_NE(repeat->monthCombo(), nullptr);
    repeat->monthCombo()->setCurrentIndex(1);
    emit repeat->monthCombo()->activated(1);
    EXPECT_EQ(repeat->monthCombo()->currentText(), QStringLiteral("Febrero"));
    // February offers 29 days although 2026 is not a leap year: a yearly rule is not tied to the
    // year of the due date.
    EXPECT_EQ(repeat->dayCombo()->count(), 29);
    repeat->monthCombo()->setCurrentIndex(3);
    emit repeat->monthCombo()->activated(3);
    EXPECT_EQ(repeat->dayCombo()->count(), 30);

    // "Nunca": no rule, no stepper, the date stays.
    const core::Date before = editor.draft().reminder.dueDate;
    // Taking the rule away removes the stepper with it. The date is compared with its value just
    // before this choice, since the earlier steps had moved it.
    repeat->frequencyCombo()->setCurrentIndex(0);
    emit repeat->frequencyCombo()->activated(0);
    EXPECT_FALSE(editor.draft().reminder.repeatRule.has_value());
    EXPECT_EQ(repeat->intervalStepper(), nullptr);
    EXPECT_EQ(editor.draft().reminder.dueDate, before);
}

TEST(CompactRepeatEditor, stepperLabelAndLimits) {
    std::optional<core::RepeatRule> written;
    ui::CompactRepeatEditor editor(core::RepeatRule(F::hourly, 1, at(2026, 12, 16, 9), kMadrid),
                                   at(2026, 12, 16, 9), kMadridTime,
                                   [&](const std::optional<core::RepeatRule>& rule) { written = rule; });
    EXPECT_EQ(editor.intervalLabel()->text(), QStringLiteral("Cada 1 hora"));
    // Zero is below the smallest interval and is raised to 1, which is the value the rule already
    // had, so there is no change to report.
    editor.intervalStepper()->setValue(0);
    EXPECT_EQ(editor.intervalStepper()->value(), 1);
    EXPECT_FALSE(written.has_value()); // already at 1: nothing written
    EXPECT_FALSE(editor.summaryLabel()->text().isEmpty());
}
