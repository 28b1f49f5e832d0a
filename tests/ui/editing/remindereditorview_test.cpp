// The reminder editor offscreen: what it stores at once and what waits for "Guardar", the controls a blank
// title disables, the keyboard, deleting, and moving into another reminder's checklist.
#include "services/stores/undoablechange.h"
#include "support/darkpalette.h"
#include "support/listenvironment.h"
#include "ui/editing/checklistfullscreenview.h"
#include "ui/editing/checklistpickerview.h"
#include "ui/editing/remindereditorview.h"
#include "ui/editing/slidetoconfirm.h"
#include "ui/foundation/sheetgeometry.h"
#include "ui/look/editingstyle.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace remindereditorview_test {

namespace {

// Runs the event loop five times, because handling one event can post another that a single pass
// might leave waiting. It does not wait for time to pass, so a timer that is not yet due stays
// pending.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

// Each test gets a fresh environment whose clock stands at 15 December 2025, 10:20, so a reminder
// due that day at 12:00 is still ahead and one due at 9:30 is already past. Tests seed the store
// with add(), open an editor on it, act on the editor and then read the result back through
// stored(). The editor's dependencies refer to members of this fixture, so an editor must not
// outlive it.
class EditorTest : public ::testing::Test {
protected:
    EditorTest() : m_env(core::Date{}) { m_env.clock.set(m_env.at(2025, 12, 15, 10, 20)); }

    // Appends to the current list instead of replacing it, so a test can add several reminders.
    // The returned value is a copy: its id stays useful for lookups, but later changes in the
    // store do not reach it. With the checklist flag the reminder starts with one unticked item,
    // "uno".
    core::Reminder add(const std::string& title, core::Date due, bool checklist = false) {
        core::Reminder reminder = ListEnvironment::reminder(title, due);
        if (checklist) {
            reminder.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "uno", false}};
        }
        auto all = m_env.store->reminders();
        all.push_back(reminder);
        m_env.store->setReminders(all);
        return reminder;
    }
    // Returns null when no reminder has the id, which the deletion tests rely on. The result is a
    // pointer, not a copy, so look the reminder up again after each change to the store.
    const core::Reminder* stored(core::Uuid id) const {
        for (const auto& reminder : m_env.store->reminders()) {
            if (reminder.id == id) {
                return &reminder;
            }
        }
        return nullptr;
    }
    // An existing reminder is handed to the editor as a copy taken now, so the draft and the store
    // can drift apart while it is open. A new target, or an id the store does not hold, gives an
    // editor without a reminder. Celebrations are recorded in m_celebrations instead of being
    // played, and the editor is shown and settled so that focus and visibility can be checked
    // straight away.
    std::unique_ptr<ui::ReminderEditorView> open(core::EditorTarget target) {
        const core::Reminder* reminder = target.isNew() ? nullptr : stored(target.reminderID());
        ui::ReminderEditorView::Dependencies deps{
            .store = *m_env.store,
            .settings = *m_env.settings,
            .time = m_env.time,
            .celebrate = [this](core::CompletionAnimation a) { m_celebrations.push_back(a); },
            .note = m_env.noteDependencies()};
        auto editor = std::make_unique<ui::ReminderEditorView>(
            target, reminder ? std::optional<core::Reminder>(*reminder) : std::nullopt, deps);
        editor->show();
        settle();
        return editor;
    }

    ListEnvironment m_env;
    std::vector<core::CompletionAnimation> m_celebrations;
};

} // namespace

