#pragma once

#include "core/foundation/uuid.h"
#include "core/list/assistantsource.h"
#include "core/list/editortarget.h"
#include "core/list/remindersheetid.h"
#include "core/models/syncedcalendarevent.h"

#include <string>
#include <variant>

namespace brisvel::core {

// The settings screen.
struct SettingsSheet {
    bool operator==(const SettingsSheet&) const = default;
};
// The file chooser of a CSV import.
struct ImporterSheet {
    bool operator==(const ImporterSheet&) const = default;
};
// The preview of one CSV import, named by the preview's fresh id.
struct ImportPreviewSheet {
    Uuid id;
    bool operator==(const ImportPreviewSheet&) const = default;
};

// A screen the list presents over itself, with the item it is built for: the editor, a capture screen,
// a reminder's action sheet, an event's detail, the settings, the CSV file chooser or an import preview.
using ListSheet = std::variant<EditorTarget, AssistantSource, ReminderSheetID, SyncedCalendarEvent,
                               SettingsSheet, ImporterSheet, ImportPreviewSheet>;

// The identity the presenter compares: a sheet whose identity changes is replaced by a new one; the same
// identity keeps the shown sheet. "editor/new", "editor/<UUID>", "assistant/voice", "acting/<UUID>",
// "event/<occurrence key>", "settings", "importer", "importPreview/<UUID>".
std::string sheetIdentity(const ListSheet& sheet);

} // namespace brisvel::core
