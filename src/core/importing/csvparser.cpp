#include "core/importing/csvparser.h"

#include "core/foundation/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brisvel::core {

namespace {

constexpr unsigned char kQuote = '"';

// The UTF-8 bytes of a scalar value; empty for a value that is no scalar (a surrogate, past U+10FFFF).
std::string encodeScalar(char32_t c) {
    std::string out;
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        return out;
    }
    text::appendUtf8(out, c);
    return out;
}

// Length of the UTF-8 sequence that starts with the lead byte (the text is well formed here).
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xE0) {
        return 2;
    }
    return lead < 0xF0 ? 3 : 4;
}

// True for the characters that end a line: a cluster whose first scalar is LF, VT, FF, CR, NEL, LS or PS.
bool startsWithNewline(std::string_view cluster) {
    const auto b0 = static_cast<unsigned char>(cluster[0]);
    if (b0 >= 0x0A && b0 <= 0x0D) {
        return true;
    }
    // U+0085 is C2 85; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
    return cluster.starts_with("\xC2\x85") || cluster.starts_with("\xE2\x80\xA8") ||
           cluster.starts_with("\xE2\x80\xA9");
}

// Eight-byte words that hold a given byte, the lowest match exact (the classic "has zero byte" test).
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

inline std::uint64_t matches(std::uint64_t word, std::uint64_t pattern) {
    const std::uint64_t x = word ^ pattern;
    return (x - kOnes) & ~x & kHighs;
}

// The first position at or after `i` whose byte is one of the stops; `n` when there is none.
template <std::size_t Count>
std::size_t findStop(const unsigned char* s, std::size_t i, std::size_t n, const std::array<bool, 256>& stop,
                     const std::array<std::uint64_t, Count>& patterns) {
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor has the instructions for it (every x86-64 does).
    while (i + 16 <= n) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i hit = _mm_setzero_si128();
        for (const std::uint64_t pattern : patterns) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(static_cast<char>(pattern & 0xFF))));
        }
        if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
        i += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= n) {
            std::uint64_t word = 0;
            std::memcpy(&word, s + i, 8);
            std::uint64_t found = 0;
            for (const std::uint64_t pattern : patterns) {
                found |= matches(word, pattern);
            }
            if (found != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
            }
            i += 8;
        }
    }
    while (i < n && !stop[s[i]]) {
        ++i;
    }
    return i;
}

// Fields are kept as spans: of the text itself while a field is one unbroken slice of it (the common
// case, quoted or not), else of a side buffer where doubled quotes are undone.
constexpr std::size_t kInBuffer = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

// Where the splitter puts fields: a whole table.
class TableSink {
public:
    static constexpr bool kCopiesFields = false;
    explicit TableSink(CSVParser::Table::Storage& storage) : m_storage(storage) {}
    std::vector<CSVParser::Table::Span>& fields() { return m_storage.fields; }
    std::string& buffer() { return m_storage.buffer; }
    void record(std::int64_t line, std::size_t fieldCount) {
        m_storage.records.push_back({line, m_storage.fields.size() - fieldCount, fieldCount});
    }

private:
    CSVParser::Table::Storage& m_storage;
};

// Where the splitter puts fields: one record at a time, handed on and then forgotten.
class StreamSink {
public:
    static constexpr bool kCopiesFields = false;
    StreamSink(std::string_view text, const std::function<void(const CSVParser::RecordView&)>& visit)
        : m_text(text), m_visit(visit) {}
    std::vector<CSVParser::Table::Span>& fields() { return m_fields; }
    std::string& buffer() { return m_buffer; }
    void record(std::int64_t line, std::size_t fieldCount) {
        m_visit(CSVParser::RecordView(line, m_text, m_buffer, m_fields.data(), fieldCount));
        ++m_count;
        m_fields.clear();
        m_buffer.clear();
    }
    std::size_t count() const { return m_count; }

private:
    std::string_view m_text;
    const std::function<void(const CSVParser::RecordView&)>& m_visit;
    std::vector<CSVParser::Table::Span> m_fields;
    std::string m_buffer;
    std::size_t m_count = 0;
};

