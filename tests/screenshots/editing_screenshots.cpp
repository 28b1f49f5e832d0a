// Draws the editing screens in the states worth looking at and writes each as a PNG into the folder given
// as the first argument: the editor (new, with a checklist and a note, with a repeat rule), the
// quick-adjust grid, the action sheet, the slide mid-drag, every frequency of the repeat editor, and
// the checklist views. Run by tools/editing-screenshots.sh (offscreen, Spanish locale, Madrid time).
#include "support/listenvironment.h"
#include "ui/editing/checklistfullscreenview.h"
#include "ui/editing/checklistpickerview.h"
#include "ui/editing/quickadjustgridview.h"
#include "ui/editing/reminderactionsheet.h"
#include "ui/editing/remindereditorview.h"
#include "ui/editing/slidetoconfirm.h"
#include "ui/repeat/repeatruleeditorview.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

using namespace brisvel;
using testing::ListEnvironment;

namespace {

// Fills one store with four reminders and builds each editing screen over it in a block of its
// own, so a view is gone before the next block starts. Within a block the same view is moved from
// state to state and saved after each step, which means a picture can depend on the steps before
// it. The reminders are also kept as locals, because the views are opened by their ids. g_folder
// is set before any save().
QString g_folder;

// Gives the event loop at least 200 ms, in twenty short rounds, so that pending layouts and timers
// are done.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// Takes any widget, not just a window: main also passes the grid and the slide, which live inside
// other views. A failed write stops the program with status 1.
void save(QWidget& widget, const char* name) {
    settle();
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// The result refers to the store and settings of env, so env has to outlive every editor built
// from it.
ui::ReminderEditorView::Dependencies editorDeps(ListEnvironment& env) {
    return {.store = *env.store, .settings = *env.settings, .time = env.time, .note = env.noteDependencies()};
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: editing_screenshots FOLDER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    using F = core::RepeatRule::Frequency;

    // Monday 15 December 2025, 10:20 in Madrid.
    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 20));

    auto shopping =
        ListEnvironment::reminder("Comprar para la cena de Nochebuena", env.at(2025, 12, 15, 19, 0));
    shopping.checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "Pan integral", true},
                                                          {core::Uuid::random(), "Langostinos", false},
                                                          {core::Uuid::random(), "Turrón de Jijona", false}};
    shopping.note = "Pedir el cordero a la carnicería antes del martes.";
    // 26 December 2025 is the last Friday of its month, so the due date agrees with the rule shown
    // in the repeat editor.
    auto gym = ListEnvironment::reminder("Pagar la cuota del gimnasio", env.at(2025, 12, 26, 8, 0));
    gym.repeatRule = core::RepeatRule(F::monthly, 1, 8, 0, {}, 26, false, -1, 6, 1);
    // Due at 9:30 with the clock at 10:20, so the action sheet shows a reminder that is 50 minutes
    // late.
    auto pill = ListEnvironment::reminder("Tomar la pastilla", env.at(2025, 12, 15, 9, 30));
    pill.repeatRule = core::RepeatRule(F::daily, 1, 9, 30, {}, 1, false, 0, 1, 1);
    auto list = ListEnvironment::reminder("Lista de la ferretería", env.at(2025, 12, 14, 18, 0));
    // A checklist that exists but is empty, which is not the same value as no checklist at all.
    list.checklist = std::vector<core::ChecklistItem>{};
    env.store->setReminders({shopping, gym, pill, list});

    {
        ui::ReminderEditorView editor(core::EditorTarget::newReminder(), std::nullopt, editorDeps(env));
        editor.resize(480, 900);
        editor.show();
        save(editor, "editor-new");
    }
    {
        ui::ReminderEditorView editor(core::EditorTarget::edit(shopping.id), shopping, editorDeps(env));
        editor.resize(480, 1150);
        editor.show();
        save(editor, "editor-checklist-note");
        // Reordering stays on from here, so the grid below is taken from an editor in that mode.
        editor.setReordering(true);
        save(editor, "editor-checklist-reordering");
        save(*editor.grid(), "quick-adjust-grid");
    }
    {
        ui::ReminderEditorView editor(core::EditorTarget::edit(gym.id), gym, editorDeps(env));
        editor.resize(480, 1050);
        editor.show();
        save(editor, "editor-repeat");
        editor.openRepeatEditor();
        editor.resize(480, 900);
        save(editor, "repeat-monthly-last-friday");
        const std::pair<F, const char*> frequencies[] = {{F::hourly, "repeat-hourly"},
                                                         {F::daily, "repeat-daily"},
                                                         {F::weekly, "repeat-weekly"},
                                                         {F::monthly, "repeat-monthly"},
                                                         {F::yearly, "repeat-yearly"}};
        // repeatEditor() is dereferenced, so it may be used only once openRepeatEditor() has run.
        // Each choice is made on the same page, starting from what the one before it left.
        editor.repeatEditor()->chooseNever();
        save(editor, "repeat-never");
        for (const auto& [frequency, name] : frequencies) {
            editor.repeatEditor()->choose(frequency);
            save(editor, name);
        }
        editor.openNoteEditor();
        save(editor, "note-page");
    }
    {
        ui::ReminderActionSheet::Dependencies deps{
            .store = *env.store, .settings = *env.settings, .time = env.time, .defaults = &env.defaults};
        ui::ReminderActionSheet sheet(pill.id, deps, {}, {});
        sheet.show();
        settle();
        // Fits the sheet after it has been shown and laid out, when the height of its content is
        // known.
        sheet.fitToContent();
        save(sheet, "action-sheet");
        // Stops at 55 percent of the way, so a travel of 200 gives 110. The drag is not released,
        // and the slide stays there for both pictures.
        sheet.slide()->dragTo(sheet.slide()->state().travel() * 0.55);
        save(*sheet.slide(), "slide-mid-drag");
        save(sheet, "action-sheet-mid-drag");
        // A fresh random id belongs to no reminder in the store, which gives the sheet for one
        // that no longer exists.
        ui::ReminderActionSheet missing(core::Uuid::random(), deps, {}, {});
        missing.show();
        save(missing, "action-sheet-missing");
    }
    {
        std::vector<core::ChecklistItem> items = *shopping.checklist;
        // A fourth item with only spaces for a title. It goes into a copy, so the reminder's own
        // checklist keeps its three.
        items.push_back({core::Uuid::random(), "   ", false});
        ui::ChecklistFullScreenView full(QString::fromStdString(shopping.title), items, {});
        full.resize(900, 700);
        full.show();
        save(full, "checklist-full-screen");
        full.resize(800, 420);
        save(full, "checklist-full-screen-compact");
    }
    {
        ui::ChecklistPickerView picker(*env.store, pill.id, env.time, {});
        picker.show();
        save(picker, "checklist-picker");
        // The picker stays open while the store is cut down to the reminder it was opened for.
        // This block comes last because the other reminders are gone afterwards.
        env.store->setReminders({pill});
        save(picker, "checklist-picker-empty");
    }
    return 0;
}
