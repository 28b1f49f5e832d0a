/*
 * Builds the request bodies for the Groq API and decodes its replies. Chat requests are JSON text
 * appended piece by piece, with one shared writer for the messages; audio goes into a multipart
 * form whose closing line comes from a separate call. The decoders return nullopt when the body
 * does not parse or a member they read has the wrong type, so no half-read reply comes out.
 * messageText and activeModelIDs work on decoded values, while httpError decodes the error body
 * itself.
 */
#include "core/assistant/groqapi.h"

#include "core/foundation/json.h"
#include "core/foundation/text.h"
#include "core/foundation/uuid.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {

using json::Json;

// A member that may be absent or null, else must be a string; nullopt inside means "absent".
// Returns false when the member is of another type.
bool readOptionalString(const Json& object, const char* key, std::optional<std::string>& out) {
    // On a value that is not an object, find gives end(), which would read as absent; callers
    // check for an object first.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Null stands for a value that is no object, a missing key or a member of another type. The
// pointer leads into `object`, so it is valid only while the parsed value lives.
const Json* requiredMember(const Json& object, const char* key, Json::value_t type) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    if (it == object.end() || it->type() != type) {
        return nullptr;
    }
    return &*it;
}

// Goes through unsigned char because plain char may be signed: byte 0xFF would widen with all its
// upper bits set and overwrite its neighbours in the OR.
unsigned byteAt(std::string_view bytes, std::size_t index) {
    return static_cast<unsigned char>(bytes[index]);
}

} // namespace

