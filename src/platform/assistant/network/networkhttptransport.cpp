#include "platform/assistant/network/networkhttptransport.h"

#include <QNetworkRequest>
#include <QTimer>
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
        return QStringLiteral("El servicio redirigió la solicitud a otro sitio; no se envió.");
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
    };
    auto state = std::make_shared<State>();
    const std::size_t limit = request.maxReplyBytes;
    const QUrl origin = request.url;

    QObject::connect(r, &QNetworkReply::readyRead, r, [r, state, limit] {
        if (state->tooLarge) {
            return;
        }
        const QByteArray chunk = r->readAll();
        if (static_cast<std::size_t>(state->body.size()) + static_cast<std::size_t>(chunk.size()) > limit) {
            state->tooLarge = true;
            state->body.clear();
            r->abort();
            return;
        }
        state->body += chunk;
    });
    QObject::connect(r, &QNetworkReply::redirected, r, [r, state, origin](const QUrl& target) {
        if (sameOrigin(origin, target)) {
            emit r->redirectAllowed();
        } else {
            state->redirectRefused = true;
            r->abort();
        }
    });
    if (cancellation) {
        QObject::connect(cancellation.data(), &HttpCancellation::cancelled, r, [r, state] {
            state->cancelled = true;
            r->abort();
        });
    }

    if (!r->isFinished()) {
        co_await qCoro(r, &QNetworkReply::finished);
    }
    if (!state->tooLarge && !state->cancelled && !state->redirectRefused) {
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
        throw TransportError(Kind::redirected, errorText(QNetworkReply::TooManyRedirectsError));
    }
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = r->error();
    if (!isStatusError(error) || (error != QNetworkReply::NoError && !status.isValid())) {
        throw TransportError(kindOf(error), errorText(error));
    }
    co_return HttpResponse{status.isValid() ? status.toInt() : 0, std::move(state->body)};
}

} // namespace brisvel::platform
