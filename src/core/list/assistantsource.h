#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace brisvel::core {

// The capture screen the list opens for the assistant: by voice or from photos. Identified by its raw
// value, "voice" or "photo".
enum class AssistantSource { voice, photo };

inline constexpr std::array<AssistantSource, 2> allAssistantSources{AssistantSource::voice,
                                                                    AssistantSource::photo};

std::string_view toRaw(AssistantSource source);
template <class E> std::optional<E> fromRaw(std::string_view raw);
// Exactly "voice" or "photo"; any other text (other letter case, empty) gives nothing.
template <> std::optional<AssistantSource> fromRaw<AssistantSource>(std::string_view raw);

} // namespace brisvel::core