TEST_F(EditorTest, aBlankTitleDisablesSavingSlidingAndMovingIntoAChecklist) {
    const auto reminder = add("Llamar", m_env.at(2025, 12, 15, 12));
    auto editor = open(core::EditorTarget::edit(reminder.id));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    EXPECT_TRUE(editor->slide()->isConfirmEnabled());
    // isVisibleTo() asks whether the button would show if the editor did, so the answer depends on
    // the button and the widgets between them, not on the state of the window.
    EXPECT_TRUE(editor->addToChecklistButton()->isVisibleTo(editor.get()));
    EXPECT_TRUE(editor->addToChecklistButton()->isEnabled());

    // Not an empty string: spaces and a line break alone must count as blank too.
    editor->setTitle(QStringLiteral(" \n  "));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_FALSE(editor->slide()->isConfirmEnabled());
    EXPECT_FALSE(editor->addToChecklistButton()->isEnabled());
    // Neither the slide's action nor Ctrl+Return stores anything or plays a celebration.
    editor->slide()->confirm();
    QTest::keyClick(editor->titleEdit(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(editor->save());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(stored(reminder.id)->title, "Llamar");
    EXPECT_TRUE(m_celebrations.empty());
}

// Read by a screen reader: the date field is named for the date, the time field for the time, each
// with the value it shows (not a number it has not got); "Repetir" with its value.
TEST_F(EditorTest, theDueFieldsAndTheRepeatRowSayWhatTheyHold) {
    core::Reminder made = ListEnvironment::reminder("Regar", m_env.at(2025, 12, 16, 9, 30));
    made.repeatRule = core::RepeatRule(core::RepeatRule::Frequency::daily, 1, 9, 30, {}, 1, false, 0, 1, 1);
    // The rule is set before storing, and the list is replaced whole, so this is the only reminder
    // in the store.
    m_env.store->setReminders({made});
    auto editor = open(core::EditorTarget::edit(made.id));
    auto* date = editor->findChild<QDateEdit*>(QStringLiteral("dueDateEdit"));
    auto* time = editor->findChild<QTimeEdit*>(QStringLiteral("dueTimeEdit"));
    ASSERT_NE(date, nullptr);
    ASSERT_NE(time, nullptr);
    struct Field {
        QWidget* widget;
        QString name;
        QString shown;
    };
    // The time is compared with a fixed "9:30", without a leading zero. The date is compared with
    // the field's own text, which proves only that the screen reader hears what is shown; the
    // check for "2025" after the loop makes sure that this text really holds a full year.
    for (const Field& field : {Field{date, QStringLiteral("Fecha"), date->text()},
                               Field{time, QStringLiteral("Hora"), QStringLiteral("9:30")}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field.widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::SpinBox);
        EXPECT_EQ(accessible->text(QAccessible::Name), field.name);
        EXPECT_EQ(accessible->text(QAccessible::Value), field.shown);
        EXPECT_EQ(accessible->valueInterface(), nullptr) << field.name.toStdString(); // no number: no 0
        ASSERT_NE(accessible->textInterface(), nullptr);
        EXPECT_EQ(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
                  field.shown);
    }
    EXPECT_TRUE(date->text().contains(QStringLiteral("2025")));

    // The row speaks its label and its value as one name. The expected value comes from the rule's
    // own summary, so this checks the joining and not the wording of the summary.
    const QString repeat =
        QAccessible::queryAccessibleInterface(editor->repeatLink())->text(QAccessible::Name);
    EXPECT_EQ(repeat,
              QStringLiteral("Repetir, ") + QString::fromStdString(made.repeatRule->summary(m_env.calendar)));
    auto plain = open(core::EditorTarget::newReminder()); // without a rule: "Nunca"
    EXPECT_EQ(plain->repeatLink()->accessibleName(), QStringLiteral("Repetir, Nunca"));
}

TEST_F(EditorTest, escapeCancelsAndDropsTheDraftButNotTheNote) {
    const auto reminder = add("Llamar", m_env.at(2025, 12, 15, 12));
    auto editor = open(core::EditorTarget::edit(reminder.id));
    // The title goes only into the draft, while the note typed below goes to the store. The two
    // differ at the end: the title is still "Llamar" after cancelling, but the note stays.
    editor->setTitle(QStringLiteral("Llamar a Ana"));
    editor->openNoteEditor();
    QTest::keyClicks(editor->noteEdit(), QStringLiteral("  numero nuevo "));
    // The note of an existing reminder is stored at every change, trimmed.
    EXPECT_EQ(stored(reminder.id)->note, "numero nuevo");
    // Escape steps back one level at a time. The first press must leave the note page without
    // closing the sheet, or the second would have nothing left to cancel.
    QTest::keyClick(editor.get(), Qt::Key_Escape); // back from the note page
    EXPECT_EQ(editor->page(), ui::ReminderEditorView::Page::form);
    EXPECT_EQ(editor->noteLink()->accessibleName(), QStringLiteral("Editar nota"));
    QTest::keyClick(editor.get(), Qt::Key_Escape); // cancels the sheet
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_EQ(stored(reminder.id)->title, "Llamar");
    EXPECT_EQ(stored(reminder.id)->note, "numero nuevo");
}

TEST_F(EditorTest, checklistTicksAreAutoSavedOnlyWithTheSettingOn) {
    const auto reminder = add("Compra", m_env.at(2025, 12, 15, 12), true);
    const core::Uuid item = reminder.checklist->front().id;
    {
        // The first editor lives only in this block and is dropped unsaved. The stored item is
        // therefore still unticked when the second editor copies it, and one toggle there turns it
        // from false to true.
        auto editor = open(core::EditorTarget::edit(reminder.id));
        editor->toggleChecklistItem(item);
        EXPECT_FALSE(stored(reminder.id)->checklist->front().isDone);
    }
    // Changes a copy of the stored settings and hands it back whole, so the other settings keep
    // their values.
    core::AppSettings settings = m_env.settings->stored();
    settings.autoSavesChecklist = true;
    m_env.settings->update(settings);
    auto editor = open(core::EditorTarget::edit(reminder.id));
    editor->toggleChecklistItem(item);
    EXPECT_TRUE(stored(reminder.id)->checklist->front().isDone);
    // Adding and renaming are not auto-saved.
    editor->addChecklistItem();
    // The new item's id is made inside the editor, so it is read from the end of the draft's list.
    // The draft now has two items while the store still has one.
    editor->setChecklistItemTitle(editor->draft().reminder().checklist->back().id, QStringLiteral("dos"));
    EXPECT_EQ(stored(reminder.id)->checklist->size(), 1U);
    // Cancelling drops the added item but does not take back the tick, which was stored when it
    // was made.
    editor->reject();
    EXPECT_TRUE(stored(reminder.id)->checklist->front().isDone);
}

TEST_F(EditorTest, checklistButtonsFollowTheItems) {
    const auto reminder = add("Compra", m_env.at(2025, 12, 15, 12));
    auto editor = open(core::EditorTarget::edit(reminder.id));
    EXPECT_FALSE(editor->reorderButton()->isVisibleTo(editor.get()));
    // Turning the checklist on hides the button for moving into another checklist: a reminder that
    // has its own checklist cannot become an item of one.
    editor->checklistToggle()->click();
    EXPECT_FALSE(editor->addToChecklistButton()->isVisibleTo(editor.get()));
    editor->addChecklistItem();
    EXPECT_FALSE(editor->reorderButton()->isVisibleTo(editor.get()));    // one item
    EXPECT_FALSE(editor->fullScreenButton()->isVisibleTo(editor.get())); // no filled item
    editor->setChecklistItemTitle(editor->draft().reminder().checklist->back().id, QStringLiteral("pan"));
    EXPECT_TRUE(editor->fullScreenButton()->isVisibleTo(editor.get()));
    // The second item is blank, yet reordering is now offered: that button counts items, filled or
    // not, while the full-screen button needs at least one with a title.
    editor->addChecklistItem();
    EXPECT_TRUE(editor->reorderButton()->isVisibleTo(editor.get()));
    EXPECT_EQ(editor->reorderButton()->text(), QStringLiteral("Reordenar casillas"));
    editor->reorderButton()->click();
    EXPECT_EQ(editor->reorderButton()->text(), QStringLiteral("Listo"));

    // The full-screen checklist ticks the draft's items and hands them back.
    editor->openChecklistFullScreen();
    settle();
    ui::ChecklistFullScreenView* full = editor->checklistFullScreen();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->rows().size(), 1U); // the blank item has no row
    // The tick reaches the draft at once, before the full-screen view is closed.
    full->rows().front()->click();
    EXPECT_TRUE(editor->draft().reminder().checklist->front().isDone);
    full->reject();
    settle();

    // Off and saved: the stored reminder has no checklist.
    editor->checklistToggle()->click();
    editor->save();
    EXPECT_FALSE(stored(reminder.id)->checklist.has_value());
}

TEST_F(EditorTest, aNewDueDateReopensACompletedReminder) {
    // Due on the 14th at 9:00, more than a day before the fixed clock, so the relative label
    // starts as past. One week later is the 21st at 9:00, which is ahead of the clock and lets the
    // reminder reopen.
    auto reminder = add("Factura", m_env.at(2025, 12, 14, 9));
    // The completion is written straight into the store. The local copy does not get it, but
    // open() reads the stored reminder, so the editor starts with a completed one.
    m_env.store->mutate(reminder.id,
                        [this](core::Reminder& r) { r.completedAt = m_env.at(2025, 12, 14, 10); });
    auto editor = open(core::EditorTarget::edit(reminder.id));
    EXPECT_FALSE(editor->slide()->isVisibleTo(editor.get()));
    EXPECT_TRUE(editor->markPendingButton()->isVisibleTo(editor.get()));
    EXPECT_TRUE(editor->dueRelativeLabel()->property("isPast").toBool());
    editor->applyQuickAdjust(core::QuickAdjustGrid::Cell::add({1, core::TimeAmount::Unit::week}));
    // The slide returns before anything is saved, so it is the draft that reopens first; save()
    // then carries that to the store.
    EXPECT_TRUE(editor->slide()->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->dueRelativeLabel()->property("isPast").toBool());
    editor->save();
    EXPECT_FALSE(stored(reminder.id)->isCompleted());
    EXPECT_EQ(stored(reminder.id)->dueDate, m_env.at(2025, 12, 21, 9));
}

TEST_F(EditorTest, deletingAsksFirst) {
    const auto reminder = add("Factura", m_env.at(2025, 12, 15, 12));
    auto editor = open(core::EditorTarget::edit(reminder.id));
    // The click returns while the question is still open, so the box cannot be running a blocking
    // loop of its own. That is what lets the test go on and answer it.
    editor->deleteButton()->click();
    settle();
    auto* box = qobject_cast<QMessageBox*>(editor->deleteConfirmation());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("¿Eliminar este recordatorio?"));
    box->reject();
    settle();
    EXPECT_NE(stored(reminder.id), nullptr);
    editor->deleteButton()->click();
    settle();
    // The button is found by its object name, so its wording can change without breaking this. The
    // box is asked for again because the first one was already dismissed.
    editor->deleteConfirmation()->findChild<QPushButton*>(QStringLiteral("confirmDelete"))->click();
    settle();
    EXPECT_EQ(stored(reminder.id), nullptr);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(m_env.store->undoable()->message, QStringLiteral("Recordatorio eliminado"));
}