// Packs three bytes into 24 bits and reads them back as four 6-bit indexes into the alphabet. The
// reserved length is exact: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Empty input gives an
// empty string.
std::string base64Encoded(std::string_view bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned v = (byteAt(bytes, i) << 16) | (byteAt(bytes, i + 1) << 8) | byteAt(bytes, i + 2);
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(alphabet[(v >> 6) & 63]);
        out.push_back(alphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // With one or two bytes left, the missing bits are zero and '=' fills the group to four
        // characters. "M" (0x4D) gives indexes 19 and 16, hence "TQ=="; "Ma" gives "TWE=".
        unsigned v = byteAt(bytes, i) << 16;
        if (rest == 2) {
            v |= byteAt(bytes, i + 1) << 8;
        }
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// The text part comes first, even when it is empty, then one image part per JPEG in the given
// order. Without images the message is all text, so appendMessage writes its content as a plain
// string.
GroqAPI::ChatMessage GroqAPI::ChatMessage::userMessage(std::string text,
                                                       const std::vector<std::string>& jpegs) {
    ChatMessage message;
    message.role = Role::user;
    message.parts.emplace_back(Text{std::move(text)});
    for (const std::string& jpeg : jpegs) {
        message.parts.emplace_back(Jpeg{jpeg});
    }
    return message;
}

GroqAPI::ChatMessage GroqAPI::ChatMessage::systemMessage(std::string text) {
    ChatMessage message;
    message.role = Role::system;
    message.parts.emplace_back(Text{std::move(text)});
    return message;
}

namespace {

// Writes the content as one string when all parts are text, with a blank line between them, and
// otherwise as an array of typed parts. A message without parts counts as all text, because all_of
// holds for an empty range, and gets an empty string.
void appendMessage(std::string& out, const GroqAPI::ChatMessage& message) {
    using Message = GroqAPI::ChatMessage;
    out += R"({"role":)";
    json::appendString(out, message.role == Message::Role::system ? "system" : "user");
    out += R"(,"content":)";
    const bool allText =
        std::all_of(message.parts.begin(), message.parts.end(),
                    [](const Message::Part& part) { return std::holds_alternative<Message::Text>(part); });
    if (allText) {
        std::string joined;
        for (std::size_t i = 0; i < message.parts.size(); ++i) {
            if (i > 0) {
                joined += "\n\n";
            }
            joined += std::get<Message::Text>(message.parts[i]).text;
        }
        json::appendString(out, joined);
    } else {
        out.push_back('[');
        for (std::size_t i = 0; i < message.parts.size(); ++i) {
            if (i > 0) {
                out.push_back(',');
            }
            if (const auto* text = std::get_if<Message::Text>(&message.parts[i])) {
                out += R"({"type":"text","text":)";
                json::appendString(out, text->text);
                out.push_back('}');
            } else {
                const auto& jpeg = std::get<Message::Jpeg>(message.parts[i]);
                out += R"({"type":"image_url","image_url":{"url":)";
                // The image travels inside the JSON as a data URL, which base64 makes about a
                // third larger than the raw bytes.
                json::appendString(out, "data:image/jpeg;base64," + base64Encoded(jpeg.bytes));
                out += "}}";
            }
        }
        out.push_back(']');
    }
    out.push_back('}');
}

} // namespace

std::string GroqAPI::ChatMessage::toJson() const {
    std::string out;
    appendMessage(out, *this);
    return out;
}

// Members come out in a fixed order; an unset temperature or response format is left out
// altogether, not written as null.
std::string GroqAPI::ChatRequest::toJson() const {
    std::string out = R"({"model":)";
    json::appendString(out, model);
    out += R"(,"messages":[)";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        appendMessage(out, messages[i]);
    }
    out.push_back(']');
    if (temperature) {
        out += R"(,"temperature":)";
        json::appendDouble(out, *temperature);
    }
    if (responseFormat) {
        out += R"(,"response_format":{"type":)";
        json::appendString(out, *responseFormat);
        out.push_back('}');
    }
    out.push_back('}');
    return out;
}

std::optional<GroqAPI::TranscriptionResponse> GroqAPI::decodeTranscription(std::string_view body) {
    const auto value = json::parse(body);
    if (!value) {
        return std::nullopt;
    }
    const Json* text = requiredMember(*value, "text", Json::value_t::string);
    if (!text) {
        return std::nullopt;
    }
    return TranscriptionResponse{text->get<std::string>()};
}

// One malformed choice rejects the whole reply. An empty array still decodes, and messageText then
// reports it as an empty response.
std::optional<GroqAPI::ChatResponse> GroqAPI::decodeChat(std::string_view body) {
    const auto value = json::parse(body);
    if (!value) {
        return std::nullopt;
    }
    const Json* choices = requiredMember(*value, "choices", Json::value_t::array);
    if (!choices) {
        return std::nullopt;
    }
    ChatResponse response;
    for (const Json& element : *choices) {
        const Json* message = requiredMember(element, "message", Json::value_t::object);
        ChatResponse::Choice choice;
        // The order matters: a non-null message proves that the element is an object, and the ||
        // stops before a null message is dereferenced.
        if (!message || !readOptionalString(element, "finish_reason", choice.finishReason) ||
            !readOptionalString(*message, "content", choice.content)) {
            return std::nullopt;
        }
        response.choices.push_back(std::move(choice));
    }
    return response;
}

std::optional<GroqAPI::ModelList> GroqAPI::decodeModelList(std::string_view body) {
    const auto value = json::parse(body);
    if (!value) {
        return std::nullopt;
    }
    const Json* data = requiredMember(*value, "data", Json::value_t::array);
    if (!data) {
        return std::nullopt;
    }
    ModelList list;
    for (const Json& element : *data) {
        const Json* id = requiredMember(element, "id", Json::value_t::string);
        if (!id) {
            return std::nullopt;
        }
        ModelList::Model model{id->get<std::string>(), std::nullopt};
        // Missing or null leaves the flag unset, which activeModelIDs treats as active; any other
        // type that is not a boolean rejects the whole list.
        const auto active = element.find("active");
        if (active != element.end() && !active->is_null()) {
            if (!active->is_boolean()) {
                return std::nullopt;
            }
            model.active = active->get<bool>();
        }
        list.data.push_back(std::move(model));
    }
    return list;
}

// Needs an "error" object, though its message and code may both be absent. If either has another
// type, such as a numeric code, the decode fails and httpError keeps only the status.
std::optional<GroqAPI::ErrorDetail> GroqAPI::decodeErrorBody(std::string_view body) {
    const auto value = json::parse(body);
    if (!value) {
        return std::nullopt;
    }
    const Json* error = requiredMember(*value, "error", Json::value_t::object);
    ErrorDetail detail;
    if (!error || !readOptionalString(*error, "message", detail.message) ||
        !readOptionalString(*error, "code", detail.code)) {
        return std::nullopt;
    }
    return detail;
}

// The CRLF pairs are part of the multipart format: the empty line ends the headers, and the last
// pair separates the value from the next boundary.
void GroqAPI::appendFormField(Multipart& form, std::string_view name, std::string_view value) {
    form.body += "--";
    form.body += form.boundary;
    form.body += "\r\nContent-Disposition: form-data; name=\"";
    form.body += name;
    form.body += "\"\r\n\r\n";
    form.body += value;
    form.body += "\r\n";
}

// Puts the text fields first and the audio last. The body stops after the audio's line break; the
// final boundary is not in it and comes from closingLine with the same boundary.
GroqAPI::Multipart GroqAPI::multipartBody(std::string_view audio, std::string_view fileName,
                                          std::string_view model, std::string_view language) {
    Multipart form;
    // The audio is written as raw bytes, so the boundary must not occur in them; a random UUID
    // makes that practically impossible.
    form.boundary = "BrisvelBoundary-" + Uuid::random().toString();
    form.body.reserve(audio.size() + 1024);
    appendFormField(form, "model", model);
    appendFormField(form, "response_format", "json");
    appendFormField(form, "temperature", "0");
    const std::string code = text::trimmed(language);
    // A blank language leaves the field out instead of sending it empty.
    if (!code.empty()) {
        appendFormField(form, "language", code);
    }
    form.body += "--";
    form.body += form.boundary;
    form.body += "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"";
    form.body += fileName;
    form.body += "\"\r\nContent-Type: ";
    form.body += audioContentType(fileName);
    form.body += "\r\n\r\n";
    form.body += audio;
    form.body += "\r\n";
    return form;
}

std::string GroqAPI::closingLine(std::string_view boundary) {
    return "--" + std::string(boundary) + "--\r\n";
}

// Chooses the type by extension alone, ignoring case: "nota.v2.M4A" gives "audio/mp4". A name such
// as ".wav", or one ending in a dot, gets the generic type.
std::string GroqAPI::audioContentType(std::string_view fileName) {
    // A path's extension: the text after the last dot of the last path component, when that dot is not
    // the component's first character.
    const std::size_t slash = fileName.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    const std::size_t dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return "application/octet-stream";
    }
    const std::string extension = text::lowercased(last.substr(dot + 1));
    if (extension == "m4a" || extension == "mp4") {
        return "audio/mp4";
    }
    if (extension == "mp3" || extension == "mpeg" || extension == "mpga") {
        return "audio/mpeg";
    }
    if (extension == "wav" || extension == "ogg" || extension == "webm" || extension == "flac") {
        return "audio/" + extension;
    }
    return "application/octet-stream";
}

