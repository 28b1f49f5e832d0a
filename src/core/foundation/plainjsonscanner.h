#pragma once

#include "core/foundation/json.h"
#include "core/foundation/text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>

namespace brisvel::core::json {

// A quick reader of plain JSON text, for files whose size makes the general reader's per-character
// cost count. It reports the text to a handler as events:
//   bool scalar(const Json& value);  // null, true, false or a number, held as nlohmann-json holds it
//   bool string(std::string& value); // the unescaped UTF-8 bytes
//   bool key(std::string& name);
//   bool startObject(); bool endObject(); bool startArray(); bool endArray();
// each returning false to stop. For text it accepts, the events and their values are those nlohmann-json's
// SAX parser gives (integers without a sign are unsigned, with one signed; fractions and exponents make
// a double rounded as strtod rounds; escapes and surrogate pairs decode to the same bytes).
//
// It never judges: it gives up (scan() returns false) on whatever is not plain, valid or not, and its
// caller then reads the text with the nlohmann-json readers, which decide. Not plain: a byte-order
// mark, comments, nesting deeper than kMaxDepth, integers of more than 18 digits, numbers out of the
// double range, ill-formed UTF-8 or escapes, control characters, anything after the value.
template <class Handler> class PlainJsonScanner {
public:
    static constexpr int kMaxDepth = 32;

    PlainJsonScanner(std::string_view text, Handler& handler)
        : m_position(text.data()), m_end(text.data() + text.size()), m_handler(handler) {}

    // True when the whole text is one plain value and the handler accepted every event.
    bool scan() {
        skipSpace();
        if (!value(0)) {
            return false;
        }
        skipSpace();
        return m_position == m_end;
    }

    // True when the whole text is plain values separated by commas, as between an array's brackets, and the
    // handler accepted every event; each value comes to the handler as an element of an array does (the
    // handler is told of no array opening or closing). A text of spaces alone holds no value.
    bool scanElements() {
        skipSpace();
        if (atEnd()) {
            return true;
        }
        for (;;) {
            if (!value(1)) {
                return false;
            }
            skipSpace();
            if (atEnd()) {
                return true;
            }
            if (!at(',')) {
                return false;
            }
            ++m_position;
            skipSpace();
        }
    }

private:
    bool atEnd() const { return m_position == m_end; }
    bool at(char c) const { return m_position != m_end && *m_position == c; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace() {
        while (m_position != m_end &&
               (*m_position == ' ' || *m_position == '\n' || *m_position == '\r' || *m_position == '\t')) {
            ++m_position;
        }
    }

    bool value(int depth) {
        if (atEnd()) {
            return false;
        }
        switch (*m_position) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            ++m_position;
            return readString() && m_handler.string(m_text);
        case 't':
            return literal("true") && m_handler.scalar(Json(true));
        case 'f':
            return literal("false") && m_handler.scalar(Json(false));
        case 'n':
            return literal("null") && m_handler.scalar(Json(nullptr));
        default:
            return number();
        }
    }

    bool object(int depth) {
        if (depth > kMaxDepth || !m_handler.startObject()) {
            return false;
        }
        ++m_position;
        skipSpace();
        if (at('}')) {
            ++m_position;
            return m_handler.endObject();
        }
        for (;;) {
            if (!at('"')) {
                return false;
            }
            ++m_position;
            if (!readString() || !m_handler.key(m_text)) {
                return false;
            }
            skipSpace();
            if (!at(':')) {
                return false;
            }
            ++m_position;
            skipSpace();
            if (!value(depth)) {
                return false;
            }
            skipSpace();
            if (at(',')) {
                ++m_position;
                skipSpace();
                continue;
            }
            if (at('}')) {
                ++m_position;
                return m_handler.endObject();
            }
            return false;
        }
    }

    bool array(int depth) {
        if (depth > kMaxDepth || !m_handler.startArray()) {
            return false;
        }
        ++m_position;
        skipSpace();
        if (at(']')) {
            ++m_position;
            return m_handler.endArray();
        }
        for (;;) {
            if (!value(depth)) {
                return false;
            }
            skipSpace();
            if (at(',')) {
                ++m_position;
                skipSpace();
                continue;
            }
            if (at(']')) {
                ++m_position;
                return m_handler.endArray();
            }
            return false;
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(m_end - m_position) < word.size() ||
            std::string_view(m_position, word.size()) != word) {
            return false;
        }
        m_position += word.size();
        return true;
    }

    // A JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        const char* const start = m_position;
        const bool negative = at('-');
        if (negative) {
            ++m_position;
        }
        if (at('0')) {
            ++m_position;
        } else if (!atEnd() && isDigit(*m_position)) {
            skipDigits();
        } else {
            return false;
        }
        const char* const integerEnd = m_position;
        bool isFraction = false;
        if (at('.')) {
            ++m_position;
            if (atEnd() || !isDigit(*m_position)) {
                return false;
            }
            skipDigits();
            isFraction = true;
        }
        if (at('e') || at('E')) {
            ++m_position;
            if (at('+') || at('-')) {
                ++m_position;
            }
            if (atEnd() || !isDigit(*m_position)) {
                return false;
            }
            skipDigits();
            isFraction = true;
        }
        if (isFraction) {
            double value = 0;
            const auto result = std::from_chars(start, m_position, value);
            return result.ec == std::errc() && result.ptr == m_position && m_handler.scalar(Json(value));
        }
        // Up to 18 digits cannot overflow either integer type; longer ones are left to the general reader.
        const char* const digits = negative ? start + 1 : start;
        if (integerEnd - digits > 18) {
            return false;
        }
        std::uint64_t magnitude = 0;
        for (const char* p = digits; p != integerEnd; ++p) {
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        if (negative) {
            return m_handler.scalar(Json(-static_cast<std::int64_t>(magnitude)));
        }
        return m_handler.scalar(Json(magnitude));
    }

    void skipDigits() {
        while (!atEnd() && isDigit(*m_position)) {
            ++m_position;
        }
    }

    // The rest of a string after its opening quote, unescaped into m_text; the position ends after the
    // closing quote.
    bool readString() {
        m_text.clear();
        const char* runStart = m_position;
        while (m_position != m_end) {
            const auto c = static_cast<unsigned char>(*m_position);
            if (kCopiedBytes[c]) {
                ++m_position;
                continue;
            }
            m_text.append(runStart, m_position);
            if (c == '"') {
                ++m_position;
                return true;
            }
            if (c == '\\') {
                if (!escape()) {
                    return false;
                }
            } else if (c >= 0x80) {
                if (!multiByteCharacter()) {
                    return false;
                }
            } else {
                return false; // a control character
            }
            runStart = m_position;
        }
        return false;
    }

    // A well-formed UTF-8 sequence of two to four bytes, copied: the ranges nlohmann-json accepts.
    bool multiByteCharacter() {
        struct Range {
            unsigned char low, high;
        };
        const auto lead = static_cast<unsigned char>(*m_position);
        std::array<Range, 3> next{};
        std::size_t count = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            next[0] = {0x80, 0xBF};
            count = 1;
        } else if (lead == 0xE0) {
            next = {Range{0xA0, 0xBF}, Range{0x80, 0xBF}};
            count = 2;
        } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
            next = {Range{0x80, 0xBF}, Range{0x80, 0xBF}};
            count = 2;
        } else if (lead == 0xED) {
            next = {Range{0x80, 0x9F}, Range{0x80, 0xBF}};
            count = 2;
        } else if (lead == 0xF0) {
            next = {Range{0x90, 0xBF}, Range{0x80, 0xBF}, Range{0x80, 0xBF}};
            count = 3;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            next = {Range{0x80, 0xBF}, Range{0x80, 0xBF}, Range{0x80, 0xBF}};
            count = 3;
        } else if (lead == 0xF4) {
            next = {Range{0x80, 0x8F}, Range{0x80, 0xBF}, Range{0x80, 0xBF}};
            count = 3;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(m_end - m_position) <= count) {
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(m_position[i + 1]);
            if (byte < next[i].low || byte > next[i].high) {
                return false;
            }
        }
        m_text.append(m_position, count + 1);
        m_position += count + 1;
        return true;
    }

    // An escape after its backslash, appended as UTF-8.
    bool escape() {
        ++m_position;
        if (atEnd()) {
            return false;
        }
        const char c = *m_position++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            m_text.push_back(c);
            return true;
        case 'b':
            m_text.push_back('\b');
            return true;
        case 'f':
            m_text.push_back('\f');
            return true;
        case 'n':
            m_text.push_back('\n');
            return true;
        case 'r':
            m_text.push_back('\r');
            return true;
        case 't':
            m_text.push_back('\t');
            return true;
        case 'u':
            return unicodeEscape();
        default:
            return false;
        }
    }

    // \uXXXX, with a high surrogate followed by \uXXXX holding its low surrogate.
    bool unicodeEscape() {
        const int first = hexQuad();
        if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) {
            return false;
        }
        std::uint32_t codePoint = static_cast<std::uint32_t>(first);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (!literal("\\u")) {
                return false;
            }
            const int second = hexQuad();
            if (second < 0xDC00 || second > 0xDFFF) {
                return false;
            }
            codePoint =
                0x10000 + ((codePoint - 0xD800) << 10) + (static_cast<std::uint32_t>(second) - 0xDC00);
        }
        text::appendUtf8(m_text, static_cast<char32_t>(codePoint));
        return true;
    }

    int hexQuad() {
        if (m_end - m_position < 4) {
            return -1;
        }
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_position++;
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return -1;
            }
            value = value * 16 + digit;
        }
        return value;
    }

    // Bytes a string holds as they are: printable ASCII other than the quote and the backslash.
    static constexpr std::array<bool, 256> kCopiedBytes = [] {
        std::array<bool, 256> table{};
        for (std::size_t c = 0x20; c < 0x80; ++c) {
            table[c] = c != '"' && c != '\\';
        }
        return table;
    }();

    const char* m_position;
    const char* const m_end;
    Handler& m_handler;
    std::string m_text; // the last string or key read, reused so that its capacity stays
};

} // namespace brisvel::core::json