TEST_F(EditorTest, savingAReminderDeletedMeanwhileAddsTheDraft) {
    const auto reminder = add("Factura", m_env.at(2025, 12, 15, 12));
    auto editor = open(core::EditorTarget::edit(reminder.id));
    editor->setTitle(QStringLiteral("Factura del gas"));
    // The reminder disappears behind the open editor, which still holds its copy. Saving must then
    // add the draft under the same id instead of failing or losing what was typed.
    m_env.store->deleteReminders({reminder.id});
    EXPECT_TRUE(editor->save());
    ASSERT_NE(stored(reminder.id), nullptr);
    EXPECT_EQ(stored(reminder.id)->title, "Factura del gas");
}

TEST_F(EditorTest, movingIntoAChecklistClosesOnlyWhenItMoved) {
    const auto target = add("Ferretería", m_env.at(2025, 12, 15, 18), true);
    // The spaces around the title are deliberate: the draft must keep them while nothing moves,
    // and the item made from it must lose them.
    const auto source = add("  Tornillos ", m_env.at(2025, 12, 15, 12));
    auto editor = open(core::EditorTarget::edit(source.id));
    editor->addToChecklistButton()->click();
    settle();
    ui::ChecklistPickerView* picker = editor->checklistPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rowCount(), 1); // the edited reminder is never offered
    EXPECT_EQ(picker->rowTitle(0), QStringLiteral("Ferretería"));

    // Meanwhile the edited reminder was deleted elsewhere: nothing moves, the editor keeps its draft.
    m_env.store->deleteReminders({source.id});
    // The picker still lists the target, but the source is gone from the store. Choosing the row
    // must leave the target's one item alone and keep the editor open, since closing it would lose
    // the only copy of the draft.
    picker->selectRow(0);
    settle();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(stored(target.id)->checklist->size(), 1U);
    EXPECT_EQ(editor->draft().reminder().title, "  Tornillos ");

    // Takes back the last change, which is the deletion of the source, since the failed move
    // changed nothing.
    m_env.store->undo(); // the reminder is back
    ASSERT_NE(stored(source.id), nullptr);
    editor->addToChecklistButton()->click();
    settle();
    // The picker is fetched again because this is a second opening; the earlier pointer belongs to
    // the first.
    editor->checklistPicker()->selectRow(0);
    settle();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(stored(source.id), nullptr);
    // The moved title joins "uno" as the second item, and the source reminder no longer exists on
    // its own.
    ASSERT_EQ(stored(target.id)->checklist->size(), 2U);
    EXPECT_EQ(stored(target.id)->checklist->back().title, "Tornillos");
}

