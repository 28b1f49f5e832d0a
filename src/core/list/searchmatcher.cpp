#include "core/list/searchmatcher.h"

#include "core/foundation/text.h"

#include <array>
#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace brisvel::core {

namespace {

bool isSearchSpace(UChar32 c) {
    return c == 0x09 || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Code points below this limit (Latin letters, IPA, modifier letters and the combining diacritical marks)
// fold one by one: their lower case needs no context and their decompositions hold only marks that
// folding removes, so folding a text of them is folding each of them.
constexpr UChar32 kTableLimit = 0x370;

const std::array<std::string, kTableLimit>& foldTable() {
    static const std::array<std::string, kTableLimit> table = [] {
        std::array<std::string, kTableLimit> folded;
        for (UChar32 c = 0; c < kTableLimit; ++c) {
            std::string one;
            icu::UnicodeString(c).toUTF8String(one);
            folded[static_cast<std::size_t>(c)] = text::folded(one);
        }
        return folded;
    }();
    return table;
}

// Lower case without marks, the same text as text::folded gives. Texts of ASCII and Latin code points
// are folded through a table; anything else goes through the Unicode machinery.
void foldInto(std::string_view text, std::string& out) {
    if (isAscii(text)) {
        out.assign(text);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return;
    }
    const auto& table = foldTable();
    out.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (c >= kTableLimit) {
            out = text::folded(text);
            return;
        }
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                               : text[static_cast<std::size_t>(start)]);
        } else {
            out += table[static_cast<std::size_t>(c)];
        }
    }
}

} // namespace

std::string SearchMatcher::trimmedSearchText(std::string_view searchText) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(searchText.data());
    const auto length = static_cast<std::int32_t>(searchText.size());
    std::int32_t begin = 0;
    while (begin < length) {
        std::int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, next, length, c);
        if (!isSearchSpace(c)) {
            break;
        }
        begin = next;
    }
    std::int32_t end = begin;
    for (std::int32_t i = begin; i < length;) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (!isSearchSpace(c)) {
            end = i;
        }
    }
    return std::string(
        searchText.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::string SearchMatcher::fold(std::string_view text) {
    std::string out;
    foldInto(text, out);
    return out;
}

SearchMatcher::SearchMatcher(std::string_view searchText) {
    const std::string trimmed = trimmedSearchText(searchText);
    m_active = !trimmed.empty();
    if (m_active) {
        foldInto(trimmed, m_needle);
    }
}

bool SearchMatcher::matches(std::string_view title) const {
    if (!m_active) {
        return true;
    }
    // One buffer per thread, so a search over many titles allocates only as titles grow.
    thread_local std::string folded;
    foldInto(title, folded);
    return folded.find(m_needle) != std::string::npos;
}

} // namespace brisvel::core