namespace {
// The message as an error shows it: a service may send megabytes of it, which no one reads and a
// word-wrapped label takes long to lay out.
std::string shownMessage(std::string message) {
    std::size_t characters = 0;
    std::size_t end = 0;
    bool longer = false;
    text::forEachGrapheme(message, [&](std::string_view cluster) {
        // Reached only when a further character follows the limit, so a message of exactly
        // maxMessageCharacters stays whole and gets no ellipsis.
        if (characters == GroqAPI::maxMessageCharacters) {
            longer = true;
            return false;
        }
        ++characters;
        // The byte offset just past the last character kept, so the resize below never cuts
        // through a multi-byte character.
        end = static_cast<std::size_t>(cluster.data() + cluster.size() - message.data());
        return true;
    });
    if (!longer) {
        return message;
    }
    message.resize(end);
    // Trimmed again because the cut may fall right after a space, which would otherwise stand
    // before the ellipsis.
    return text::trimmed(message) + "…";
}
} // namespace

// A body that cannot be decoded still gives an error with the status. A blank message counts as
// absent, and the code is passed on unchanged.
GroqAPI::APIError GroqAPI::httpError(int status, std::string_view body) {
    const auto detail = decodeErrorBody(body);
    if (!detail) {
        return APIError::http(status, std::nullopt, std::nullopt);
    }
    std::optional<std::string> message;
    if (detail->message) {
        std::string trimmed = text::trimmed(*detail->message);
        if (!trimmed.empty()) {
            message = shownMessage(std::move(trimmed));
        }
    }
    return APIError::http(status, std::move(message), detail->code);
}

// Reads only the first choice and throws instead of returning blank text; the returned content is
// not trimmed.
std::string GroqAPI::messageText(const ChatResponse& response) {
    if (response.choices.empty()) {
        throw APIError(APIError::Kind::emptyResponse);
    }
    const ChatResponse::Choice& first = response.choices.front();
    // Tested before the content, so a reply cut off at the length limit is reported as truncated
    // even when it holds text or is blank.
    if (first.finishReason == "length") {
        throw APIError(APIError::Kind::truncated);
    }
    if (!first.content || text::isBlank(*first.content)) {
        throw APIError(APIError::Kind::emptyResponse);
    }
    return *first.content;
}

std::vector<std::string> GroqAPI::activeModelIDs(const ModelList& list) {
    std::vector<std::string> ids;
    for (const ModelList::Model& model : list.data) {
        // Compares an optional with false: an unset flag differs from false, so only models
        // explicitly marked inactive are dropped.
        if (model.active != false) {
            ids.push_back(model.id);
        }
    }
    // UTF-8 byte order is code-point order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace brisvel::core
