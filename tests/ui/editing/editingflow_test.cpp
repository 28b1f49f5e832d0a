// The editing screens from the list, end to end: a reminder created with a title, a checklist, a note and
// a monthly "last Friday" rule, reopened, moved through the grid, snoozed from the action sheet and
// completed by sliding, with the store checked after each step.
#include "services/stores/undoablechange.h"
#include "support/listenvironment.h"
#include "ui/editing/quickadjustgridview.h"
#include "ui/editing/reminderactionsheet.h"
#include "ui/editing/remindereditorview.h"
#include "ui/editing/slidetoconfirm.h"
#include "ui/list/bottombars.h"
#include "ui/repeat/repeatruleeditorview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::ListEnvironment;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

template <class T> T* openSheet(ui::ReminderListView& view) {
    return qobject_cast<T*>(view.sheets()->dialog());
}

// Picks an option of a combo box as the user does: the current index and the activation.
void pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

TEST(EditingFlow, createReopenAdjustSnoozeAndCompleteFromTheList) {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 20)); // Monday
    auto view = env.makeView();
    view->resize(430, 800);
    view->show();
    settle();

    // "Nuevo": the editor opens on a fresh draft due at the next full hour.
    view->addBar()->button(3)->click();
    settle();
    auto* editor = openSheet<ui::ReminderEditorView>(*view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Nuevo recordatorio"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    QTest::keyClicks(editor->titleEdit(), QStringLiteral("  Comprar para la cena "));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    editor->checklistToggle()->click();
    editor->addChecklistItem();
    const core::Uuid itemID = editor->draft().reminder().checklist->back().id;
    auto* itemEdit = qobject_cast<QLineEdit*>(editor->checklistItemEdit(itemID));
    ASSERT_NE(itemEdit, nullptr);
    QTest::keyClicks(itemEdit, QStringLiteral("Pan"));
    editor->addChecklistItem(); // a blank item, dropped when saved

    editor->noteLink()->click();
    EXPECT_EQ(editor->page(), ui::ReminderEditorView::Page::note);
    QTest::keyClicks(editor->noteEdit(), QStringLiteral("Sin gluten "));
    QTest::keyClick(editor, Qt::Key_Escape); // back to the form, the sheet stays
    EXPECT_EQ(editor->page(), ui::ReminderEditorView::Page::form);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(env.store->reminders().empty()); // a new reminder's note waits for "Guardar"

    editor->repeatLink()->click();
    ui::RepeatRuleEditorView* repeat = editor->repeatEditor();
    repeat->findChild<QAbstractButton*>(QStringLiteral("choice_monthly"))->click();
    settle();
    repeat->findChild<QPushButton*>(QStringLiteral("monthlyByWeekday"))->click();
    settle();
    pick(repeat->findChild<QComboBox*>(QStringLiteral("ordinalWeekday")), QStringLiteral("Viernes"));
    settle();
    pick(repeat->findChild<QComboBox*>(QStringLiteral("weekdayOrdinal")),
         QStringLiteral("El último (4.º o 5.º)"));
    settle();
    EXPECT_NE(repeat->findChild<QLabel*>(QStringLiteral("fromEndExplanation")), nullptr);
    editor->showForm();
    QTest::keyClick(editor->titleEdit(), Qt::Key_Return, Qt::ControlModifier); // Ctrl+Return saves
    settle();
    EXPECT_FALSE(view->sheets()->dialog());

    ASSERT_EQ(env.store->reminders().size(), 1U);
    core::Reminder saved = env.store->reminders().front();
    EXPECT_EQ(saved.title, "Comprar para la cena");
    ASSERT_TRUE(saved.checklist.has_value());
    ASSERT_EQ(saved.checklist->size(), 1U);
    EXPECT_EQ(saved.checklist->front().title, "Pan");
    EXPECT_EQ(saved.note, "Sin gluten");
    EXPECT_EQ(saved.dueDate, env.at(2025, 12, 15, 11, 0));
    ASSERT_TRUE(saved.repeatRule.has_value());
    EXPECT_EQ(saved.repeatRule->frequency, core::RepeatRule::Frequency::monthly);
    EXPECT_EQ(saved.repeatRule->weekdayOrdinal, -1);
    EXPECT_EQ(saved.repeatRule->ordinalWeekday, 6);
    EXPECT_EQ(saved.repeatRule->hour, 11);

    // Reopened from its row: the grid sets 18:00, "Guardar" stores it.
    view->sheets()->apply(view->sheets()->router().openEditor(core::EditorTarget::edit(saved.id)));
    editor = openSheet<ui::ReminderEditorView>(*view);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleEdit()->toPlainText(), QStringLiteral("Comprar para la cena"));
    EXPECT_EQ(editor->slide()->title(), QStringLiteral("Desliza para completar esta vez"));
    editor->grid()->button(0, 2)->click(); // 18:00
    EXPECT_EQ(editor->draft().reminder().dueDate, env.at(2025, 12, 15, 18, 0));
    EXPECT_EQ(env.store->reminders().front().dueDate, env.at(2025, 12, 15, 11, 0)); // not yet stored
    editor->saveButton()->click();
    settle();
    EXPECT_EQ(env.store->reminders().front().dueDate, env.at(2025, 12, 15, 18, 0));

    // The action sheet snoozes by 10 minutes with an undo entry.
    view->sheets()->apply(view->sheets()->router().openActionSheet(saved.id));
    auto* sheet = openSheet<ui::ReminderActionSheet>(*view);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Completar esta vez o posponer"));
    QPushButton* tenMinutes = nullptr;
    for (QPushButton* button : sheet->snoozeButtons()) {
        if (button->text() == QStringLiteral("10 min")) {
            tenMinutes = button;
        }
    }
    ASSERT_NE(tenMinutes, nullptr);
    EXPECT_TRUE(tenMinutes->property("isDefaultSnooze").toBool());
    tenMinutes->click();
    settle();
    EXPECT_EQ(env.store->reminders().front().dueDate, env.at(2025, 12, 15, 10, 30));
    ASSERT_TRUE(env.store->undoable().has_value());
    EXPECT_EQ(env.store->undoable()->message, QStringLiteral("Se recordará en 10 minutos"));
    EXPECT_FALSE(view->sheets()->dialog());

    // Sliding to complete: the list completes once the sheet is down; a monthly rule moves on.
    view->sheets()->apply(view->sheets()->router().openActionSheet(saved.id));
    sheet = openSheet<ui::ReminderActionSheet>(*view);
    ASSERT_NE(sheet, nullptr);
    ui::SlideToConfirm* slide = sheet->slide();
    slide->dragTo(slide->state().travel());
    slide->releaseDrag();
    EXPECT_EQ(env.store->reminders().front().dueDate, env.at(2025, 12, 15, 10, 30)); // the sheet is still up
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->sheets()->dialog(); }, 5000));
    settle();
    const core::Reminder& completed = env.store->reminders().front();
    EXPECT_EQ(completed.dueDate, env.at(2025, 12, 26, 11, 0)); // the last Friday of December
    EXPECT_TRUE(completed.lastCompletedAt.has_value());
    EXPECT_FALSE(completed.isCompleted());
    EXPECT_EQ(env.sheetCelebrations.size(), 1U);
}

