/*
 * Holds the assistant's model choices, reads and writes them as JSON, and works out which of the
 * account's models to offer for a role. Reading copies the defaults and replaces a field only when
 * its value has the right type, checked directly instead of by catching exceptions. The list in
 * availableModels is kept as it came; accountModels filters it anew on each call against
 * recommendedModels.
 */
#include "core/models/assistantsettings.h"

#include "core/foundation/hash.h"
#include "core/foundation/text.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace brisvel::core {

const std::vector<AssistantSettings::Language>& AssistantSettings::languages() {
    static const std::vector<Language> list{{"", "Detectar automáticamente"},
                                            {"es", "Español"},
                                            {"en", "Inglés"},
                                            {"pt", "Portugués"},
                                            {"fr", "Francés"}};
    return list;
}

const AssistantSettings& AssistantSettings::defaults() {
    static const AssistantSettings settings;
    return settings;
}

const std::string& AssistantSettings::model(AssistantModelRole role) const {
    switch (role) {
    case AssistantModelRole::transcription:
        return transcriptionModel;
    case AssistantModelRole::text:
        return textModel;
    case AssistantModelRole::vision:
        return visionModel;
    case AssistantModelRole::correction:
        return correctionModel;
    }
    return transcriptionModel;
}

std::string& AssistantSettings::model(AssistantModelRole role) {
    // The cast is valid because this overload runs only on a non-const object; it reuses the const
    // switch, so the mapping from role to field is written once.
    return const_cast<std::string&>(static_cast<const AssistantSettings&>(*this).model(role));
}

std::vector<std::string> AssistantSettings::accountModels(AssistantModelRole role) const {
    const auto& recommended = recommendedModels(role);
    const bool transcription = role == AssistantModelRole::transcription;
    std::vector<std::string> offered;
    for (const auto& id : availableModels) {
        // Lowercase serves the word tests only; the id keeps its own case in the result and in the
        // comparison with the recommended ids.
        const std::string lower = text::lowercased(id);
        const auto holds = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
        bool candidate = false;
        // The order decides ids that hold several words: whisper is tested first, so "whisper-tts"
        // goes to transcription although it also holds "tts".
        if (holds("whisper")) {
            candidate = transcription;
        } else if (holds("tts") || holds("orpheus") || holds("playai") || holds("guard")) {
            candidate = false;
        } else {
            candidate = !transcription;
        }
        // Recommended means for this role: "openai/gpt-oss-20b" is left out for text but offered
        // for vision, whose list does not hold it.
        if (candidate && std::find(recommended.begin(), recommended.end(), id) == recommended.end()) {
            offered.push_back(id);
        }
    }
    // Byte order of UTF-8 is code-point order.
    std::sort(offered.begin(), offered.end());
    return offered;
}

json::OrderedJson AssistantSettings::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["transcriptionModel"] = transcriptionModel;
    out["textModel"] = textModel;
    out["visionModel"] = visionModel;
    out["correctionModel"] = correctionModel;
    out["correctsDictation"] = correctsDictation;
    out["transcriptionLanguage"] = transcriptionLanguage;
    out["availableModels"] = availableModels;
    return out;
}

namespace {

// Treats null like a missing key, so callers test one pointer for both.
const json::Json* member(const json::ObjectReader& reader, std::string_view key) {
    const json::Json* value = reader.find(key);
    return value != nullptr && !value->is_null() ? value : nullptr;
}

void readModelID(const json::ObjectReader& reader, std::string_view key, std::string& field) {
    const json::Json* value = member(reader, key);
    if (value == nullptr || !value->is_string()) {
        return;
    }
    // Trimming comes before the emptiness test, so a text of spaces keeps the default and "
    // whisper-large-v3 " is stored without its spaces.
    std::string id = text::trimmed(value->get_ref<const std::string&>());
    if (!id.empty()) {
        field = std::move(id);
    }
}

} // namespace

AssistantSettings AssistantSettings::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    AssistantSettings settings = defaults();
    readModelID(reader, "transcriptionModel", settings.transcriptionModel);
    readModelID(reader, "textModel", settings.textModel);
    readModelID(reader, "visionModel", settings.visionModel);
    readModelID(reader, "correctionModel", settings.correctionModel);
    if (const json::Json* flag = member(reader, "correctsDictation"); flag != nullptr && flag->is_boolean()) {
        settings.correctsDictation = flag->get<bool>();
    }
    if (const json::Json* language = member(reader, "transcriptionLanguage");
        language != nullptr && language->is_string()) {
        settings.transcriptionLanguage = language->get<std::string>();
    }
    // The whole array is checked before the clear, so a list with one non-text entry leaves the
    // field alone. An empty array passes all_of and gives an empty list.
    if (const json::Json* models = member(reader, "availableModels");
        models != nullptr && models->is_array() &&
        std::all_of(models->begin(), models->end(), [](const json::Json& id) { return id.is_string(); })) {
        settings.availableModels.clear();
        for (const auto& id : *models) {
            settings.availableModels.push_back(id.get<std::string>());
        }
    }
    return settings;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::AssistantSettings>::operator()(
    const brisvel::core::AssistantSettings& settings) const noexcept {
    using brisvel::core::hashCombine;
    const std::hash<std::string> text;
    std::size_t seed = text(settings.transcriptionModel);
    hashCombine(seed, text(settings.textModel));
    hashCombine(seed, text(settings.visionModel));
    hashCombine(seed, text(settings.correctionModel));
    hashCombine(seed, std::hash<bool>{}(settings.correctsDictation));
    hashCombine(seed, text(settings.transcriptionLanguage));
    // The number of ids is mixed in ahead of the ids themselves, so the list's length counts as
    // well as its contents, in line with operator==.
    hashCombine(seed, settings.availableModels.size());
    for (const auto& id : settings.availableModels) {
        hashCombine(seed, text(id));
    }
    return seed;
}
