#pragma once

#include "core/assistant/groqapi.h"
#include "platform/assistant/httptransport.h"

#include <QUrl>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace brisvel::services {

// Sends the three requests of the speech and language service: transcription, chat completion and
// the model list. Every call makes exactly one request; nothing is retried. Failures are thrown:
// core::GroqAPIError for the service's answers (status, unreadable or oversized body, empty or cut
// chat reply), platform::TransportError when there is no answer (its kind `cancelled` after a
// cancellation, which callers do not show).
class GroqClient {
public:
    // The service's HTTPS origin.
    static QUrl defaultBaseUrl();

    // `baseUrl` is the origin the paths are appended to; tests pass a loopback server's.
    explicit GroqClient(platform::HttpTransport& transport, QUrl baseUrl = defaultBaseUrl());

    // The transcript of the audio, trimmed (empty when the service heard nothing). 120 s idle time-out.
    QCoro::Task<std::string> transcribe(std::string audio, std::string fileName, std::string model,
                                        std::string language, std::string apiKey,
                                        QPointer<platform::HttpCancellation> cancellation = {});
    // The reply text of a chat completion at temperature 0.2. 120 s idle time-out.
    QCoro::Task<std::string> chat(std::string model, std::vector<core::GroqAPI::ChatMessage> messages,
                                  std::optional<std::string> responseFormat, std::string apiKey,
                                  QPointer<platform::HttpCancellation> cancellation = {});
    // The ids of the active models, sorted by code point. 30 s idle time-out.
    QCoro::Task<std::vector<std::string>> listModels(std::string apiKey,
                                                     QPointer<platform::HttpCancellation> cancellation = {});

private:
    // A request of `method` to `path` with the key, ended after `limit` idle or in all.
    platform::HttpRequest request(QByteArray method, std::string_view path, const std::string& apiKey,
                                  std::chrono::seconds limit) const;
    // The body of a 2xx answer; throws for anything else.
    QCoro::Task<QByteArray> perform(platform::HttpRequest request,
                                    QPointer<platform::HttpCancellation> cancellation);

    platform::HttpTransport& m_transport;
    QUrl m_baseUrl;
};

} // namespace brisvel::services
