#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brisvel::platform {

// The logical lines of iCalendar text, one at a time: each physical line (ending in LF or CRLF) joined with
// the continuation lines after it (those starting with a space or a tab, which is dropped). For readers of
// plainly simple text only: it stops, failed, at anything another reader might take in another way (a NUL,
// a lone CR, a blank line, a continuation with no line before it).
class IcsLineReader {
public:
    explicit IcsLineReader(std::string_view text)
        : m_text(text), m_failed(text.find('\0') != std::string_view::npos), m_loneCr(firstLoneCr(text)) {}

    // Moves to the next logical line; false at the end of the text, or when it failed.
    bool next() {
        if (m_failed || m_position >= m_text.size()) {
            return false;
        }
        m_start = m_position;
        m_folded = false;
        std::string_view first;
        if (!physicalLine(first) || first.front() == ' ' || first.front() == '\t') {
            return fail();
        }
        m_line = first;
        while (m_position < m_text.size() && (m_text[m_position] == ' ' || m_text[m_position] == '\t')) {
            std::string_view continuation;
            if (!physicalLine(continuation)) {
                return fail();
            }
            if (!m_folded) {
                m_unfolded.assign(first);
                m_folded = true;
            }
            m_unfolded.append(continuation.substr(1));
            m_line = m_unfolded;
        }
        return true;
    }

    // The current logical line, unfolded, without its line break.
    std::string_view line() const { return m_line; }
    bool wasFolded() const { return m_folded; }
    // Where the current logical line starts in the text, and where the next one starts.
    std::size_t start() const { return m_start; }
    std::size_t end() const { return m_position; }
    bool failed() const { return m_failed; }

private:
    // The physical line at the position, without its line break; false for a blank line or a lone CR.
    bool physicalLine(std::string_view& line) {
        std::size_t lineEnd = m_text.find('\n', m_position);
        if (lineEnd == std::string_view::npos) {
            lineEnd = m_text.size();
        }
        line = m_text.substr(m_position, lineEnd - m_position);
        m_position = lineEnd == m_text.size() ? lineEnd : lineEnd + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Lines are taken in order, so the first lone CR lies in this line when it lies before its end.
        return !line.empty() && m_loneCr >= lineEnd;
    }

    // Where the first CR that ends no line is (one followed by anything but a LF, the last byte apart);
    // the size of the text when there is none. Found in one pass rather than a search per line: a CRLF text
    // has a CR on every line.
    static std::size_t firstLoneCr(std::string_view text) {
        constexpr std::size_t kBlock = 256;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const std::size_t last = text.empty() ? 0 : text.size() - 1; // a CR there ends the text's last line
        for (std::size_t block = 0; block < last; block += kBlock) {
            const std::size_t blockEnd = block + kBlock < last ? block + kBlock : last;
            // Without an early exit, so that the compiler takes many bytes at a time.
            unsigned char found = 0;
            for (std::size_t i = block; i < blockEnd; ++i) {
                found |= static_cast<unsigned char>((bytes[i] == '\r') & (bytes[i + 1] != '\n'));
            }
            if (found != 0) {
                for (std::size_t i = block; i < blockEnd; ++i) {
                    if (bytes[i] == '\r' && bytes[i + 1] != '\n') {
                        return i;
                    }
                }
            }
        }
        return text.size();
    }

    bool fail() {
        m_failed = true;
        return false;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_start = 0;
    std::string_view m_line;
    std::string m_unfolded;
    bool m_folded = false;
    bool m_failed = false;
    std::size_t m_loneCr = 0;
};

} // namespace brisvel::platform
