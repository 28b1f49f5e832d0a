#pragma once

#include "core/assistant/groqapierror.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brisvel::core {

// The pure half of the speech and language service's client: the records it sends and receives with
// their JSON forms, the multipart body of an upload, and the reading of replies and error replies.
// The requests themselves are sent by the services layer.
struct GroqAPI {
    using APIError = GroqAPIError;

    // The three endpoints, appended to the service's origin.
    static constexpr std::string_view transcriptionPath = "/openai/v1/audio/transcriptions";
    static constexpr std::string_view chatPath = "/openai/v1/chat/completions";
    static constexpr std::string_view modelsPath = "/openai/v1/models";
    // Replies above this size are not read: the client reports them as invalidResponse.
    static constexpr std::size_t maxReplyBytes = std::size_t{16} * 1024 * 1024;

    struct ChatMessage {
        enum class Role { system, user };
        struct Text {
            std::string text;
            bool operator==(const Text&) const = default;
        };
        struct Jpeg {
            std::string bytes; // one JPEG image
            bool operator==(const Jpeg&) const = default;
        };
        using Part = std::variant<Text, Jpeg>;

        Role role = Role::user;
        std::vector<Part> parts;

        // A user message: the text, then one image part per JPEG, in order.
        static ChatMessage userMessage(std::string text, const std::vector<std::string>& jpegs);
        static ChatMessage systemMessage(std::string text);

        // {"role":..., "content":...}: content is one string (the texts joined by a blank line; empty
        // without parts) when every part is text, else an array of text and image_url objects.
        std::string toJson() const;

        bool operator==(const ChatMessage&) const = default;
    };

    struct ChatRequest {
        std::string model;
        std::vector<ChatMessage> messages;
        std::optional<double> temperature;         // key left out when absent
        std::optional<std::string> responseFormat; // {"type": ...}; key left out when absent

        // Compact JSON, keys in field order.
        std::string toJson() const;
    };

    struct TranscriptionResponse {
        std::string text;
    };
    struct ChatResponse {
        struct Choice {
            std::optional<std::string> content;      // message.content
            std::optional<std::string> finishReason; // finish_reason
        };
        std::vector<Choice> choices;
    };
    struct ModelList {
        struct Model {
            std::string id;
            std::optional<bool> active;
        };
        std::vector<Model> data;
    };
    struct ErrorDetail {
        std::optional<std::string> message;
        std::optional<std::string> code;
    };

    // Reply decoders: absent when the body is not JSON or a required key is missing, null or of the
    // wrong type. Keys beyond those read are ignored.
    static std::optional<TranscriptionResponse> decodeTranscription(std::string_view body);
    static std::optional<ChatResponse> decodeChat(std::string_view body);
    static std::optional<ModelList> decodeModelList(std::string_view body);
    static std::optional<ErrorDetail> decodeErrorBody(std::string_view body);

    struct Multipart {
        std::string boundary;
        std::string body;
    };
    // The upload form without its closing line: model, response_format "json", temperature "0", the
    // trimmed language (left out when empty), then the file. The boundary is new on every call.
    static Multipart multipartBody(std::string_view audio, std::string_view fileName, std::string_view model,
                                   std::string_view language);
    // Appends one text field with the boundary.
    static void appendFormField(Multipart& form, std::string_view name, std::string_view value);
    // "--" boundary "--" CR LF.
    static std::string closingLine(std::string_view boundary);
    // The content type for the file name's lower-cased extension; application/octet-stream otherwise.
    static std::string audioContentType(std::string_view fileName);

    // The error for a reply with a status outside 200...299: the detail's trimmed message (absent when
    // blank; past maxMessageCharacters cut there, at a character boundary, and ended with "…") and its
    // code as received; neither when the body is not an error body.
    static APIError httpError(int status, std::string_view body);
    // The most user-perceived characters of the service's message that an error shows.
    static constexpr std::size_t maxMessageCharacters = 500;
    // The first choice's content, untrimmed. Throws truncated when it stopped at "length", emptyResponse
    // when there is no choice or the content is absent or blank.
    static std::string messageText(const ChatResponse& response);
    // Ids of the entries not marked inactive, sorted by code point.
    static std::vector<std::string> activeModelIDs(const ModelList& list);
};

// RFC 4648 base64, standard alphabet, padded, without line breaks.
std::string base64Encoded(std::string_view bytes);

} // namespace brisvel::core