TEST_F(EditorTest, slidingCompletesSavesAndCelebrates) {
    auto reminder = add("Pastilla", m_env.at(2025, 12, 15, 9, 30));
    // The local copy gets a daily rule built from its own due date and is then written back with
    // update(), so the editor opens on a repeating reminder.
    reminder.repeatRule =
        core::RepeatRule(core::RepeatRule::Frequency::daily, 1, reminder.dueDate, m_env.calendar);
    m_env.store->update(reminder);
    auto editor = open(core::EditorTarget::edit(reminder.id));
    EXPECT_EQ(editor->slide()->title(), QStringLiteral("Desliza para completar esta vez"));
    editor->slide()->setFocus();
    // Space on the focused slide confirms without any dragging. Completing a repeating reminder
    // moves it on instead of marking it done: due on the 15th at 9:30, it is next due on the 16th
    // at 9:30. Comparing the whole list below also proves that the celebration ran exactly once.
    QTest::keyClick(editor->slide(), Qt::Key_Space);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(stored(reminder.id)->dueDate, m_env.at(2025, 12, 16, 9, 30));
    EXPECT_EQ(m_celebrations, (std::vector<core::CompletionAnimation>{core::CompletionAnimation::fireworks}));
}

TEST_F(EditorTest, aNewEditorFocusesTheTitleAndAddsOnSave) {
    auto editor = open(core::EditorTarget::newReminder());
    EXPECT_TRUE(editor->titleEdit()->hasFocus());
    EXPECT_FALSE(editor->slide()->isVisibleTo(editor.get()));
    EXPECT_FALSE(editor->addToChecklistButton()->isVisibleTo(editor.get()));
    QTest::keyClicks(editor->titleEdit(), QStringLiteral("Nuevo"));
    editor->saveButton()->click();
    ASSERT_EQ(m_env.store->reminders().size(), 1U);
    // No due date was chosen, so this is the default: with the clock at 10:20, the new reminder is
    // due at 11:00.
    EXPECT_EQ(m_env.store->reminders().front().dueDate, m_env.at(2025, 12, 15, 11));
}

} // namespace remindereditorview_test

