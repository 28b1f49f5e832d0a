/*
 * Maps the enum to its raw text and back; reading compares against what toRaw writes, so the two
 * directions cannot disagree.
 */
#include "core/list/assistantsource.h"

namespace brisvel::core {

std::string_view toRaw(AssistantSource source) {
    return source == AssistantSource::voice ? "voice" : "photo";
}

template <> std::optional<AssistantSource> fromRaw<AssistantSource>(std::string_view raw) {
    for (const AssistantSource source : allAssistantSources) {
        if (toRaw(source) == raw) {
            return source;
        }
    }
    return std::nullopt;
}

} // namespace brisvel::core
