#pragma once

#include "platform/assistant/httptransport.h"

#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace brisvel::testing {

// What a transport's send gave: the response, or the kind and text of the transport error it threw.
struct TransportOutcome {
    std::optional<platform::HttpResponse> response;
    std::optional<platform::TransportError::Kind> error;
    QString errorText;
};

inline QCoro::Task<TransportOutcome> attemptSend(platform::HttpTransport& transport,
                                                 platform::HttpRequest request,
                                                 QPointer<platform::HttpCancellation> cancellation = {}) {
    TransportOutcome outcome;
    try {
        outcome.response = co_await transport.send(std::move(request), cancellation);
    } catch (const platform::TransportError& error) {
        outcome.error = error.kind();
        outcome.errorText = QString::fromUtf8(error.what());
    }
    co_return outcome;
}

} // namespace brisvel::testing
