/*
 * Builds the client's error values and chooses the Spanish sentence for each. Both construction
 * paths, the public one by kind and the http factory, end in the private constructor, which stores
 * the fields and computes the sentence once. what() then hands out that stored text, so showing an
 * error builds nothing new. Equality compares the fields and leaves the sentence out, since it is
 * derived from them.
 */
#include "core/assistant/groqapierror.h"

#include <utility>

namespace brisvel::core {

GroqAPIError::GroqAPIError(Kind kind) : GroqAPIError(kind, 0, std::nullopt, std::nullopt) {}

GroqAPIError::GroqAPIError(Kind kind, int status, std::optional<std::string> message,
                           std::optional<std::string> code)
    : m_kind(kind), m_status(status), m_message(std::move(message)), m_code(std::move(code)) {
    // Must run after the members are set, because errorDescription() reads them. what() returns a
    // pointer into m_description, so the text has to live as long as the error does.
    m_description = errorDescription();
}

GroqAPIError GroqAPIError::http(int status, std::optional<std::string> message,
                                std::optional<std::string> code) {
    return GroqAPIError(Kind::http, status, std::move(message), std::move(code));
}

std::string GroqAPIError::errorDescription() const {
    switch (m_kind) {
    case Kind::missingKey:
        return "Falta la clave de API de Groq. Agrégala en Configuración → Asistente.";
    case Kind::emptyResponse:
        return "Groq no devolvió ningún texto. Intenta de nuevo.";
    case Kind::truncated:
        return "La respuesta de Groq se cortó antes de terminar. Intenta con una nota más corta.";
    case Kind::invalidResponse:
        return "Groq devolvió una respuesta que no se pudo leer.";
    case Kind::http:
        break;
    }
    const std::string suffix = m_message ? "\n\n" + *m_message : std::string();
    // The codes are tested before the statuses: a 404 with "model_not_found" gets the advice to
    // choose another model, not the general text with "(404)". An absent code equals neither
    // string.
    if (m_code == "model_not_found" || m_code == "model_decommissioned") {
        return "El modelo no existe o ya no está disponible en tu cuenta. Elige otro en Configuración → "
               "Asistente." +
               suffix;
    }
    if (m_code == "json_validate_failed") {
        return "El modelo no devolvió recordatorios en el formato esperado. Intenta de nuevo o elige otro "
               "modelo." +
               suffix;
    }
    if (m_status == 429) {
        return "Se alcanzó el límite de uso de Groq. Espera un momento e intenta de nuevo." + suffix;
    }
    if (m_status == 413) {
        return "El audio o las fotos son demasiado grandes para Groq." + suffix;
    }
    if (m_status == 401) {
        return "Groq rechazó la clave de API. Revísala en Configuración → Asistente.";
    }
    if (m_status < 500) {
        return "Groq respondió con un error (" + std::to_string(m_status) + ")." + suffix;
    }
    return "Groq no está disponible ahora (error " + std::to_string(m_status) +
           "). Intenta de nuevo en un momento.";
}

bool GroqAPIError::operator==(const GroqAPIError& other) const {
    if (m_kind != other.m_kind) {
        return false;
    }
    // The other kinds are built with status 0 and no message or code, so the kind alone decides.
    return m_kind != Kind::http ||
           (m_status == other.m_status && m_message == other.m_message && m_code == other.m_code);
}

} // namespace brisvel::core
