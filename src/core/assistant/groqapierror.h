#pragma once

#include <exception>
#include <optional>
#include <string>

namespace brisvel::core {

// A failure of the speech and language service's client or of an assistant operation. `what()` is the
// Spanish text the screens show unchanged.
class GroqAPIError : public std::exception {
public:
    enum class Kind {
        http,            // the service answered with a status outside 200...299
        missingKey,      // no API key is stored (raised by the operations, never by the requests)
        emptyResponse,   // a chat reply holds no text, or a corrected text is empty
        truncated,       // a chat reply stopped at its length limit
        invalidResponse, // the reply is not HTTP, is too large, or its body does not decode
    };

    explicit GroqAPIError(Kind kind);
    static GroqAPIError http(int status, std::optional<std::string> message, std::optional<std::string> code);

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    const std::optional<std::string>& message() const { return m_message; }
    const std::optional<std::string>& code() const { return m_code; }

    // The text shown to the user, by the first matching rule: the four fixed cases; the model and
    // JSON-validation codes; statuses 429, 413, 401; any other status below 500; 500 and above. The
    // service's message follows a blank line where the rule carries it.
    std::string errorDescription() const;
    const char* what() const noexcept override { return m_description.c_str(); }

    // Same case and, for http, the same status, message and code.
    bool operator==(const GroqAPIError& other) const;

private:
    GroqAPIError(Kind kind, int status, std::optional<std::string> message, std::optional<std::string> code);

    Kind m_kind;
    int m_status = 0;
    std::optional<std::string> m_message;
    std::optional<std::string> m_code;
    std::string m_description;
};

} // namespace brisvel::core
