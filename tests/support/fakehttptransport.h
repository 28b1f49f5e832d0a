#pragma once

#include "platform/assistant/httptransport.h"

#include <QList>
#include <deque>
#include <functional>
#include <variant>

namespace brisvel::testing {

// A transport that records each request and answers with the next queued response or error (a
// failed transport error when none is queued). Nothing leaves the process.
class FakeHttpTransport final : public platform::HttpTransport {
public:
    QCoro::Task<platform::HttpResponse> send(platform::HttpRequest request,
                                             QPointer<platform::HttpCancellation> cancellation = {}) override;

    void enqueue(platform::HttpResponse response) { m_answers.push_back(std::move(response)); }
    void enqueueError(platform::TransportError::Kind kind) { m_answers.push_back(kind); }
    const QList<platform::HttpRequest>& requests() const { return m_requests; }
    // Runs while a request is "on the wire", before its answer is given.
    std::function<void()> onSend;

private:
    std::deque<std::variant<platform::HttpResponse, platform::TransportError::Kind>> m_answers;
    QList<platform::HttpRequest> m_requests;
};

} // namespace brisvel::testing
