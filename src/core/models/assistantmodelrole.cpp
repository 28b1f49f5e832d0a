/*
 * Maps each assistant job to its stored text, its Spanish title and its recommended model ids.
 * fromRaw walks allAssistantModelRoles and compares with toRaw, so a new role needs both a switch
 * case and an entry in that array.
 */
#include "core/models/assistantmodelrole.h"

namespace brisvel::core {

std::string_view toRaw(AssistantModelRole role) {
    switch (role) {
    case AssistantModelRole::transcription:
        return "transcription";
    case AssistantModelRole::text:
        return "text";
    case AssistantModelRole::vision:
        return "vision";
    case AssistantModelRole::correction:
        return "correction";
    }
    return "transcription";
}

template <> std::optional<AssistantModelRole> fromRaw<AssistantModelRole>(std::string_view raw) {
    for (const auto role : allAssistantModelRoles) {
        if (toRaw(role) == raw) {
            return role;
        }
    }
    return std::nullopt;
}

std::string_view title(AssistantModelRole role) {
    switch (role) {
    case AssistantModelRole::transcription:
        return "Voz a texto";
    case AssistantModelRole::text:
        return "Texto a recordatorios";
    case AssistantModelRole::vision:
        return "Fotos a recordatorios";
    case AssistantModelRole::correction:
        return "Corregir dictado";
    }
    return {};
}

// The lists are local statics, so the returned reference stays valid after the call and callers
// need no copy.
const std::vector<std::string>& recommendedModels(AssistantModelRole role) {
    static const std::vector<std::string> transcription{"whisper-large-v3-turbo", "whisper-large-v3"};
    static const std::vector<std::string> chat{"openai/gpt-oss-120b", "openai/gpt-oss-20b",
                                               "qwen/qwen3.8-27b"};
    static const std::vector<std::string> vision{"qwen/qwen3.8-27b"};
    switch (role) {
    case AssistantModelRole::transcription:
        return transcription;
    case AssistantModelRole::vision:
        return vision;
    // Text and correction share one list, and the vision id appears in it too, so the same model
    // can be recommended for three roles.
    case AssistantModelRole::text:
    case AssistantModelRole::correction:
        return chat;
    }
    return chat;
}

} // namespace brisvel::core
