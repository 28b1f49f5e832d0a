/*
 * Turns file bytes into a preview or an alert message, reading rows only once the bytes have
 * decoded as text.
 */
#include "core/importing/csvimportflow.h"

namespace brisvel::core {

CSVImportFlow::Outcome CSVImportFlow::run(std::string_view bytes, std::string fileName, Date now,
                                          const Calendar& calendar) {
    const auto text = ReminderCSVImporter::decodeText(bytes);
    if (!text) {
        return std::string(kNotTextMessage);
    }
    try {
        return ImportPreview{Uuid::random(), std::move(fileName),
                             ReminderCSVImporter::importRows(*text, now, calendar)};
    } catch (const ReminderCSVImporter::ImportError& error) {
        // Only import errors become messages; other exceptions reach the caller.
        return std::string(error.what());
    }
}

} // namespace brisvel::core
