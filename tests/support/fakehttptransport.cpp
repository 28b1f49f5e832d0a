/*
 * Takes a request through fixed steps: it is logged, the hook runs, cancellation is checked, and
 * only then is the oldest queued answer used.
 */
#include "support/fakehttptransport.h"

namespace brisvel::testing {

QCoro::Task<platform::HttpResponse>
FakeHttpTransport::send(platform::HttpRequest request, QPointer<platform::HttpCancellation> cancellation) {
    m_requests.append(request);
    if (onSend) {
        onSend();
    }
    // Checked after the hook, so a test can cancel from onSend; the queue keeps its answer for the
    // next request.
    if (cancellation && cancellation->isCancelled()) {
        throw platform::TransportError(platform::TransportError::Kind::cancelled,
                                       QStringLiteral("Cancelado."));
    }
    if (m_answers.empty()) {
        throw platform::TransportError(platform::TransportError::Kind::failed,
                                       QStringLiteral("Sin respuesta."));
    }
    // Leaves the queue before it is examined, so a queued error fails one request only.
    auto answer = std::move(m_answers.front());
    m_answers.pop_front();
    if (const auto* kind = std::get_if<platform::TransportError::Kind>(&answer)) {
        throw platform::TransportError(*kind, QStringLiteral("Falla simulada."));
    }
    co_return std::get<platform::HttpResponse>(std::move(answer));
}

} // namespace brisvel::testing