// With large text the action sheet's title wraps inside the room its header leaves it, rather than
// being cut at both ends ("Cerrar ompletar o pospone").
TEST(EditingFlow, withLargeTextTheActionSheetsTitleIsNotCut) {
    const QFont ordinary = QApplication::font();
    QFont large = ordinary;
    large.setPointSizeF(ordinary.pointSizeF() * 1.8);
    QApplication::setFont(large);
    {
        ListEnvironment env(core::Date{});
        env.clock.set(env.at(2025, 12, 15, 10, 20));
        core::Reminder made = ListEnvironment::reminder("Regar", env.at(2025, 12, 15, 12, 0));
        made.repeatRule =
            core::RepeatRule(core::RepeatRule::Frequency::daily, 1, 12, 0, {}, 1, false, 0, 1, 1);
        env.store->setReminders({made});
        auto view = env.makeView();
        view->show();
        settle();
        view->sheets()->apply(view->sheets()->router().openActionSheet(made.id));
        auto* sheet = openSheet<ui::ReminderActionSheet>(*view);
        ASSERT_NE(sheet, nullptr);
        settle();
        QLabel* heading = nullptr;
        for (QLabel* label : sheet->findChildren<QLabel*>()) {
            if (label->text() == sheet->windowTitle()) {
                heading = label;
            }
        }
        ASSERT_NE(heading, nullptr);
        const QString title = heading->text();
        const QRect room = heading->contentsRect();
        ASSERT_GT(QFontMetrics(heading->font()).horizontalAdvance(title), room.width()); // needs two lines
        EXPECT_TRUE(heading->wordWrap());
        EXPECT_GE(heading->height(), heading->heightForWidth(heading->width()));
        const QRect needed =
            QFontMetrics(heading->font()).boundingRect(room, Qt::TextWordWrap | Qt::AlignCenter, title);
        EXPECT_TRUE(room.contains(needed))
            << needed.width() << "x" << needed.height() << " in " << room.width() << "x" << room.height();
    }
    QApplication::setFont(ordinary);
}

