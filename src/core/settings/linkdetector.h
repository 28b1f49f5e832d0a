#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// One link found in a text: its bytes [begin, end) in the UTF-8 text and the address it opens.
struct TextLink {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string url;
    bool operator==(const TextLink&) const = default;
};

// The links of a free text written by others (an event's notes). Only three kinds are made, each into
// an http, https or mailto address:
// - "http://…" and "https://…" with a host (scheme letters in any case; written as found);
// - "www.host…" (opens as "http://www.host…");
// - "mailto:user@host" and a bare address user@host.domain (opens as "mailto:user@host.domain").
// A link starts at a word boundary and runs until white space, a control character or one of <>"`{}|\^;
// closing punctuation at its end (.,;:!?' and unbalanced closing brackets) stays outside it. Other
// schemes (javascript:, file:, data:...) are never links. Links are given in text order, never
// overlapping.
std::vector<TextLink> findLinks(std::string_view text);

} // namespace brisvel::core
