#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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

    // One record of `Records`: its line and its fields as views of the records' own buffer, which last as
    // long as the records do, through moves.
    class Record {
    public:
        class iterator {
        public:
            using value_type = std::string_view;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const char* bytes, const std::size_t* offset) : m_bytes(bytes), m_offset(offset) {}
            std::string_view operator*() const { return {m_bytes + m_offset[0], m_offset[1] - m_offset[0]}; }
            iterator& operator++() {
                ++m_offset;
                return *this;
            }
            iterator operator++(int) {
                const iterator old = *this;
                ++m_offset;
                return old;
            }
            bool operator==(const iterator& other) const { return m_offset == other.m_offset; }

        private:
            const char* m_bytes = nullptr;
            const std::size_t* m_offset = nullptr;
        };

        Record() = default;
        Record(std::int64_t line, const char* bytes, const std::size_t* offsets, std::size_t count)
            : m_line(line), m_bytes(bytes), m_offsets(offsets), m_count(count) {}
        // As Row::line.
        std::int64_t line() const { return m_line; }
        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        std::string_view field(std::size_t index) const { return *iterator(m_bytes, m_offsets + index); }
        std::string_view operator[](std::size_t index) const { return field(index); }
        iterator begin() const { return {m_bytes, m_offsets}; }
        iterator end() const { return {m_bytes, m_offsets + m_count}; }

    private:
        std::int64_t m_line = 0;
        const char* m_bytes = nullptr;
        const std::size_t* m_offsets = nullptr; // m_count + 1 of them: where each field starts and ends
        std::size_t m_count = 0;
    };

    // The records of a whole text, in file order, with the bytes of all their fields in one buffer of
    // their own: no string per field or per record, and nothing that points into the parsed text. Moved,
    // never copied; a move keeps every view taken from the records.
    class Records {
    public:
        class iterator {
        public:
            using value_type = Record;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const Records* records, std::size_t index) : m_records(records), m_index(index) {}
            Record operator*() const { return (*m_records)[m_index]; }
            iterator& operator++() {
                ++m_index;
                return *this;
            }
            iterator operator++(int) {
                const iterator old = *this;
                ++m_index;
                return old;
            }
            bool operator==(const iterator& other) const { return m_index == other.m_index; }

        private:
            const Records* m_records = nullptr;
            std::size_t m_index = 0;
        };

        std::size_t size() const { return m_storage.records.size(); }
        bool empty() const { return m_storage.records.empty(); }
        Record operator[](std::size_t index) const {
            const std::size_t first = m_storage.records[index].firstField;
            const std::size_t last = index + 1 < m_storage.records.size()
                                         ? m_storage.records[index + 1].firstField
                                         : m_storage.offsets.size() - 1;
            return {m_storage.records[index].line, m_storage.bytes.get(), m_storage.offsets.data() + first,
                    last - first};
        }
        iterator begin() const { return {this, 0}; }
        iterator end() const { return {this, size()}; }

        struct Entry {
            std::int64_t line = 0;
            std::size_t firstField = 0;
        };
        struct Storage {
            // The fields' bytes one after the other; field k runs from offsets[k] to offsets[k + 1].
            // Records follow one another, so a record's fields end where the next record's begin.
            std::unique_ptr<char[]> bytes;
            std::vector<std::size_t> offsets;
            std::vector<Entry> records;
        };

    private:
        friend struct CSVParser;
        Storage m_storage;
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
    static Records parse(std::string_view text, std::optional<char32_t> delimiter = std::nullopt);
    // The same records as parse, with fields that are one slice of the text left where they are: no copy
    // of their bytes, but views that last only as long as the text.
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

// Same line and same fields.
bool operator==(const CSVParser::Record& a, const CSVParser::Record& b);
bool operator==(const CSVParser::Record& record, const CSVParser::Row& row);
bool operator==(const CSVParser::Records& a, const CSVParser::Records& b);
bool operator==(const CSVParser::Records& records, const std::vector<CSVParser::Row>& rows);

} // namespace brisvel::core
