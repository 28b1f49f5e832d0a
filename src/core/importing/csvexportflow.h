#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/importing/csvdocument.h"

#include <string>
#include <vector>

namespace brisvel::core {

struct Reminder;

// What the list's export writes: the document of all reminders and the file name it proposes.
struct CSVExportFlow {
    CSVExportFlow() = delete;

    // The CSV file (ReminderCSVImporter::exportCSV) of every reminder given, completed ones included,
    // sorted by due date, earliest first; reminders due at the same instant keep the order given.
    static CSVDocument document(const std::vector<Reminder>& reminders, const Calendar& calendar);

    // The name proposed to the user: ReminderCSVImporter::exportFileName of `now` with the extension of
    // comma-separated text, "Recordatorios 2025-03-04.csv".
    static std::string suggestedFileName(Date now, const Calendar& calendar);
};

} // namespace brisvel::core
