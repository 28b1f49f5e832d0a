/*
 * Turns each assistant request into one client call and its reply into drafts, text or model ids.
 * An operation copies the settings it needs, fetches the key, then awaits the client. Nothing is
 * caught here, so errors reach whoever awaits the task. The coroutines use members after
 * suspending, so this object and the ones it refers to must outlive every running call.
 */
#include "services/assistant/assistantoperations.h"

#include "core/assistant/dictationcorrection.h"
#include "core/assistant/extractiondraft.h"
#include "services/assistant/groqclient.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"

namespace brisvel::services {

using core::GroqAPI;
using Error = core::GroqAPIError;

AssistantOperations::AssistantOperations(GroqKeyStore& keys, SettingsStore& settings, GroqClient& client,
                                         const core::CalendarContext& time)
    : m_keys(keys), m_settings(settings), m_client(client), m_time(time) {}

// Turns an absent key into a missingKey error, so the operations can use the result without
// checking it, and nothing is sent without a key.
QCoro::Task<std::string> AssistantOperations::requireKey() {
    std::optional<std::string> key = co_await m_keys.readKey();
    if (!key) {
        throw Error(Error::Kind::missingKey);
    }
    // The value inside the optional is not moved implicitly; without the move the key would be
    // copied.
    co_return std::move(*key);
}

QCoro::Task<std::vector<core::ReminderExtraction::Draft>>
AssistantOperations::extractReminderDrafts(std::string text, std::vector<QByteArray> photos,
                                           QPointer<platform::HttpCancellation> cancellation) {
    // A copy made before the first suspension: settings changed while the key or the reply is
    // awaited do not affect this call.
    const core::AssistantSettings settings = m_settings.stored().assistant;
    const bool hasPhotos = !photos.empty();
    const std::string model = hasPhotos ? settings.visionModel : settings.textModel;
    std::vector<GroqAPI::ChatMessage> messages;
    {
        // The block ends the life of the calendar and of the local photo copies before the first
        // await; otherwise they would stay in the coroutine's frame for the whole request.
        const core::Calendar calendar = m_time.calendar();
        messages.push_back(GroqAPI::ChatMessage::systemMessage(
            core::ReminderExtraction::systemPrompt(m_time.now(), calendar, hasPhotos)));
        std::vector<std::string> jpegs;
        jpegs.reserve(photos.size());
        for (const QByteArray& photo : photos) {
            jpegs.push_back(photo.toStdString());
        }
        messages.push_back(
            GroqAPI::ChatMessage::userMessage(core::ReminderExtraction::userPrompt(text, hasPhotos), jpegs));
    }
    std::string key = co_await requireKey();
    // Asks for a JSON object, which the parser then reads; the correction call below passes no
    // format because it wants plain text.
    const std::string reply = co_await m_client.chat(model, std::move(messages), std::string("json_object"),
                                                     std::move(key), cancellation);
    // The moment the reply arrived, in the calendar of that moment.
    co_return core::ReminderExtraction::parse(reply, m_time.now(), m_time.calendar());
}

QCoro::Task<std::string>
AssistantOperations::correctDictatedText(std::string text,
                                         QPointer<platform::HttpCancellation> cancellation) {
    const std::string model = m_settings.stored().assistant.correctionModel;
    std::string key = co_await requireKey();
    std::vector<GroqAPI::ChatMessage> messages{
        GroqAPI::ChatMessage::systemMessage(std::string(core::dictationCorrectionPrompt)),
        GroqAPI::ChatMessage::userMessage(std::move(text), {})};
    const std::string reply =
        co_await m_client.chat(model, std::move(messages), std::nullopt, std::move(key), cancellation);
    // When cleaning leaves no value, the caller gets an emptyResponse error instead of an empty
    // string that could pass for a correction.
    std::optional<std::string> cleaned = core::cleanCorrectedText(reply);
    if (!cleaned) {
        throw Error(Error::Kind::emptyResponse);
    }
    co_return std::move(*cleaned);
}

// Needs no settings, only the key; the client's list is passed on unchanged, so its order is the
// client's.
QCoro::Task<std::vector<std::string>>
AssistantOperations::fetchAvailableModels(QPointer<platform::HttpCancellation> cancellation) {
    std::string key = co_await requireKey();
    co_return co_await m_client.listModels(std::move(key), cancellation);
}

QCoro::Task<std::string> AssistantOperations::transcribe(std::string audio, std::string fileName) {
    // Model and language come from one copy, so they belong together even if the settings change
    // during the key read.
    const core::AssistantSettings settings = m_settings.stored().assistant;
    std::string key = co_await requireKey();
    co_return co_await m_client.transcribe(std::move(audio), std::move(fileName), settings.transcriptionModel,
                                           settings.transcriptionLanguage, std::move(key));
}

} // namespace brisvel::services
