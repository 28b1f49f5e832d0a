// Feeds arbitrary bytes, cut into small chunks, through the text decoding and the CSV parser. Nothing
// may crash or hang, and the records must hold up: lines rise, no record is one empty field, every field
// is well-formed UTF-8, the records read one at a time and those of the table are those of parse, and
// writing the records back quoted and parsing again gives the same fields.
#include "core/foundation/text.h"
#include "core/importing/csvparser.h"
#include "core/importing/remindercsvimporter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace brisvel::core;

namespace {

std::string encodeDelimiter(char32_t delimiter) {
    return delimiter == U'\t' ? "\t" : std::string(1, static_cast<char>(delimiter));
}

void check(std::string_view text) {
    const char32_t delimiter = CSVParser::detectDelimiter(text);
    if (delimiter != U',' && delimiter != U';' && delimiter != U'\t') {
        std::abort();
    }
    const auto rows = CSVParser::parse(text);
    if (!(CSVParser::parse(text, delimiter) == rows)) {
        std::abort();
    }
    // Records read one at a time are the same.
    std::size_t streamed = 0;
    CSVParser::forEachRecord(text, std::nullopt, [&](const CSVParser::RecordView& record) {
        if (streamed >= rows.size() || record.line() != rows[streamed].line() ||
            record.size() != rows[streamed].size()) {
            std::abort();
        }
        for (std::size_t f = 0; f < record.size(); ++f) {
            if (record.field(f) != rows[streamed].field(f)) {
                std::abort();
            }
        }
        ++streamed;
    });
    if (streamed != rows.size()) {
        std::abort();
    }
    // The table, which keeps its fields as views, holds the same records too.
    const auto table = CSVParser::parseTable(text);
    if (table.size() != rows.size()) {
        std::abort();
    }
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (!(table.row(r) == rows[r])) {
            std::abort();
        }
    }
    std::int64_t previousLine = 0;
    std::string written;
    for (const auto row : rows) {
        if (row.line() <= previousLine || row.empty() || (row.size() == 1 && row[0].empty())) {
            std::abort();
        }
        previousLine = row.line();
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (!text::isValidUtf8(row[i])) {
                std::abort();
            }
            written += i == 0 ? "\"" : encodeDelimiter(delimiter) + "\"";
            for (const char c : row[i]) {
                if (c == '"') {
                    written += '"';
                }
                written += c;
            }
            written += '"';
        }
        written += "\r\n";
    }
    const auto again = CSVParser::parse(written, delimiter);
    if (again.size() != rows.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!std::ranges::equal(again[i], rows[i])) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The whole input, then chunks of 1 to 16 bytes (the first byte chooses the size).
    if (const auto decoded = ReminderCSVImporter::decodeText(bytes)) {
        check(*decoded);
    }
    // The parser also takes text that is not well-formed; it reads it as U+FFFD. The check of the text,
    // which passes blocks whole, agrees with the repair, which reads one sequence at a time.
    if (text::isValidUtf8(bytes) != (text::validUtf8(bytes) == bytes)) {
        std::abort();
    }
    check(bytes);
    if (size > 1) {
        const std::size_t chunk = 1 + data[0] % 16;
        for (std::size_t start = 1; start < size; start += chunk) {
            if (const auto decoded = ReminderCSVImporter::decodeText(bytes.substr(start, chunk))) {
                check(*decoded);
            }
        }
    }
    return 0;
}
