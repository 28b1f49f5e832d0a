#pragma once

#include "core/assistant/reminderextraction.h"
#include "core/foundation/calendarcontext.h"
#include "platform/assistant/httptransport.h"
#include "services/assistant/assistantservice.h"

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

namespace brisvel::services {

class GroqClient;
class GroqKeyStore;
class SettingsStore;

// The assistant's network operations: text or photos into reminder drafts, correction of dictated
// text, and the list of the key's models (photos are prepared by ui::jpegForUpload). The key and the
// assistant settings are read at the start of every call; nothing is kept between calls or retried. Failures
// are thrown as GroqClient's are, plus core::GroqAPIError missingKey (before anything is sent) and
// core::ReminderExtraction::ExtractionError.
class AssistantOperations final : public AssistantService {
public:
    // `time`: the "now" and the calendar the drafts' dates are read in, asked at each call.
    AssistantOperations(GroqKeyStore& keys, SettingsStore& settings, GroqClient& client,
                        const core::CalendarContext& time);

    // Drafts from dictated or typed text, or from photos (JPEG bytes from jpegForUpload, in order)
    // with optional instructions: the vision model with photos, the text model without.
    QCoro::Task<std::vector<core::ReminderExtraction::Draft>>
    extractReminderDrafts(std::string text, std::vector<QByteArray> photos,
                          QPointer<platform::HttpCancellation> cancellation) override;
    // The dictated text with punctuation and spelling fixed by the correction model.
    QCoro::Task<std::string> correctDictatedText(std::string text,
                                                 QPointer<platform::HttpCancellation> cancellation) override;
    // The transcript of a dictation clip, with the transcription model and language of the settings.
    QCoro::Task<std::string> transcribe(std::string audio, std::string fileName) override;
    // The ids of the active models of the stored key, sorted.
    QCoro::Task<std::vector<std::string>>
    fetchAvailableModels(QPointer<platform::HttpCancellation> cancellation) override;

private:
    QCoro::Task<std::string> requireKey();

    GroqKeyStore& m_keys;
    SettingsStore& m_settings;
    GroqClient& m_client;
    // "Now" and the user's calendar, which the prompt states and the reply's dates are read in.
    const core::CalendarContext& m_time;
};

} // namespace brisvel::services
