#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// Reads CSV files chosen by the user into new reminders, and writes reminders as CSV.
struct ReminderCSVImporter {
    ReminderCSVImporter() = delete;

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
    // is the start of that day.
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
};

} // namespace brisvel::core