// A slide held half way in the action sheet survives the store's changes while the sheet is up: the
// alarm records of another reminder written back by a sync pass, and a change of the sheet's own
// reminder. The knob stays under the pointer with the focus, the sheet shows the change, and letting go
// at the end completes.
TEST(EditingFlow, aSlideHeldHalfWaySurvivesStoreChanges) {
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 20));
    const auto mine = ListEnvironment::reminder("Pastilla", env.at(2025, 12, 15, 12, 0));
    const auto other = ListEnvironment::reminder("Otro", env.at(2025, 12, 15, 13, 0));
    env.store->setReminders({mine, other});
    auto view = env.makeView();
    view->resize(430, 800);
    view->show();
    settle();
    view->sheets()->apply(view->sheets()->router().openActionSheet(mine.id));
    auto* sheet = openSheet<ui::ReminderActionSheet>(*view);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settle();
    const QPointer<ui::SlideToConfirm> slide(sheet->slide());
    ASSERT_TRUE(slide);
    slide->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(sheet->focusWidget(), slide.data());

    // The knob is taken by the pointer and moved half way; the button stays down.
    const double travel = slide->state().travel();
    const QPointF knob(slide->height() / 2.0, slide->height() / 2.0);
    const auto send = [&](QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
        QMouseEvent event(type, pos, slide->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(slide.data(), &event);
    };
    send(QEvent::MouseButtonPress, knob, Qt::LeftButton);
    send(QEvent::MouseMove, knob + QPointF(travel / 2, 0), Qt::LeftButton);
    ASSERT_DOUBLE_EQ(slide->state().offset(), travel / 2);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"another reminder's alarm records",
         [&] {
             env.store->mutate(other.id, [&](core::Reminder& reminder) {
                 reminder.scheduledAlarms.push_back(
                     {core::Uuid::random(), env.at(2025, 12, 15, 13, 0), "sync"});
             });
         }},
        {"its own reminder",
         [&] { env.store->mutate(mine.id, [](core::Reminder& r) { r.title = "Pastilla azul"; }); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        settle();
        ASSERT_TRUE(slide);
        EXPECT_EQ(sheet->slide(), slide.data());
        EXPECT_DOUBLE_EQ(slide->state().offset(), travel / 2);
        EXPECT_EQ(sheet->focusWidget(), slide.data());
    }
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("reminderTitle"))->text(),
              QStringLiteral("Pastilla azul"));

    // The same drag goes on to the end and completes once the sheet is down.
    send(QEvent::MouseMove, knob + QPointF(travel, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, knob + QPointF(travel, 0), Qt::NoButton);
    EXPECT_TRUE(slide->isConfirmed());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->sheets()->dialog(); }, 5000));
    settle();
    EXPECT_TRUE(env.store->reminders().front().isCompleted());
}
