/*
 * Turns the stored assistant settings into what the model picker shows, and applies a choice back
 * to them. A role's current model is marked in the recommended or account rows, or gets a row of
 * its own when neither holds it. The functions keep no state: content is built afresh from the
 * settings passed in, and a choice comes back as a new settings value that the caller has to
 * store.
 */
#include "core/assistant/modelpickercontent.h"

#include "core/foundation/text.h"

#include <algorithm>

namespace brisvel::core {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

ModelPickerContent ModelPickerContent::make(AssistantModelRole role, const AssistantSettings& settings) {
    ModelPickerContent content;
    const std::string& current = settings.model(role);
    const std::vector<std::string>& available = settings.availableModels;
    // Rows of the recommended and chosen sections are flagged when the account's list is known and
    // lacks them; the account's own rows never are.
    const auto flagged = [&](const std::string& id) {
        // An empty list means the account's models are not known, so nothing is flagged then;
        // otherwise the fallback would mark each recommended row.
        return !available.empty() && !contains(available, id);
    };
    const std::vector<std::string>& recommended = recommendedModels(role);
    for (const std::string& id : recommended) {
        content.recommended.push_back({id, flagged(id), id == current});
    }
    const std::vector<std::string> account = settings.accountModels(role);
    for (const std::string& id : account) {
        content.account.push_back({id, false, id == current});
    }
    // Without this row an id typed by hand, or one gone from the account's list, would leave the
    // picker with no checkmark.
    if (!contains(recommended, current) && !contains(account, current)) {
        content.current = Row{current, flagged(current), true};
    }
    if (role == AssistantModelRole::vision) {
        content.accountFooter =
            "Groq no indica cuáles aceptan imágenes; si eliges uno que no, fallará al procesar fotos.";
    }
    content.customFooter = std::string("Copia el id de ") + kGroqModelsPage + ", p. ej. «" +
                           AssistantSettings::defaults().model(role) + "».";
    return content;
}

std::string assistantModelsFooter(const AssistantSettings& settings) {
    std::string footer = "Groq cambia sus modelos seguido: actualiza la lista para elegir entre los de tu "
                         "cuenta. El de fotos tiene que aceptar imágenes.";
    if (!settings.availableModels.empty()) {
        footer += " Tu cuenta tiene " + std::to_string(settings.availableModels.size()) + " modelos.";
    }
    return footer;
}

AssistantSettings choosingModel(AssistantSettings settings, AssistantModelRole role, const std::string& id) {
    std::string trimmedId = text::trimmed(id);
    if (!trimmedId.empty()) {
        // `settings` is a by-value copy, so the caller's own settings stay as they were.
        settings.model(role) = std::move(trimmedId);
    }
    return settings;
}

} // namespace brisvel::core
