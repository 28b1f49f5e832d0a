#pragma once

#include "core/foundation/uuid.h"
#include "core/importing/csvimportresult.h"

#include <string>

namespace brisvel::core {

// One CSV import on its way to the preview: what was read from the chosen file. The id is fresh for
// every import, so every import opens a preview of its own.
struct ImportPreview {
    Uuid id;
    std::string fileName; // the last component of the file's path
    ReminderCSVImporter::Result result;

    bool operator==(const ImportPreview&) const = default;
};

} // namespace brisvel::core
