#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brisvel::core {

// The text to insert for a dictation at a caret: the dictated text trimmed of white space and line
// breaks at both ends (inner spacing kept), with one space in front unless nothing, white space or an
// opening mark ("(", "¿", "«"...) comes before it, and one space after unless nothing, white space or a
// closing mark (".", ",", "»", "…"...) follows. Empty when the text is blank. `before` and `after` are
// the user-perceived characters around the insertion, UTF-8 like everything here.
std::string spacedInsertion(std::string_view text, const std::optional<std::string>& before,
                            const std::optional<std::string>& after);

} // namespace brisvel::core
