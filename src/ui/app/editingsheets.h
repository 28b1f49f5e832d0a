#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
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
        services::ReminderStore* store = nullptr;
        services::SettingsStore* settings = nullptr;
        platform::UserDefaults* defaults = nullptr; // keeps the action sheet's measured height
        const core::Clock* clock = nullptr;         // required: the composition root's clock
        std::function<core::Calendar()> calendar;   // the host's current calendar when empty
        std::function<void(core::CompletionAnimation)> celebrate;
        // Dictation in the note page and the assistant settings it opens.
        NoteEditorView::Dependencies note;
    };

    static SheetPresenter::Factory factory(Dependencies dependencies);
};

} // namespace brisvel::ui
