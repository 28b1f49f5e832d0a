#include "services/assistant/groqclient.h"

#include "core/foundation/text.h"

#include <nlohmann/json.hpp>

namespace brisvel::services {

namespace {

using core::GroqAPI;
using Error = core::GroqAPIError;
using namespace std::chrono_literals;

std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

QUrl GroqClient::defaultBaseUrl() {
    return QUrl(QStringLiteral("https://api.groq.com"));
}

GroqClient::GroqClient(platform::HttpTransport& transport, QUrl baseUrl)
    : m_transport(transport), m_baseUrl(std::move(baseUrl)) {}

platform::HttpRequest GroqClient::request(std::string_view path, const std::string& apiKey) const {
    platform::HttpRequest request;
    QUrl url = m_baseUrl;
    url.setPath(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    request.url = url;
    request.headers.append(
        qMakePair(QByteArray("Authorization"), QByteArray("Bearer ") + QByteArray::fromStdString(apiKey)));
    request.maxReplyBytes = GroqAPI::maxReplyBytes;
    return request;
}

QCoro::Task<QByteArray> GroqClient::perform(platform::HttpRequest request,
                                            QPointer<platform::HttpCancellation> cancellation) {
    platform::HttpResponse response;
    try {
        response = co_await m_transport.send(std::move(request), cancellation);
    } catch (const platform::TransportError& error) {
        if (error.kind() == platform::TransportError::Kind::replyTooLarge) {
            throw Error(Error::Kind::invalidResponse);
        }
        throw;
    }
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
    form.body += GroqAPI::closingLine(form.boundary);
    platform::HttpRequest post = request(GroqAPI::transcriptionPath, apiKey);
    post.method = "POST";
    post.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("multipart/form-data; boundary=") +
                                                                  QByteArray::fromStdString(form.boundary)));
    post.body = QByteArray::fromStdString(form.body);
    post.timeout = 120s;
    post.deadline = 120s;
    const QByteArray body = co_await perform(std::move(post), cancellation);
    const auto reply = GroqAPI::decodeTranscription(view(body));
    if (!reply) {
        throw Error(Error::Kind::invalidResponse);
    }
    co_return core::text::trimmed(reply->text);
}

QCoro::Task<std::string> GroqClient::chat(std::string model, std::vector<core::GroqAPI::ChatMessage> messages,
                                          std::optional<std::string> responseFormat, std::string apiKey,
                                          QPointer<platform::HttpCancellation> cancellation) {
    const GroqAPI::ChatRequest chatRequest{std::move(model), std::move(messages), 0.2,
                                           std::move(responseFormat)};
    platform::HttpRequest post = request(GroqAPI::chatPath, apiKey);
    post.method = "POST";
    post.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    post.body = QByteArray::fromStdString(chatRequest.toJson());
    post.timeout = 120s;
    post.deadline = 120s;
    const QByteArray body = co_await perform(std::move(post), cancellation);
    const auto reply = GroqAPI::decodeChat(view(body));
    if (!reply) {
        throw Error(Error::Kind::invalidResponse);
    }
    co_return GroqAPI::messageText(*reply);
}

QCoro::Task<std::vector<std::string>>
GroqClient::listModels(std::string apiKey, QPointer<platform::HttpCancellation> cancellation) {
    platform::HttpRequest get = request(GroqAPI::modelsPath, apiKey);
    get.method = "GET";
    get.timeout = 30s;
    get.deadline = 30s;
    const QByteArray body = co_await perform(std::move(get), cancellation);
    const auto list = GroqAPI::decodeModelList(view(body));
    if (!list) {
        throw Error(Error::Kind::invalidResponse);
    }
    co_return GroqAPI::activeModelIDs(*list);
}

} // namespace brisvel::services
