/*
 * Fits dictated text between its neighbours: trims it, then checks each side against its own list
 * of marks to decide on a space.
 */
#include "core/editing/spacedinsertion.h"

#include "core/foundation/text.h"

#include <algorithm>
#include <array>

namespace brisvel::core {

namespace {

// After these, no space is put before an insertion.
constexpr std::array<std::string_view, 10> kOpeningMarks{"(",      "[",      "{",      "\u00BF", "\u00A1",
                                                         "\u00AB", "\u201C", "\u2018", "\"",     "'"};
// Before these, no space is put after an insertion.
constexpr std::array<std::string_view, 15> kClosingMarks{
    ".", ",", ";", ":", "!", "?", ")", "]", "}", "\u00BB", "\u201D", "\u2019", "\u2026", "\"", "'"};

template <std::size_t N>
bool needsSpace(const std::optional<std::string>& neighbour, const std::array<std::string_view, N>& marks) {
    // A missing neighbour means the start or end of the text.
    if (!neighbour || neighbour->empty() || text::isBlank(*neighbour)) {
        return false;
    }
    // Compares the whole neighbour, so it must be a single character. Straight quotes are in both
    // lists and get no space on either side.
    return std::find(marks.begin(), marks.end(), std::string_view(*neighbour)) == marks.end();
}

} // namespace

std::string spacedInsertion(std::string_view text, const std::optional<std::string>& before,
                            const std::optional<std::string>& after) {
    std::string inserted = text::trimmed(text);
    if (inserted.empty()) {
        return inserted;
    }
    // "hola" between "a" and "." becomes " hola": "a" is no opening mark, "." is a closing one.
    if (needsSpace(before, kOpeningMarks)) {
        inserted.insert(inserted.begin(), ' ');
    }
    if (needsSpace(after, kClosingMarks)) {
        inserted.push_back(' ');
    }
    return inserted;
}

} // namespace brisvel::core
