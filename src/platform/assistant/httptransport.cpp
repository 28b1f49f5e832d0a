#include "platform/assistant/httptransport.h"

namespace brisvel::platform {

void HttpCancellation::cancel() {
    if (m_cancelled) {
        return;
    }
    m_cancelled = true;
    emit cancelled();
}

TransportError::TransportError(Kind kind, const QString& text) : m_kind(kind), m_text(text.toUtf8()) {}

bool HttpTransport::isUnsafeHeaderValue(const QByteArray& value) {
    return value.contains('\r') || value.contains('\n') || value.contains('\0');
}

bool HttpTransport::isAllowedUrl(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    if (url.scheme() != QLatin1String("http")) {
        return false;
    }
    // QUrl gives an address host in one canonical form: IPv4 as four decimal numbers ("127.1" and
    // "0x7f.0.0.1" become "127.0.0.1"), IPv6 compressed and in lower case ("0:0::1" becomes "::1"), with
    // any zone after '%'. So the loopback addresses are these strings, and "localhost" (a name that
    // could resolve anywhere) is not one of them.
    const QString host = url.host();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
           host.startsWith(QLatin1String("::1%"));
}

} // namespace brisvel::platform