// Where the splitter puts fields: every field's bytes copied, one after the other, into one buffer made
// up front with room for the whole text (unquoting only ever shortens it), so it never moves.
class RecordsSink {
    static constexpr std::size_t kCopyBlock = 32;

public:
    static constexpr bool kCopiesFields = true;
    RecordsSink(CSVParser::Records::Storage& storage, std::size_t textSize) : m_storage(storage) {
        m_storage.bytes = std::make_unique_for_overwrite<char[]>(textSize + kCopyBlock);
        m_end = m_storage.bytes.get();
        // Room up front for typical fields and records, but no more than that: blocks this large stay in
        // the heap once freed, so the next parse reuses their pages instead of faulting fresh ones in.
        m_storage.offsets.reserve(textSize / 16 + 2);
        m_storage.offsets.push_back(0);
        m_storage.records.reserve(textSize / 64 + 1);
    }
    // Appends `length` bytes; `readable` bytes may be read from `bytes` on. Short pieces, the common case,
    // go in whole blocks (the buffer has a block to spare past the text's size), with no call.
    void copy(const char* bytes, std::size_t length, std::size_t readable) {
        if (length <= kCopyBlock && readable >= kCopyBlock) {
            std::memcpy(m_end, bytes, kCopyBlock);
        } else {
            std::memcpy(m_end, bytes, length);
        }
        m_end += length;
    }
    void endField() { m_storage.offsets.push_back(static_cast<std::size_t>(m_end - m_storage.bytes.get())); }
    // Only an empty field is ever dropped, so no bytes go with it.
    void dropField() { m_storage.offsets.pop_back(); }
    void record(std::int64_t line, std::size_t fieldCount) {
        m_storage.records.push_back({line, m_storage.offsets.size() - 1 - fieldCount});
    }

private:
    CSVParser::Records::Storage& m_storage;
    char* m_end = nullptr;
};

