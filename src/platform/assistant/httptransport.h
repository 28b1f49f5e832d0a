#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstddef>
#include <exception>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Abandon the request when no data moves for this long.
    std::chrono::milliseconds timeout{30000};
    // Abandon the request when it is not over this long after it was sent, however the data moves (a
    // reply that drips one byte at a time is never idle).
    std::chrono::milliseconds deadline{120000};
    // Replies with a larger body (or announcing one) are abandoned as soon as that shows, and reported
    // as replyTooLarge.
    std::size_t maxReplyBytes = std::size_t{16} * 1024 * 1024;
};

struct HttpResponse {
    int status = 0; // 0: the reply was not an HTTP response
    QByteArray body;
};

// Lets the owner of a request stop it: the transfer is aborted and the sender gets `cancelled`.
class HttpCancellation : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

// A request that got no HTTP answer. `what()` is a Spanish text for the user.
class TransportError : public std::exception {
public:
    enum class Kind {
        cancelled, // stopped by its owner; nothing is to be shown or stored
        timedOut,
        offline,        // no network, host not found, connection refused or reset
        insecure,       // TLS failed, or the address is not HTTPS (nor loopback HTTP)
        redirected,     // a redirect to another origin, or redirects without end
        invalidRequest, // a header value with a line break or NUL
        replyTooLarge,
        failed, // anything else
    };
    TransportError(Kind kind, const QString& text);
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override { return m_text.constData(); }

private:
    Kind m_kind;
    QByteArray m_text;
};

// Sends one HTTP request and gives the status and body of its answer, whatever the status.
// Throws TransportError when there is no answer.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual QCoro::Task<HttpResponse> send(HttpRequest request,
                                           QPointer<HttpCancellation> cancellation = {}) = 0;

    // True for a header value that could end the header and start another (CR, LF or NUL).
    static bool isUnsafeHeaderValue(const QByteArray& value);
    // HTTPS anywhere, plain HTTP only to the loopback address 127.0.0.1 or ::1 (in whatever form QUrl
    // reads as that address), never to a name.
    static bool isAllowedUrl(const QUrl& url);
};

} // namespace brisvel::platform
