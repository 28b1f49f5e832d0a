/*
 * Builds the dialogs that edit one reminder from the sheet the list asks to present. The factory
 * is a closure over its own copy of the dependencies struct, and it chooses by the alternative the
 * sheet variant holds. An editor target opens the editor, with the stored reminder looked up
 * first; a reminder's sheet id opens the action sheet. Any other sheet gives null, which leaves it
 * to the caller.
 */
#include "ui/app/editingsheets.h"

#include "services/stores/reminderstore.h"
#include "ui/editing/reminderactionsheet.h"
#include "ui/editing/remindereditorview.h"

#include <algorithm>

namespace brisvel::ui {

SheetPresenter::Factory EditingSheets::factory(Dependencies dependencies) {
    // The struct is moved into the closure, but its store, settings and time are references: those
    // objects must outlive the factory.
    return
        [deps = std::move(dependencies)](const core::ListSheet& sheet, const SheetPresenter::Context& context,
                                         QWidget* parent) -> QDialog* {
            if (const auto* target = std::get_if<core::EditorTarget>(&sheet)) {
                // Stays empty for a new reminder, and also when the target's id is no longer in
                // the store; the editor is built in both cases.
                std::optional<core::Reminder> stored;
                if (!target->isNew()) {
                    const auto& reminders = deps.store.reminders();
                    const auto it =
                        std::find_if(reminders.begin(), reminders.end(), [&](const core::Reminder& reminder) {
                            return reminder.id == target->reminderID();
                        });
                    if (it != reminders.end()) {
                        // A copy, so the editor does not depend on an element of the store's list.
                        stored = *it;
                    }
                }
                ReminderEditorView::Dependencies editor{.store = deps.store,
                                                        .settings = deps.settings,
                                                        .time = deps.time,
                                                        .celebrate = deps.celebrate,
                                                        .note = deps.note};
                return new ReminderEditorView(*target, stored, std::move(editor), parent);
            }
            if (const auto* acting = std::get_if<core::ReminderSheetID>(&sheet)) {
                ReminderActionSheet::Dependencies sheetDeps{.store = deps.store,
                                                            .settings = deps.settings,
                                                            .time = deps.time,
                                                            .defaults = deps.defaults,
                                                            .celebrate = deps.celebrate};
                return new ReminderActionSheet(acting->id, std::move(sheetDeps), context.chooseCompletion,
                                               context.requestEdit, parent);
            }
            return nullptr;
        };
}

} // namespace brisvel::ui
