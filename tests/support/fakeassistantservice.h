#pragma once

// Header only: the support library does not link the services.

#include "core/assistant/extractiondraft.h"
#include "services/assistant/assistantservice.h"

#include <functional>
#include <stdexcept>

namespace brisvel::testing {

// The speech and language service of a screen test: each operation is the function the test sets; an
// operation left unset fails as the service does without an answer.
class FakeAssistantService final : public services::AssistantService {
public:
    using Drafts = std::vector<core::ReminderExtraction::Draft>;

    std::function<QCoro::Task<Drafts>(std::string, std::vector<QByteArray>,
                                      QPointer<platform::HttpCancellation>)>
        extract;
    std::function<QCoro::Task<std::string>(std::string)> correct;
    std::function<QCoro::Task<std::string>(std::string, std::string)> transcriber;
    std::function<QCoro::Task<std::vector<std::string>>()> models;

    QCoro::Task<Drafts> extractReminderDrafts(std::string text, std::vector<QByteArray> photos,
                                              QPointer<platform::HttpCancellation> cancellation) override {
        if (!extract) {
            throw std::runtime_error("Sin respuesta del servicio.");
        }
        co_return co_await extract(std::move(text), std::move(photos), std::move(cancellation));
    }
    QCoro::Task<std::string>
    correctDictatedText(std::string text, QPointer<platform::HttpCancellation> /*cancellation*/) override {
        if (!correct) {
            throw std::runtime_error("Sin respuesta del servicio.");
        }
        co_return co_await correct(std::move(text));
    }
    QCoro::Task<std::string> transcribe(std::string audio, std::string fileName) override {
        if (!transcriber) {
            throw std::runtime_error("Sin respuesta del servicio.");
        }
        co_return co_await transcriber(std::move(audio), std::move(fileName));
    }
    QCoro::Task<std::vector<std::string>>
    fetchAvailableModels(QPointer<platform::HttpCancellation> /*cancellation*/) override {
        if (!models) {
            co_return {};
        }
        co_return co_await models();
    }
};

} // namespace brisvel::testing