namespace remindereditorview_test {

namespace {

// The application's palette for one test, then the one before.
class PaletteScope {
public:
    // The current palette is saved before the new one is set, and the dark one is derived from it.
    // The light case sets the saved palette again, so it tests whatever look the application
    // already has. Copying is ruled out because a second copy would restore the palette too.
    explicit PaletteScope(bool dark) : m_saved(QApplication::palette()) {
        QApplication::setPalette(dark ? brisvel::testing::darkPalette(m_saved) : m_saved);
    }
    ~PaletteScope() { QApplication::setPalette(m_saved); }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    QPalette m_saved;
};

} // namespace

// A disabled "Guardar" must not have the pixels of an enabled one, in the light and the dark look; and
// the editor says why it cannot save when pointed at and when Ctrl+Return is pressed.
TEST_F(EditorTest, aBlankTitleShowsADisabledSaveAndSaysWhy) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const PaletteScope palette(dark);
        // Created after the palette is set and destroyed before it is restored, so the editor
        // lives wholly within one look. Neither round saves anything, so the second also starts
        // with an empty store.
        auto editor = open(core::EditorTarget::newReminder());
        QPushButton* save = editor->saveButton();
        ASSERT_FALSE(save->isEnabled());
        // The picture has to be taken now, while the button is disabled; typing a title below
        // enables it.
        const QImage disabled = save->grab().toImage();
        EXPECT_EQ(save->toolTip(), QStringLiteral("Escribe un título para poder guardar."));
        EXPECT_FALSE(editor->saveHint()->isVisibleTo(editor.get()));

