#include "platform/assistant/httptransport.h"

#include <QHostAddress>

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
    const QHostAddress host(url.host());
    return host == QHostAddress(QHostAddress::LocalHost) || host == QHostAddress(QHostAddress::LocalHostIPv6);
}

} // namespace brisvel::platform
