#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// The four jobs a model of the speech and language service is chosen for.
enum class AssistantModelRole { transcription, text, vision, correction };

inline constexpr std::array<AssistantModelRole, 4> allAssistantModelRoles{
    AssistantModelRole::transcription, AssistantModelRole::text, AssistantModelRole::vision,
    AssistantModelRole::correction};

std::string_view toRaw(AssistantModelRole role);
template <class E> std::optional<E> fromRaw(std::string_view raw);
template <> std::optional<AssistantModelRole> fromRaw<AssistantModelRole>(std::string_view raw);

// "Voz a texto", "Texto a recordatorios", "Fotos a recordatorios", "Corregir dictado".
std::string_view title(AssistantModelRole role);
// The model ids recommended for the role, in the order the picker shows them.
const std::vector<std::string>& recommendedModels(AssistantModelRole role);

} // namespace brisvel::core
