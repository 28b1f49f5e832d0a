#include "platform/assistant/network/networkhttptransport.h"

#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace brisvel::platform {

namespace {

using Kind = TransportError::Kind;

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

Kind kindOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // Qt's transfer time-out aborts this way
        return Kind::timedOut;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return Kind::offline;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return Kind::insecure;
    case QNetworkReply::TooManyRedirectsError:
        return Kind::redirected;
    default:
        return Kind::failed;
    }
}

// Errors that Qt raises for an HTTP answer with an error status: the answer itself is the result.
// How much of the reply Qt reads ahead of us: the network is not read faster than the reply is taken,
// so an endless reply costs no more memory than the size limit.
constexpr qint64 kReadAheadBytes = qint64{256} * 1024;
// Redirects followed within the origin before the request counts as caught in a loop (below Qt's own
// maximum of 50).
constexpr int kMaxRedirects = 10;

bool isStatusError(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::NoError ||
           (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

} // namespace

NetworkHttpTransport::NetworkHttpTransport() {
    m_manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    m_manager.setCache(nullptr);
}

QString NetworkHttpTransport::errorText(QNetworkReply::NetworkError error) {
    switch (kindOf(error)) {
    case Kind::timedOut:
        return QStringLiteral(
            "El servicio tardó demasiado en responder. Revisa tu conexión e intenta de nuevo.");
    case Kind::offline:
        return QStringLiteral("No se pudo conectar con el servicio. Revisa tu conexión a internet.");
    case Kind::insecure:
        return QStringLiteral("No se pudo establecer una conexión segura con el servicio.");
    case Kind::redirected:
        return QStringLiteral(
            "El servicio redirigió la solicitud demasiadas veces. Intenta de nuevo más tarde.");
    default:
        return QStringLiteral("La conexión con el servicio falló. Intenta de nuevo.");
    }
}

QCoro::Task<HttpResponse> NetworkHttpTransport::send(HttpRequest request,
                                                     QPointer<HttpCancellation> cancellation) {
    if (!isAllowedUrl(request.url)) {
        throw TransportError(Kind::insecure,
                             QStringLiteral("La dirección del servicio no es segura (HTTPS)."));
    }
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers) {
        if (isUnsafeHeaderValue(name) || isUnsafeHeaderValue(value)) {
            throw TransportError(
                Kind::invalidRequest,
                QStringLiteral("La solicitud lleva un encabezado con saltos de línea; no se envió."));
        }
        networkRequest.setRawHeader(name, value);
    }
    networkRequest.setTransferTimeout(static_cast<int>(request.timeout.count()));
    networkRequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (cancellation && cancellation->isCancelled()) {
        throw TransportError(Kind::cancelled, QStringLiteral("Cancelado."));
    }

    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_manager.sendCustomRequest(networkRequest, request.method, request.body),
        [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* const r = reply.get();

    struct State {
        QByteArray body;
        bool cancelled = false;
        bool tooLarge = false;
        bool redirectRefused = false;
        bool pastDeadline = false;
        bool redirectLoop = false;
        int redirects = 0;
    };
    auto state = std::make_shared<State>();
    const std::size_t limit = request.maxReplyBytes;
    const QUrl origin = request.url;
    const auto tooLarge = [r, state] {
        state->tooLarge = true;
        state->body.clear();
        r->abort();
    };

    // Qt hands the size to its network thread only once the request has started there, which happens
    // on a later turn of the event loop: it is set again then, and once the answer's head is in.
    r->setReadBufferSize(kReadAheadBytes);
    QMetaObject::invokeMethod(
        r, [r] { r->setReadBufferSize(kReadAheadBytes); }, Qt::QueuedConnection);
    // A body announced larger than the limit is not read at all.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, state, limit, tooLarge] {
        r->setReadBufferSize(kReadAheadBytes);
        bool ok = false;
        const qulonglong announced = r->header(QNetworkRequest::ContentLengthHeader).toULongLong(&ok);
        if (ok && announced > limit && !state->tooLarge) {
            tooLarge();
        }
    });
    QObject::connect(r, &QNetworkReply::downloadProgress, r,
                     [state, limit, tooLarge](qint64 received, qint64) {
                         if (received > 0 && static_cast<std::size_t>(received) > limit && !state->tooLarge) {
                             tooLarge();
                         }
                     });
    QObject::connect(r, &QNetworkReply::readyRead, r, [r, state, limit, tooLarge] {
        if (state->tooLarge) {
            return;
        }
        const QByteArray chunk = r->readAll();
        if (static_cast<std::size_t>(state->body.size()) + static_cast<std::size_t>(chunk.size()) > limit) {
            tooLarge();
            return;
        }
        state->body += chunk;
    });
    QObject::connect(r, &QNetworkReply::redirected, r, [r, state, origin](const QUrl& target) {
        if (!sameOrigin(origin, target)) {
            state->redirectRefused = true;
            r->abort();
        } else if (++state->redirects > kMaxRedirects) {
            // Counted here rather than left to Qt, which at the end of a loop may hand over a redirect,
            // or no answer at all, as if it were the answer.
            state->redirectLoop = true;
            r->abort();
        } else {
            emit r->redirectAllowed();
        }
    });
    auto* deadline = new QTimer(r);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, r, [r, state] {
        state->pastDeadline = true;
        r->abort();
    });
    deadline->start(std::chrono::milliseconds(std::clamp<qint64>(request.deadline.count(), 0, INT_MAX)));
    if (cancellation) {
        QObject::connect(cancellation.data(), &HttpCancellation::cancelled, r, [r, state] {
            state->cancelled = true;
            r->abort();
        });
    }

    if (!r->isFinished()) {
        co_await qCoro(r, &QNetworkReply::finished);
    }
    if (!state->tooLarge && !state->cancelled && !state->redirectRefused && !state->pastDeadline &&
        !state->redirectLoop) {
        state->body += r->readAll();
    }

    if (state->cancelled || (cancellation && cancellation->isCancelled())) {
        throw TransportError(Kind::cancelled, QStringLiteral("Cancelado."));
    }
    if (state->tooLarge) {
        throw TransportError(Kind::replyTooLarge,
                             QStringLiteral("La respuesta del servicio es demasiado grande."));
    }
    if (state->redirectRefused) {
        throw TransportError(Kind::redirected,
                             QStringLiteral("El servicio redirigió la solicitud a otro sitio; no se envió."));
    }
    if (state->redirectLoop) {
        throw TransportError(Kind::redirected, errorText(QNetworkReply::TooManyRedirectsError));
    }
    if (state->pastDeadline) {
        throw TransportError(Kind::timedOut, errorText(QNetworkReply::TimeoutError));
    }
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = r->error();
    if (!isStatusError(error) || (error != QNetworkReply::NoError && !status.isValid())) {
        throw TransportError(kindOf(error), errorText(error));
    }
    const int code = status.isValid() ? status.toInt() : 0;
    if (state->redirects > 0 && (code < 200 || (code >= 300 && code < 400))) {
        // After redirects Qt may end without a final answer (still a redirect, or no status line at
        // all, which it reports as 100): the redirects did not lead anywhere.
        throw TransportError(Kind::redirected, errorText(QNetworkReply::TooManyRedirectsError));
    }
    co_return HttpResponse{code, std::move(state->body)};
}

} // namespace brisvel::platform
