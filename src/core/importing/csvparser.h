#pragma once

#include <cstdint>
#include <functional>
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

    // The records of a text with their fields as views: of the text itself where a field is one slice
    // of it, else of the table's own buffer. Views into the text live as long as the text passed to
    // parseTable (or, when the text had to be repaired, as long as the table).
    class Table {
    public:
        std::size_t size() const { return m_storage.records.size(); }
        std::int64_t line(std::size_t record) const { return m_storage.records[record].line; }
        std::size_t fieldCount(std::size_t record) const { return m_storage.records[record].fieldCount; }
        std::string_view field(std::size_t record, std::size_t index) const;
        // The record with its fields copied out.
        Row row(std::size_t record) const;

        struct Span {
            std::size_t begin = 0; // the top bit set: an offset into the buffer, else into the text
            std::size_t length = 0;
        };
        struct Record {
            std::int64_t line = 0;
            std::size_t firstField = 0;
            std::size_t fieldCount = 0;
        };
        struct Storage {
            std::vector<Record> records;
            std::vector<Span> fields;
            std::string buffer;
            std::string repaired;
        };

    private:
        friend struct CSVParser;
        std::string_view text() const { return m_ownsText ? std::string_view(m_storage.repaired) : m_text; }

        Storage m_storage;
        std::string_view m_text;
        bool m_ownsText = false;
    };

    // One record while `forEachRecord` reads it: its fields are views that last until the call returns.
    class RecordView {
    public:
        RecordView(std::int64_t line, std::string_view text, std::string_view buffer,
                   const Table::Span* fields, std::size_t count)
            : m_line(line), m_text(text), m_buffer(buffer), m_fields(fields), m_count(count) {}
        std::int64_t line() const { return m_line; }
        std::size_t size() const { return m_count; }
        std::string_view field(std::size_t index) const;

    private:
        std::int64_t m_line;
        std::string_view m_text;
        std::string_view m_buffer;
        const Table::Span* m_fields;
        std::size_t m_count;
    };

    CSVParser() = delete;

    // The records of the text (UTF-8; invalid sequences are read as U+FFFD), in file order. A leading
    // U+FEFF is dropped; records made of one empty field (blank lines, a lone "") are skipped. Without
    // a delimiter, detectDelimiter chooses it.
    static std::vector<Row> parse(std::string_view text, std::optional<char32_t> delimiter = std::nullopt);
    // The same records as parse, with no string per field.
    static Table parseTable(std::string_view text, std::optional<char32_t> delimiter = std::nullopt);
    // The same records as parse, handed one at a time to `visit` in file order, in memory reused from
    // one record to the next: no table of the whole file is built. Gives the number of records.
    static std::size_t forEachRecord(std::string_view text, std::optional<char32_t> delimiter,
                                     const std::function<void(const RecordView&)>& visit);

    // ',', ';' or '\t', from the separators counted outside quotes in the first record: ';' when it
    // outnumbers the comma and is at least as frequent as the tab, the tab when it outnumbers both,
    // else ','.
    static char32_t detectDelimiter(std::string_view text);
};

} // namespace brisvel::core
