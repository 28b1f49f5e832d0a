#pragma once

#include "core/models/assistantmodelrole.h"
#include "core/models/assistantsettings.h"

#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

// The addresses the assistant settings screen names.
inline constexpr const char* kGroqKeyPrefix = "gsk_";
inline constexpr const char* kGroqKeysPage = "console.groq.com/keys";
inline constexpr const char* kGroqModelsPage = "console.groq.com/docs/models";

// What the model picker of one role shows, from the settings as stored.
struct ModelPickerContent {
    struct Row {
        std::string id;
        bool flagged = false; // "No aparece en tu cuenta"
        bool chosen = false;  // the role's current model: a checkmark
        bool operator==(const Row&) const = default;
    };

    std::vector<Row> recommended; // "Recomendados"
    std::optional<Row> current;   // "Elegido": a current id in neither list
    std::vector<Row> account;     // "En tu cuenta" (absent when empty)
    std::string accountFooter;    // the vision role's only; empty for the others
    std::string customFooter;     // under "Otro modelo"

    static ModelPickerContent make(AssistantModelRole role, const AssistantSettings& settings);
};

// The footer of the "Modelos" section, with the count of fetched ids when there are any.
std::string assistantModelsFooter(const AssistantSettings& settings);

// The settings with the role's model set to `id` trimmed; unchanged when the trimmed id is empty.
AssistantSettings choosingModel(AssistantSettings settings, AssistantModelRole role, const std::string& id);

} // namespace brisvel::core
