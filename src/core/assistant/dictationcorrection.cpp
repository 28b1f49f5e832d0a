/*
 * Holds the prompt for correcting dictated text and cleans what the model sends back. The cleaning
 * runs in a fixed order: reasoning blocks go first, then outer whitespace, then one pair of
 * quotes, because the quotes can be recognised only once they are the first and last characters.
 */
#include "core/assistant/dictationcorrection.h"

#include "core/foundation/text.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brisvel::core {

// Asks for the corrected text alone, without quotes or comments; cleanCorrectedText removes those
// quotes when a reply has them anyway.
const std::string_view dictationCorrectionPrompt =
    "Eres un corrector de textos dictados por voz. Recibirás la transcripción literal de un audio. Corrige "
    "la "
    "puntuación, los signos (incluidos los de apertura ¿ y ¡), los acentos, las mayúsculas y la ortografía, "
    "y "
    "ajusta lo mínimo necesario para que el texto tenga sentido y se lea con naturalidad. Conserva el "
    "idioma, el "
    "significado, el tono y las palabras de quien habla: no añadas información, no resumas y no respondas a "
    "lo que "
    "dice el texto. Cuando el texto exprese una hora como «cinco y media», «seis y media» u «ocho y media», "
    "escríbela en formato numérico: 5:30, 6:30 u 8:30. Devuelve únicamente el texto corregido, sin comillas "
    "ni "
    "comentarios.";

namespace {

// The straight quote opens and closes with the same character, so a text of one lone quote matches
// its own pair.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kQuotePairs{{
    {"\"", "\""},
    {"\u00AB", "\u00BB"},
    {"\u201C", "\u201D"},
}};

} // namespace

std::optional<std::pair<std::string_view, std::string_view>> matchingQuotePair(std::string_view text) {
    const std::vector<std::string> characters = text::graphemes(text);
    if (characters.empty()) {
        return std::nullopt;
    }
    for (const auto& pair : kQuotePairs) {
        if (characters.front() == pair.first && characters.back() == pair.second) {
            return pair;
        }
    }
    return std::nullopt;
}

std::optional<std::string> cleanCorrectedText(std::string_view input) {
    static constexpr std::string_view open = "<think>";
    static constexpr std::string_view close = "</think>";
    std::string text(input);
    for (std::size_t start = text.find(open); start != std::string::npos; start = text.find(open)) {
        const std::size_t end = text.find(close, start + open.size());
        // Erases through the closing tag: in "<think>a</think>b" the tag starts at byte 8, so 8 +
        // 8 - 0 = 16 bytes go and "b" stays. Each pass removes one opening tag, so the loop ends.
        text.erase(start, end == std::string::npos ? std::string::npos : end + close.size() - start);
    }
    text = text::trimmed(text);
    const std::vector<std::string> characters = text::graphemes(text);
    // A single character has no inside, and the range from begin + 1 to end - 1 would be invalid.
    if (characters.size() > 1) {
        if (const auto pair = matchingQuotePair(text)) {
            const bool inner =
                std::none_of(characters.begin() + 1, characters.end() - 1,
                             [&](const std::string& c) { return c == pair->first || c == pair->second; });
            // Text such as "«a» y «b»" starts and ends with a pair, but its quotes belong to
            // separate words, so it stays whole.
            if (inner) {
                std::string between;
                for (std::size_t i = 1; i + 1 < characters.size(); ++i) {
                    between += characters[i];
                }
                text = text::trimmed(between);
            }
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace brisvel::core
