#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace brisvel::core {

// The system message that asks a language model to correct dictated note text.
extern const std::string_view dictationCorrectionPrompt;

// The model's corrected text without its "<think>" blocks (an unclosed one through the end), trimmed,
// and without one layer of wrapping quotes ("…", «…», “…”) when the inner text holds neither quote.
// Absent when nothing is left.
std::optional<std::string> cleanCorrectedText(std::string_view text);

// The first quote pair whose opening is the text's first character and whose closing is its last
// (characters as the user sees them).
std::optional<std::pair<std::string_view, std::string_view>> matchingQuotePair(std::string_view text);

} // namespace brisvel::core
