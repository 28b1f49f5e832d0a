#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// Splits the text of a CSV file into records, tolerating what spreadsheet programs write: a byte order
// mark, comma, semicolon or tab separators, quoted fields with doubled quotes and embedded line breaks,
// and CR, LF or CR LF line ends. Knows nothing about what the fields mean; never fails.
struct CSVParser {
    struct Row {
        // 1-based physical line on which the record starts: every record end outside quotes counts one
        // line (whatever its line end), every LF inside a quoted field counts one, a lone CR inside
        // quotes none. Skipped blank records still count their line.
        std::int64_t line = 0;
        // The fields in file order, quotes removed and doubled quotes undone; never trimmed.
        std::vector<std::string> fields;

        bool operator==(const Row&) const = default;
    };

    CSVParser() = delete;

    // The records of the text (UTF-8; invalid sequences are read as U+FFFD), in file order. A leading
    // U+FEFF is dropped; records made of one empty field (blank lines, a lone "") are skipped. Without
    // a delimiter, detectDelimiter chooses it.
    static std::vector<Row> parse(std::string_view text, std::optional<char32_t> delimiter = std::nullopt);

    // ',', ';' or '\t', from the separators counted outside quotes in the first record: ';' when it
    // outnumbers the comma and is at least as frequent as the tab, the tab when it outnumbers both,
    // else ','.
    static char32_t detectDelimiter(std::string_view text);
};

} // namespace brisvel::core
