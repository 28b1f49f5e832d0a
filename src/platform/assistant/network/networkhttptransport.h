#pragma once

#include "platform/assistant/httptransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace brisvel::platform {

// HttpTransport on Qt Network. Only HTTPS (or HTTP to the loopback address, for tests); certificate
// errors are never ignored; a redirect is followed only within the request's origin, so the
// Authorization header never reaches another host; the time-out counts idle time of the transfer, the
// deadline the whole request; a reply is abandoned as soon as it passes its size limit.
class NetworkHttpTransport final : public HttpTransport {
public:
    NetworkHttpTransport();
    QCoro::Task<HttpResponse> send(HttpRequest request,
                                   QPointer<HttpCancellation> cancellation = {}) override;

    // Our Spanish text for a network failure.
    static QString errorText(QNetworkReply::NetworkError error);

private:
    QNetworkAccessManager m_manager;
};

} // namespace brisvel::platform