template <class Sink> class Splitter {
public:
    Splitter(std::string_view text, const std::string& delimiter, Sink& out)
        : m_text(text), m_delimiter(delimiter), m_out(out) {
        const std::array<unsigned char, 2> quotedStops{kQuote, '\n'};
        const std::array<unsigned char, 4> plainStops{kQuote, '\n', '\r',
                                                      static_cast<unsigned char>(m_delimiter[0])};
        for (std::size_t k = 0; k < quotedStops.size(); ++k) {
            m_quotedStop[quotedStops[k]] = true;
            m_quotedPatterns[k] = kOnes * quotedStops[k];
        }
        for (std::size_t k = 0; k < plainStops.size(); ++k) {
            m_plainStop[plainStops[k]] = true;
            m_plainPatterns[k] = kOnes * plainStops[k];
        }
    }

    void run() {
        const auto* s = reinterpret_cast<const unsigned char*>(m_text.data());
        const std::size_t n = m_text.size();
        std::size_t i = m_text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
        while (i < n) {
            if (m_inQuotes) {
                // A stop right here (an empty field, a closing quote) needs no scan.
                const std::size_t j =
                    m_quotedStop[s[i]] ? i : findStop(s, i, n, m_quotedStop, m_quotedPatterns);
                append(i, j - i);
                i = j;
                if (i == n) {
                    break;
                }
                if (s[i] == kQuote) {
                    if (i + 1 < n && s[i + 1] == kQuote) {
                        append(i, 1);
                        i += 2;
                    } else {
                        // The field stays open: text up to the next delimiter or line end joins it.
                        m_inQuotes = false;
                        ++i;
                    }
                } else { // LF inside quotes
                    ++m_line;
                    append(i, 1);
                    ++i;
                }
                continue;
            }

            // Most fields open with a quote and end at the delimiter after their closing quote: a stop right
            // here needs no scan.
            const std::size_t j = m_plainStop[s[i]] ? i : findStop(s, i, n, m_plainStop, m_plainPatterns);
            append(i, j - i);
            i = j;
            if (i == n) {
                break;
            }
            const unsigned char c = s[i];
            if (c == kQuote && m_length == 0 && !m_quoted) {
                m_inQuotes = m_quoted = true;
                ++i;
            } else if (c == static_cast<unsigned char>(m_delimiter[0]) &&
                       (m_delimiter.size() == 1 || m_text.compare(i, m_delimiter.size(), m_delimiter) == 0)) {
                endField();
                i += m_delimiter.size();
            } else if (c == '\n' || c == '\r') {
                endField();
                endRecord();
                ++m_line;
                m_startLine = m_line;
                i += (c == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            } else {
                // A quote inside an unquoted field, or a scalar that only shares the delimiter's lead byte.
                const std::size_t length = std::min(sequenceLength(c), n - i);
                append(i, length);
                i += length;
            }
        }
        if (m_length != 0 || m_fieldCount != 0 || m_quoted) {
            endField();
            endRecord();
        }
    }

private:
    // Adds `length` bytes of the text at `at` to the open field.
    void append(std::size_t at, std::size_t length) {
        if (length == 0) {
            return;
        }
        if constexpr (Sink::kCopiesFields) {
            m_out.copy(m_text.data() + at, length, m_text.size() - at);
        } else {
            if (m_length == 0) {
                m_begin = at;
            } else if ((m_begin & kInBuffer) == 0 && at != m_begin + m_length) {
                // The field stops being one slice of the text: move it to the buffer.
                const std::size_t begin = m_out.buffer().size();
                m_out.buffer().append(m_text.data() + m_begin, m_length);
                m_begin = begin | kInBuffer;
            }
            if ((m_begin & kInBuffer) != 0) {
                m_out.buffer().append(m_text.data() + at, length);
            }
        }
        m_length += length;
    }

    void endField() {
        if constexpr (Sink::kCopiesFields) {
            m_out.endField();
        } else {
            m_out.fields().push_back({m_length == 0 ? 0 : m_begin, m_length});
        }
        ++m_fieldCount;
        m_lastLength = m_length;
        m_length = 0;
        m_quoted = false;
    }

    void endRecord() {
        if (m_fieldCount == 1 && m_lastLength == 0) {
            if constexpr (Sink::kCopiesFields) {
                m_out.dropField();
            } else {
                m_out.fields().pop_back();
            }
        } else {
            m_out.record(m_startLine, m_fieldCount);
        }
        m_fieldCount = 0;
    }

    std::string_view m_text;
    const std::string& m_delimiter;
    Sink& m_out;
    std::array<bool, 256> m_quotedStop{};
    std::array<bool, 256> m_plainStop{};
    std::array<std::uint64_t, 2> m_quotedPatterns{};
    std::array<std::uint64_t, 4> m_plainPatterns{};
    std::size_t m_begin = 0;
    std::size_t m_length = 0;
    std::size_t m_lastLength = 0;
    std::size_t m_fieldCount = 0;
    bool m_inQuotes = false;
    bool m_quoted = false;
    std::int64_t m_line = 1;
    std::int64_t m_startLine = 1;
};

// The separator to split `text` by: the delimiter given, else the one detected; a delimiter that is no
// scalar value counts as the comma.
std::string separatorFor(std::string_view text, std::optional<char32_t> delimiter) {
    std::string encoded = encodeScalar(delimiter ? *delimiter : CSVParser::detectDelimiter(text));
    return encoded.empty() ? std::string(1, ',') : encoded;
}

// `text` itself when it is well-formed UTF-8; else a copy kept in `repaired` with each malformed
// sequence read as U+FFFD, so the splitter only ever sees well-formed text.
std::string_view wellFormed(std::string_view text, std::string& repaired) {
    if (text::isValidUtf8(text)) {
        return text;
    }
    repaired = text::validUtf8(text);
    return repaired;
}

} // namespace

