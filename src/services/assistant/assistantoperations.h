#pragma once

#include "core/assistant/reminderextraction.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "platform/assistant/httptransport.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brisvel::services {

class GroqClient;
class GroqKeyStore;
class SettingsStore;

// The assistant's four operations: text or photos into reminder drafts, correction of dictated text,
// the list of the key's models, and the preparation of a photo for upload. The key and the assistant
// settings are read at the start of every call; nothing is kept between calls or retried. Failures
// are thrown as GroqClient's are, plus core::GroqAPIError missingKey (before anything is sent) and
// core::ReminderExtraction::ExtractionError.
class AssistantOperations {
public:
    AssistantOperations(GroqKeyStore& keys, SettingsStore& settings, GroqClient& client, const core::Clock& clock,
                        std::function<core::Calendar()> calendar = &core::Calendar::current);

    // Drafts from dictated or typed text, or from photos (JPEG bytes from jpegForUpload, in order)
    // with optional instructions: the vision model with photos, the text model without.
    QCoro::Task<std::vector<core::ReminderExtraction::Draft>>
    extractReminderDrafts(std::string text, std::vector<QByteArray> photos,
                          QPointer<platform::HttpCancellation> cancellation = {});
    // The dictated text with punctuation and spelling fixed by the correction model.
    QCoro::Task<std::string> correctDictatedText(std::string text,
                                                 QPointer<platform::HttpCancellation> cancellation = {});
    // The ids of the active models of the stored key, sorted.
    QCoro::Task<std::vector<std::string>> fetchAvailableModels(QPointer<platform::HttpCancellation> cancellation = {});

private:
    QCoro::Task<std::string> requireKey();

    GroqKeyStore& m_keys;
    SettingsStore& m_settings;
    GroqClient& m_client;
    const core::Clock& m_clock;
    std::function<core::Calendar()> m_calendar;
};

// The photo in `encoded` (any format Qt reads, EXIF orientation applied) scaled so that its longer side
// is at most `maxDimension` pixels, never enlarged, as JPEG at quality 80. Absent when the image cannot
// be read (or would need more than the decoder's memory limit) or cannot be encoded.
std::optional<QByteArray> jpegForUpload(const QByteArray& encoded, double maxDimension);

} // namespace brisvel::services
