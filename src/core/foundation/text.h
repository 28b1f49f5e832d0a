#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core::text {

// All functions take and return UTF-8. Invalid sequences are read as U+FFFD.

// The text without Unicode White_Space (spaces, tabs, newlines, no-break spaces...) at both ends.
std::string trimmed(std::string_view text);
// True when the text is empty after trimming.
bool isBlank(std::string_view text);
// Lower case, canonical decomposition, nonspacing marks removed: "Límite" gives "limite".
std::string folded(std::string_view text);
std::string lowercased(std::string_view text);
// The user-perceived characters (extended grapheme clusters), in order.
std::vector<std::string> graphemes(std::string_view text);
std::size_t graphemeCount(std::string_view text);
// Calls `visit` with each grapheme cluster of the text, in order, as a view into `text`, until `visit`
// returns false. Works lazily, so walking the start of a long text costs only that start.
void forEachGrapheme(std::string_view text, const std::function<bool(std::string_view)>& visit);
// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// The bytes with every ill-formed sequence replaced by U+FFFD, one for each maximal ill-formed subpart
// (as ICU and the WHATWG decoder do); well-formed UTF-8 comes back unchanged.
std::string validUtf8(std::string_view bytes);
// Appends the UTF-8 bytes of a code point: one byte below U+0080, two below U+0800, three below
// U+10000, four otherwise. Callers that may hold a surrogate or a value past U+10FFFF check it first.
void appendUtf8(std::string& out, char32_t codePoint);
// Locale-aware ordering: negative, zero or positive as a sorts before, with or after b.
int localizedCompare(std::string_view a, std::string_view b, const std::string& localeId);
// The order of names as a file browser shows them: locale-aware, digit runs compared by their value
// ("Equipo 9" before "Equipo 10"), case a later tie-break than letters and digits. Negative, zero or
// positive as a sorts before, with or after b.
int localizedStandardCompare(std::string_view a, std::string_view b, const std::string& localeId);

} // namespace brisvel::core::text
