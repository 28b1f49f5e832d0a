/*
 * Turns each call into one HTTP request and its answer into a decoded value or an exception. The
 * three public coroutines share a path: `request` sets the address, key header and limits, the
 * method adds a body and content type where it has one, `perform` sends it and lets a 2xx body
 * through, and a decoder followed by `decodedOrThrow` yields the result. No state is kept between
 * calls, so the key and the cancellation handle come in with each. The coroutines take their
 * arguments by value because they can still be suspended when the caller's own copies are gone.
 */
#include "services/assistant/groqclient.h"

#include "core/foundation/text.h"

#include <nlohmann/json.hpp>

namespace brisvel::services {

namespace {

using core::GroqAPI;
using Error = core::GroqAPIError;
using namespace std::chrono_literals;

// Borrows the bytes without copying them, so the array must outlive the view. The callers below
// keep the reply in a named local for that reason.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The decoded reply; a reply that did not decode is an invalid response.
template <typename Reply> Reply decodedOrThrow(std::optional<Reply> reply) {
    if (!reply) {
        throw Error(Error::Kind::invalidResponse);
    }
    return std::move(*reply);
}

} // namespace

QUrl GroqClient::defaultBaseUrl() {
    return QUrl(QStringLiteral("https://api.groq.com"));
}

GroqClient::GroqClient(platform::HttpTransport& transport, QUrl baseUrl)
    : m_transport(transport), m_baseUrl(std::move(baseUrl)) {}

platform::HttpRequest GroqClient::request(QByteArray method, std::string_view path, const std::string& apiKey,
                                          std::chrono::seconds limit) const {
    platform::HttpRequest request;
    request.method = std::move(method);
    QUrl url = m_baseUrl;
    // `setPath` replaces the whole path of the copied URL, so a path in the base URL would be
    // lost: the base has to be a bare origin.
    url.setPath(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    request.url = url;
    request.headers.append(
        qMakePair(QByteArray("Authorization"), QByteArray("Bearer ") + QByteArray::fromStdString(apiKey)));
    request.maxReplyBytes = GroqAPI::maxReplyBytes;
    // One limit serves as idle and as total time, so a reply still trickling in after 120 s is
    // ended too.
    request.timeout = limit;
    request.deadline = limit;
    return request;
}

QCoro::Task<QByteArray> GroqClient::perform(platform::HttpRequest request,
                                            QPointer<platform::HttpCancellation> cancellation) {
    platform::HttpResponse response;
    try {
        response = co_await m_transport.send(std::move(request), cancellation);
    } catch (const platform::TransportError& error) {
        // An oversized reply counts as a bad answer from the service, so its error type changes
        // here. Other transport errors, cancellation among them, pass unchanged so that callers
        // can tell them apart.
        if (error.kind() == platform::TransportError::Kind::replyTooLarge) {
            throw Error(Error::Kind::invalidResponse);
        }
        throw;
    }
    // Zero is no HTTP status. It is caught before the range test, which would otherwise hand it to
    // `httpError` as if the service had answered with it.
    if (response.status == 0) {
        throw Error(Error::Kind::invalidResponse);
    }
    if (response.status < 200 || response.status > 299) {
        throw GroqAPI::httpError(response.status, view(response.body));
    }
    co_return std::move(response.body);
}

QCoro::Task<std::string> GroqClient::transcribe(std::string audio, std::string fileName, std::string model,
                                                std::string language, std::string apiKey,
                                                QPointer<platform::HttpCancellation> cancellation) {
    GroqAPI::Multipart form = GroqAPI::multipartBody(audio, fileName, model, language);
    // The closing boundary line marks the end of the last part; without it the form is incomplete.
    form.body += GroqAPI::closingLine(form.boundary);
    platform::HttpRequest post = request("POST", GroqAPI::transcriptionPath, apiKey, 120s);
    // The header must name the very boundary used inside the body, so both come from `form`.
    post.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("multipart/form-data; boundary=") +
                                                                  QByteArray::fromStdString(form.boundary)));
    // Copied by length, so zero bytes inside the audio survive.
    post.body = QByteArray::fromStdString(form.body);
    const QByteArray body = co_await perform(std::move(post), cancellation);
    co_return core::text::trimmed(decodedOrThrow(GroqAPI::decodeTranscription(view(body))).text);
}

QCoro::Task<std::string> GroqClient::chat(std::string model, std::vector<core::GroqAPI::ChatMessage> messages,
                                          std::optional<std::string> responseFormat, std::string apiKey,
                                          QPointer<platform::HttpCancellation> cancellation) {
    const GroqAPI::ChatRequest chatRequest{std::move(model), std::move(messages), 0.2,
                                           std::move(responseFormat)};
    platform::HttpRequest post = request("POST", GroqAPI::chatPath, apiKey, 120s);
    post.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    post.body = QByteArray::fromStdString(chatRequest.toJson());
    const QByteArray body = co_await perform(std::move(post), cancellation);
    co_return GroqAPI::messageText(decodedOrThrow(GroqAPI::decodeChat(view(body))));
}

QCoro::Task<std::vector<std::string>>
GroqClient::listModels(std::string apiKey, QPointer<platform::HttpCancellation> cancellation) {
    // A GET has no body here, so no content type is set.
    const QByteArray body =
        co_await perform(request("GET", GroqAPI::modelsPath, apiKey, 30s), std::move(cancellation));
    co_return GroqAPI::activeModelIDs(decodedOrThrow(GroqAPI::decodeModelList(view(body))));
}

} // namespace brisvel::services
