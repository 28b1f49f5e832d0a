#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

struct Reminder;

// Reads CSV files chosen by the user into new reminders, and writes reminders as CSV. Touches no store,
// file or setting; pure apart from the fresh identifiers of new reminders.
struct ReminderCSVImporter {
    ReminderCSVImporter() = delete;

    // One importable row, and what a file gave: defined in core/importing/csvimportresult.h, with the
    // reminder type they hold.
    struct Entry;
    struct Result;

    // A problem found in one row; a row gives at most one.
    struct Issue {
        enum class Kind {
            skipped,             // the row was not imported
            repeatNotRecognized, // the row was imported without a repeat rule
        };
        std::int64_t line = 0;
        Kind kind = Kind::skipped;
        std::string title; // trimmed; empty for a row without title
        std::string message;

        // The line in decimal, "-" and the message: "4-Sin fecha límite".
        std::string id() const;
        bool operator==(const Issue&) const = default;
    };

    // Why a file gave no result at all; what() is the Spanish text shown to the user.
    class ImportError : public std::runtime_error {
    public:
        enum class Kind {
            empty,          // "El archivo está vacío."
            missingColumns, // "No se encontraron las columnas de recordatorio y fecha límite."
        };
        explicit ImportError(Kind kind);
        Kind kind() const { return m_kind; }
        static std::string description(Kind kind);

    private:
        Kind m_kind;
    };

    // Reads the text into reminders: the first row is a header when detectColumns recognises it,
    // otherwise every row is data with title, date and (with three or more fields in the first row)
    // repeat by position. Bad rows become issues; `now` is every new reminder's creation time, the
    // calendar reads dates and repeat phrases. Throws ImportError when there are no rows at all.
    static Result importRows(std::string_view text, Date now, const Calendar& calendar);

    // The file's bytes as UTF-8 text: UTF-16 in the order of a leading byte order mark (the mark is
    // consumed; nothing when the rest is not well-formed UTF-16), else well-formed UTF-8 as it is (a UTF-8
    // mark stays as U+FEFF), else Windows-1252. The five bytes Windows-1252 leaves undefined (81, 8D, 8F,
    // 90, 9D) make that last reading fail, so bytes that are no text at all give nothing.
    static std::optional<std::string> decodeText(std::string_view bytes);

    // A date from text, the first reading that succeeds: an ISO 8601 internet date and time with a zone
    // designator ("Z" or an offset with a colon), with or without fractional seconds; then the patterns
    // "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
    // "yyyy-MM-dd", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm", "dd/MM/yyyy", "d/M/yyyy" in the calendar's time
    // zone, strictly (no impossible dates or times), each reading the whole text. A date without a time
    // is the start of that day: its first instant, 01:00 on a day whose midnight a clock change skips.
    static std::optional<Date> parseDate(std::string_view text, const Calendar& calendar);

    // Column positions found in a header row.
    struct Columns {
        std::size_t title = 0;
        std::size_t date = 0;
        std::optional<std::size_t> repeat;
        std::optional<std::size_t> completed;
        bool operator==(const Columns&) const = default;
    };
    // The columns of a header row, or nothing when the row names no date column or no title column.
    static std::optional<Columns> detectColumns(const std::vector<std::string>& header);
    // The first position, not excluded, whose folded header contains one of the keywords; column order
    // goes before keyword order.
    static std::optional<std::size_t> firstColumn(const std::vector<std::string_view>& keywords,
                                                  const std::set<std::size_t>& excluded,
                                                  const std::vector<std::string>& foldedHeaders);

    // ---- Writing ----

    // The file: the UTF-8 byte order mark EF BB BF, then csvText.
    static std::string exportCSV(const std::vector<Reminder>& reminders, const Calendar& calendar);
    // The header line "Recordatorio","Fecha límite","Repetir","Completado", then one line per reminder in
    // the order given; every field in double quotes with inner quotes doubled, fields joined by ",",
    // every line ended by CR LF.
    static std::string csvText(const std::vector<Reminder>& reminders, const Calendar& calendar);
    // The four fields of one reminder, before quoting: the title as stored, the due date in the internet
    // form in UTC, the rule's Spanish summary or nothing, the completion time or nothing.
    static std::vector<std::string> exportRow(const Reminder& reminder, const Calendar& calendar);
    // "Recordatorios %04d-%02d-%02d" with the date's year, month and day in the calendar (a missing one
    // counts as 0); no extension.
    static std::string exportFileName(Date date, const Calendar& calendar);
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::ReminderCSVImporter::Issue> {
    std::size_t operator()(const brisvel::core::ReminderCSVImporter::Issue& issue) const noexcept;
};