        QTest::keyClick(editor->titleEdit(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(editor->saveHint()->isVisibleTo(editor.get()));
        EXPECT_EQ(editor->saveHint()->text(), QStringLiteral("Escribe un título para poder guardar."));
        EXPECT_TRUE(editor->titleEdit()->hasFocus());
        EXPECT_TRUE(m_env.store->reminders().empty());

        // Typing a title has to undo every sign of the block: the button is enabled, the hint goes
        // and the tooltip names the shortcut again.
        QTest::keyClicks(editor->titleEdit(), QStringLiteral("Pan"));
        ASSERT_TRUE(save->isEnabled());
        EXPECT_FALSE(editor->saveHint()->isVisibleTo(editor.get()));
        EXPECT_EQ(save->toolTip(), QStringLiteral("Ctrl+Intro"));
        const QImage enabled = save->grab().toImage();
        EXPECT_NE(enabled, disabled);
        // The disabled text is fainter than the enabled one against the header behind it.
        const QColor background = editor->palette().color(QPalette::Window);
        const QColor enabledText = save->palette().color(QPalette::Active, QPalette::ButtonText);
        const QColor disabledText = save->palette().color(QPalette::Disabled, QPalette::ButtonText);
        // Different pixels alone would also pass if the disabled text stood out more than the
        // enabled one, so the direction is checked as well.
        EXPECT_LT(ui::editingstyle::contrastRatio(disabledText, background),
                  ui::editingstyle::contrastRatio(enabledText, background));
    }
}

// A click puts the caret in the time field and a typed time is the time, also when saved at once.
TEST_F(EditorTest, typingATimeSetsIt) {
    const auto reminder = add("Llamar", m_env.at(2025, 12, 15, 12, 0));
    auto editor = open(core::EditorTarget::edit(reminder.id));
    auto* time = editor->findChild<QTimeEdit*>(QStringLiteral("dueTimeEdit"));
    ASSERT_NE(time, nullptr);
    QTest::mouseClick(time, Qt::LeftButton, {}, QPoint(8, time->height() / 2));
    ASSERT_TRUE(time->hasFocus());
    // Selects the whole text so that the typed digits replace it instead of being mixed into
    // 12:00.
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, QStringLiteral("17:45"));
    EXPECT_EQ(time->text(), QStringLiteral("17:45"));
    // Leaving the field sets the due date (saved by "Guardar").
    QTest::keyClick(time, Qt::Key_Tab);
    settle();
    EXPECT_EQ(time->time(), QTime(17, 45));
    editor->saveButton()->click();
    EXPECT_EQ(stored(reminder.id)->dueDate, m_env.at(2025, 12, 15, 17, 45));
    // The assignment destroys the first editor and its fields with it, so the time field must be
    // looked up again before it is used.
    editor = open(core::EditorTarget::edit(reminder.id));
    time = editor->findChild<QTimeEdit*>(QStringLiteral("dueTimeEdit"));

    // Typed again and saved without leaving the field.
    time->setFocus();
    QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(time, QStringLiteral("9:05"));
    // The keys go to the time field itself, which still has the focus. Its typed text must be
    // taken over before the save, or 17:45 would be stored again. 9:05 is earlier than the clock's
    // 10:20 and is stored all the same.
    QTest::keyClick(time, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(stored(reminder.id)->dueDate, m_env.at(2025, 12, 15, 9, 5));
}

// Every sheet of the editor starts inside the screen's available area and scrolls inside.
TEST_F(EditorTest, theSheetFitsTheAvailableHeight) {
    const auto reminder = add("Llamar", m_env.at(2025, 12, 15, 12, 0), true);
    auto editor = open(core::EditorTarget::edit(reminder.id));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A precondition of the test: on a taller screen the preferred height would fit anyway and the
    // checks below would prove nothing.
    ASSERT_LT(available.height(), 720 + ui::sheetgeometry::kAssumedTitleBar); // the preferred height
    EXPECT_TRUE(available.contains(editor->frameGeometry()));
    EXPECT_LE(editor->height(), available.height() - ui::sheetgeometry::kAssumedTitleBar);
    // A small minimum shows that the content can scroll; otherwise the checklist and the fields
    // would force the sheet to their full height.
    EXPECT_LE(editor->minimumSizeHint().height(), available.height() / 2);
}

} // namespace remindereditorview_test
