/*
 * Prepares a CSV export by ordering the reminders and leaving the row format and base file name to
 * the importer class, which keeps both directions in one place.
 */
#include "core/importing/csvexportflow.h"

#include "core/importing/remindercsvimporter.h"
#include "core/models/reminder.h"

#include <algorithm>

namespace brisvel::core {

CSVDocument CSVExportFlow::document(const std::vector<Reminder>& reminders, const Calendar& calendar) {
    // Sorting a copy leaves the caller's order untouched.
    std::vector<Reminder> sorted = reminders;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Reminder& a, const Reminder& b) { return a.dueDate < b.dueDate; });
    return CSVDocument{ReminderCSVImporter::exportCSV(sorted, calendar)};
}

std::string CSVExportFlow::suggestedFileName(Date now, const Calendar& calendar) {
    return ReminderCSVImporter::exportFileName(now, calendar) + ".csv";
}

} // namespace brisvel::core
