#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/models/appsettings.h"
#include "ui/editing/noteeditorview.h"
#include "ui/list/sheetpresenter.h"

#include <functional>

namespace brisvel::platform {
class UserDefaults;
}
namespace brisvel::services {
class ReminderStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

// The list's sheets that edit one reminder: the editor for an editor target and the complete-or-snooze
// sheet for a reminder's sheet id. Other sheets are left to the list (a null dialog).
struct EditingSheets {
    struct Dependencies {
        services::ReminderStore& store;
        services::SettingsStore& settings;
        const core::CalendarContext& time;
        platform::UserDefaults* defaults =
            nullptr; // keeps the action sheet's measured height; null: not kept
        // The completion animation of both sheets; empty: none.
        std::function<void(core::CompletionAnimation)> celebrate = {};
        // Dictation in the note page and the assistant settings it opens.
        NoteEditorView::Dependencies note;
    };

    static SheetPresenter::Factory factory(Dependencies dependencies);
};

} // namespace brisvel::ui