CSVParser::Table CSVParser::parseTable(std::string_view text, std::optional<char32_t> delimiter) {
    Table table;
    // Malformed UTF-8 is read as U+FFFD once, up front, so the splitter only ever sees well-formed text.
    if (!text::isValidUtf8(text)) {
        table.m_storage.repaired = text::validUtf8(text);
        table.m_ownsText = true;
    } else {
        table.m_text = text;
    }
    const std::string_view source = table.text();
    const std::string separator = separatorFor(source, delimiter);
    // Room for short fields up front: the vectors never regrow and copy, and pages never used are
    // never touched.
    table.m_storage.fields.reserve(source.size() / 4 + 1);
    table.m_storage.records.reserve(source.size() / 16 + 1);
    TableSink sink(table.m_storage);
    Splitter<TableSink>(source, separator, sink).run();
    return table;
}

std::size_t CSVParser::forEachRecord(std::string_view text, std::optional<char32_t> delimiter,
                                     const std::function<void(const RecordView&)>& visit) {
    std::string repaired;
    text = wellFormed(text, repaired);
    const std::string separator = separatorFor(text, delimiter);
    StreamSink sink(text, visit);
    Splitter<StreamSink>(text, separator, sink).run();
    return sink.count();
}

std::string_view CSVParser::RecordView::field(std::size_t index) const {
    const Table::Span span = m_fields[index];
    if (span.length == 0) {
        return {};
    }
    if ((span.begin & kInBuffer) != 0) {
        return m_buffer.substr(span.begin & ~kInBuffer, span.length);
    }
    return m_text.substr(span.begin, span.length);
}

std::string_view CSVParser::Table::field(std::size_t record, std::size_t index) const {
    const Span span = m_storage.fields[m_storage.records[record].firstField + index];
    if (span.length == 0) {
        return {};
    }
    if ((span.begin & kInBuffer) != 0) {
        return std::string_view(m_storage.buffer).substr(span.begin & ~kInBuffer, span.length);
    }
    return text().substr(span.begin, span.length);
}

CSVParser::Row CSVParser::Table::row(std::size_t record) const {
    Row out{line(record), {}};
    const std::size_t count = fieldCount(record);
    out.fields.reserve(count);
    for (std::size_t f = 0; f < count; ++f) {
        out.fields.emplace_back(field(record, f));
    }
    return out;
}

CSVParser::Records CSVParser::parse(std::string_view text, std::optional<char32_t> delimiter) {
    std::string repaired;
    text = wellFormed(text, repaired);
    const std::string separator = separatorFor(text, delimiter);
    Records records;
    RecordsSink sink(records.m_storage, text.size());
    Splitter<RecordsSink>(text, separator, sink).run();
    return records;
}

static_assert(std::ranges::forward_range<CSVParser::Record> && std::ranges::sized_range<CSVParser::Record>);
static_assert(std::ranges::forward_range<CSVParser::Records> && std::ranges::sized_range<CSVParser::Records>);

bool operator==(const CSVParser::Record& a, const CSVParser::Record& b) {
    return a.line() == b.line() && std::ranges::equal(a, b);
}

bool operator==(const CSVParser::Record& record, const CSVParser::Row& row) {
    return record.line() == row.line && std::ranges::equal(record, row.fields);
}

bool operator==(const CSVParser::Records& a, const CSVParser::Records& b) {
    return std::ranges::equal(a, b);
}

bool operator==(const CSVParser::Records& records, const std::vector<CSVParser::Row>& rows) {
    return std::ranges::equal(records, rows, [](const CSVParser::Record& record, const CSVParser::Row& row) {
        return record == row;
    });
}

char32_t CSVParser::detectDelimiter(std::string_view text) {
    bool inQuotes = false;
    std::int64_t commas = 0;
    std::int64_t semicolons = 0;
    std::int64_t tabs = 0;
    text::forEachGrapheme(text, [&](std::string_view cluster) {
        if (cluster == "\"") {
            inQuotes = !inQuotes;
            return true;
        }
        if (inQuotes) {
            return true;
        }
        if (startsWithNewline(cluster)) {
            return false;
        }
        if (cluster == ",") {
            ++commas;
        } else if (cluster == ";") {
            ++semicolons;
        } else if (cluster == "\t") {
            ++tabs;
        }
        return true;
    });
    if (semicolons > commas && semicolons >= tabs) {
        return U';';
    }
    if (tabs > commas && tabs > semicolons) {
        return U'\t';
    }
    return U',';
}

} // namespace brisvel::core
