#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/importing/importpreview.h"

#include <string>
#include <string_view>
#include <variant>

namespace brisvel::core {

// From the bytes of the file the user chose to what the list shows next: the import preview, or the
// message of the import alert.
struct CSVImportFlow {
    CSVImportFlow() = delete;

    // The alert's message for bytes that are no text in any encoding the import reads.
    static constexpr std::string_view kNotTextMessage = "No se pudo leer el archivo como texto.";

    // The preview, or the message of the import alert.
    using Outcome = std::variant<ImportPreview, std::string>;

    // Decodes the bytes (ReminderCSVImporter::decodeText) and reads their rows with `now` as every new
    // reminder's creation time and the calendar for dates and repeat phrases. Gives a preview with a
    // fresh id and the file name, or kNotTextMessage, or the importer's own message ("El archivo está
    // vacío.", "No se encontraron las columnas de recordatorio y fecha límite.").
    static Outcome run(std::string_view bytes, std::string fileName, Date now, const Calendar& calendar);
};

} // namespace brisvel::core
