#pragma once

#include "core/foundation/json.h"
#include "core/models/assistantmodelrole.h"

#include <functional>
#include <string>
#include <vector>

namespace brisvel::core {

// The voice and photo assistant's choices: a model per job, dictation correction, the transcription
// language and the model ids the service listed at the last refresh.
struct AssistantSettings {
    // A default-constructed value equals `defaults()`.
    std::string transcriptionModel = "whisper-large-v3-turbo";
    std::string textModel = "openai/gpt-oss-120b";
    std::string visionModel = "qwen/qwen3.8-27b";
    std::string correctionModel = "openai/gpt-oss-120b";
    bool correctsDictation = false;
    std::string transcriptionLanguage = "es"; // empty: the service detects the language
    std::vector<std::string> availableModels;

    // A transcription language offered by the picker.
    struct Language {
        std::string code; // empty for automatic detection
        std::string name;
        bool operator==(const Language&) const = default;
    };
    // Automatic detection, Spanish, English, Portuguese, French: in the picker's order.
    static const std::vector<Language>& languages();

    // The defaults above, built once.
    static const AssistantSettings& defaults();

    // The model field a role reads and writes.
    const std::string& model(AssistantModelRole role) const;
    std::string& model(AssistantModelRole role);

    // The fetched ids offered for a role beyond its recommended ones: ids holding "whisper" (any case)
    // for transcription only; ids holding "tts", "orpheus", "playai" or "guard" for none; the rest for
    // the three chat roles. Recommended ids are left out; sorted by code point, case kept.
    std::vector<std::string> accountModels(AssistantModelRole role) const;

    // All seven keys in field order, always.
    json::OrderedJson toJson() const;
    // Tolerant: fails (json::DecodeError) only when the value is not an object. A model id that is
    // absent, null, not a text or blank keeps its default, others are trimmed; the other keys keep their
    // defaults when absent, null or of the wrong type (one non-text model id voids the whole list).
    static AssistantSettings fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const AssistantSettings&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::AssistantSettings> {
    std::size_t operator()(const brisvel::core::AssistantSettings& settings) const noexcept;
};
