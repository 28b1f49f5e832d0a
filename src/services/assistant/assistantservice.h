#pragma once

#include "core/assistant/reminderextraction.h"
#include "platform/assistant/httptransport.h"

#include <QByteArray>
#include <QPointer>
#include <string>
#include <vector>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

// What the screens ask of the speech and language service. Each call reads the key and the settings
// when it starts; failures are thrown as std::exception whose what() is the Spanish text to show.
// Cancelling `cancellation` (when given) aborts the request.
class AssistantService {
public:
    virtual ~AssistantService() = default;
    // Drafts from dictated or typed text, or from photos (JPEG bytes, in order) with optional
    // instructions.
    virtual QCoro::Task<std::vector<core::ReminderExtraction::Draft>>
    extractReminderDrafts(std::string text, std::vector<QByteArray> photos,
                          QPointer<platform::HttpCancellation> cancellation) = 0;
    // The dictated text with punctuation and spelling fixed.
    virtual QCoro::Task<std::string>
    correctDictatedText(std::string text, QPointer<platform::HttpCancellation> cancellation) = 0;
    // The transcript of a dictation clip.
    virtual QCoro::Task<std::string> transcribe(std::string audio, std::string fileName) = 0;
    // The ids of the active models of the stored key, sorted.
    virtual QCoro::Task<std::vector<std::string>>
    fetchAvailableModels(QPointer<platform::HttpCancellation> cancellation) = 0;
};

} // namespace brisvel::services
