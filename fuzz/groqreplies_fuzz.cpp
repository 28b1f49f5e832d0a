// Reads arbitrary bytes as each of the service's replies: transcription, chat, model list and error
// body. Nothing may crash or hang; what decodes must keep its promises (the reply text is never blank,
// the model ids come sorted, an error's message is never blank).
#include "core/assistant/groqapi.h"
#include "core/foundation/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace brisvel::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    (void)GroqAPI::decodeTranscription(body);

    if (const auto chat = GroqAPI::decodeChat(body)) {
        try {
            const std::string text = GroqAPI::messageText(*chat);
            if (text::isBlank(text)) {
                std::abort();
            }
        } catch (const GroqAPI::APIError& error) {
            if (error.kind() != GroqAPIError::Kind::emptyResponse &&
                error.kind() != GroqAPIError::Kind::truncated) {
                std::abort();
            }
        }
    }

    if (const auto list = GroqAPI::decodeModelList(body)) {
        const auto ids = GroqAPI::activeModelIDs(*list);
        if (!std::is_sorted(ids.begin(), ids.end()) || ids.size() > list->data.size()) {
            std::abort();
        }
    }

    const int status = size > 0 ? 400 + data[0] % 200 : 500;
    const auto error = GroqAPI::httpError(status, body);
    if (error.kind() != GroqAPIError::Kind::http || error.status() != status ||
        (error.message() && text::isBlank(*error.message())) || std::string_view(error.what()).empty()) {
        std::abort();
    }
    return 0;
}
