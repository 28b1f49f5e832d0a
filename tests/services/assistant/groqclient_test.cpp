/*
 * Checks the exact requests the client sends and how it turns replies into values or errors. Most
 * tests go through the real network transport to a server on the loopback interface: a reply is
 * queued, the call runs to its end, and the request the server received is then inspected. Calls
 * are wrapped so that an exception becomes plain data, which lets one assertion compare the
 * error's kind and another its user-facing text. Time limits are read from a fake transport
 * instead, as waiting for them would be slow.
 */
#include "platform/assistant/network/networkhttptransport.h"
#include "services/assistant/groqclient.h"
#include "support/eventloop.h"
#include "support/fakehttptransport.h"
#include "support/loopbackhttpserver.h"
#include "support/runtask.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace brisvel;
namespace bt = brisvel::testing;
using core::GroqAPI;
using Error = core::GroqAPIError;
using Server = bt::LoopbackHttpServer;

namespace {

// What a call gave: its value, or the text and kind of what it threw.
template <class T> struct Outcome {
    // Set only on success. Otherwise one of the two error fields is set and the text holds that
    // exception's message, which the assertions also print.
    std::optional<T> value;
    std::optional<Error> apiError;
    std::optional<platform::TransportError::Kind> transportError;
    std::string text;
};

// Takes the task by value so that it lives in this coroutine until it is done. Exceptions of other
// types are not caught and go on to whoever awaits the result.
template <class T> QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        // Awaiting the task rethrows what it threw, so the await has to stand inside the try.
        outcome.value = co_await std::move(task);
    } catch (const Error& error) {
        outcome.apiError = error;
        outcome.text = error.what();
    } catch (const platform::TransportError& error) {
        outcome.transportError = error.kind();
        outcome.text = error.what();
    }
    co_return outcome;
}

class GroqClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here is fatal and the test body is not run, so no test uses an empty client.
        ASSERT_TRUE(server.start());
        client.emplace(transport, server.baseUrl());
    }

    // Model, messages and key stay the same for each call; tests vary the format and the queued
    // reply. Passing nullopt asks for no particular format.
    Outcome<std::string> chat(std::optional<std::string> format = std::string("json_object")) {
        return bt::runTask(attempt(client->chat(
            "openai/gpt-oss-120b",
            {GroqAPI::ChatMessage::systemMessage("s"), GroqAPI::ChatMessage::userMessage("Nota:\nx", {})},
            std::move(format), "gsk_test", &cancellation)));
    }
    // Queues one reply for one call. A test that expects the transport to send again has to queue
    // the extra replies itself.
    Outcome<std::string> chatReply(Server::Reply reply) {
        server.enqueue(std::move(reply));
        return chat();
    }

    Server server;
    platform::NetworkHttpTransport transport;
    // Built in SetUp because the base URL is known only after the server has started. It is
    // declared after the transport, so it is destroyed before it.
    std::optional<services::GroqClient> client; // once the server listens
    platform::HttpCancellation cancellation;
};

} // namespace

TEST_F(GroqClientTest, chatRequest) {
    server.enqueue(Server::Reply::json(
        200, R"({"choices":[{"message":{"content":"{\"reminders\":[]}"},"finish_reason":"stop"}]})"));
    const auto outcome = chat();
    ASSERT_TRUE(outcome.value) << outcome.text;
    EXPECT_EQ(*outcome.value, R"({"reminders":[]})");
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/openai/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer gsk_test");
    EXPECT_EQ(request.headerCount("Authorization"), 1);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Compared byte for byte, so the order of the keys and the escaped slash in the model name are
    // part of the check. The \n in this raw string is the two-character JSON escape, while the
    // message itself holds a real line break.
    EXPECT_EQ(request.body, R"({"model":"openai\/gpt-oss-120b","messages":[{"role":"system","content":"s"},)"
                            R"({"role":"user","content":"Nota:\nx"}],"temperature":0.2,)"
                            R"("response_format":{"type":"json_object"}})");

    // This reply has no finish_reason and is still accepted. The content keeps its outer spaces:
    // chat text is returned as it came, unlike a transcript, which is trimmed.
    server.enqueue(Server::Reply::json(200, R"({"choices":[{"message":{"content":" hola "}}]})"));
    EXPECT_EQ(chat(std::nullopt).value, " hola ");
    EXPECT_EQ(server.requests()[1].body.indexOf("response_format"), -1);
}

TEST_F(GroqClientTest, transcriptionRequest) {
    server.enqueue(Server::Reply::json(200, R"({"text":"  Comprar pan.\n"})"));
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end. The seven bytes also hold a line break followed by "--", the way a boundary line
    // begins, to show that the audio goes into the body unchanged.
    const std::string audio("\x00\x01\r\n--x", 7);
    const auto outcome = bt::runTask(
        attempt(client->transcribe(audio, "dictado-1.m4a", "whisper-large-v3-turbo", "es", "gsk_test")));
    ASSERT_TRUE(outcome.value) << outcome.text;
    EXPECT_EQ(*outcome.value, "Comprar pan.");
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/openai/v1/audio/transcriptions");
    EXPECT_EQ(request.header("Authorization"), "Bearer gsk_test");
    // The boundary differs between requests, so it is captured from the header and used to build
    // the expected body.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^multipart/form-data; boundary=(BrisvelBoundary-[0-9A-F-]{36})$"))
            .match(QString::fromLatin1(request.header("Content-Type")));
    ASSERT_TRUE(match.hasMatch()) << request.header("Content-Type").toStdString();
    const QByteArray boundary = match.captured(1).toLatin1();
    const QByteArray b = "--" + boundary + "\r\n";
    // Covers the whole body, with the fields in order and the file last. The line break after the
    // audio belongs to the delimiter, not to the data, and the closing boundary carries two more
    // hyphens.
    EXPECT_EQ(request.body,
              b + "Content-Disposition: form-data; name=\"model\"\r\n\r\nwhisper-large-v3-turbo\r\n" + b +
                  "Content-Disposition: form-data; name=\"response_format\"\r\n\r\njson\r\n" + b +
                  "Content-Disposition: form-data; name=\"temperature\"\r\n\r\n0\r\n" + b +
                  "Content-Disposition: form-data; name=\"language\"\r\n\r\nes\r\n" + b +
                  "Content-Disposition: form-data; name=\"file\"; filename=\"dictado-1.m4a\"\r\n"
                  "Content-Type: audio/mp4\r\n\r\n" +
                  QByteArray::fromStdString(audio) + "\r\n--" + boundary + "--\r\n");

    // Silence is a valid answer: a blank transcript gives an empty string, not an error, and the
    // caller decides what to tell the user. A reply without the "text" field is invalid.
    server.enqueue(Server::Reply::json(200, R"({"text":" \n "})"));
    EXPECT_EQ(bt::runTask(attempt(client->transcribe("a", "a.wav", "m", "", "k"))).value, "");
    server.enqueue(Server::Reply::json(200, R"({"texto":"x"})"));
    EXPECT_EQ(bt::runTask(attempt(client->transcribe("a", "a.wav", "m", "", "k"))).apiError,
              Error(Error::Kind::invalidResponse));
}

TEST_F(GroqClientTest, modelListRequest) {
    // Covers three rules for "active": false drops the model, while a missing or null value keeps
    // it.
    server.enqueue(Server::Reply::json(
        200,
        R"({"object":"list","data":[{"id":"whisper-large-v3","active":true},{"id":"old","active":false},)"
        R"({"id":"Llama"},{"id":"allam","active":null}]})"));
    const auto outcome = bt::runTask(attempt(client->listModels("gsk_test")));
    ASSERT_TRUE(outcome.value) << outcome.text;
    // Sorted by character code, so the capital in "Llama" puts it before "allam"; in the reply the
    // order was different.
    EXPECT_EQ(*outcome.value, (std::vector<std::string>{"Llama", "allam", "whisper-large-v3"}));
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/openai/v1/models");
    EXPECT_EQ(request.header("Authorization"), "Bearer gsk_test");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(GroqClientTest, everyRuleOfTheErrorTable) {
    struct Case {
        int status;
        QByteArray body;
        std::string text;
    };
    // The error code can outweigh the status: a 400 with model_decommissioned gets the same advice
    // as a 404 with model_not_found, while a 400 without a known code gets the general text. The
    // service's message follows after a blank line in some rows, but the 401 and 503 rows leave it
    // out, and one made only of spaces adds nothing. Bodies that are empty or not JSON still give
    // a message, chosen by status.
    const Case cases[] = {
        {401, R"({"error":{"message":"Invalid API Key","code":"invalid_api_key"}})",
         "Groq rechazó la clave de API. Revísala en Configuración → Asistente."},
        {404, R"({"error":{"message":"The model `x` does not exist","code":"model_not_found"}})",
         "El modelo no existe o ya no está disponible en tu cuenta. Elige otro en Configuración → "
         "Asistente.\n\n"
         "The model `x` does not exist"},
        {400, R"({"error":{"message":"old","code":"model_decommissioned"}})",
         "El modelo no existe o ya no está disponible en tu cuenta. Elige otro en Configuración → "
         "Asistente.\n\nold"},
        {400, R"({"error":{"message":"Failed to generate JSON","code":"json_validate_failed"}})",
         "El modelo no devolvió recordatorios en el formato esperado. Intenta de nuevo o elige otro "
         "modelo.\n\n"
         "Failed to generate JSON"},
        {429, R"({"error":{"message":"Rate limit reached"}})",
         "Se alcanzó el límite de uso de Groq. Espera un momento e intenta de nuevo.\n\nRate limit reached"},
        {413, "Request Entity Too Large", "El audio o las fotos son demasiado grandes para Groq."},
        {418, R"({"error":{"message":"teapot"}})", "Groq respondió con un error (418).\n\nteapot"},
        {400, R"({"error":{"message":"   "}})", "Groq respondió con un error (400)."},
        {503, R"({"error":{"message":"down"}})",
         "Groq no está disponible ahora (error 503). Intenta de nuevo en un momento."},
        {500, "", "Groq no está disponible ahora (error 500). Intenta de nuevo en un momento."},
    };
    for (const Case& c : cases) {
        const auto outcome = chatReply(Server::Reply::json(c.status, c.body));
        // Fatal, because the lines below read through the optional.
        ASSERT_TRUE(outcome.apiError) << c.status << " " << outcome.text;
        EXPECT_EQ(outcome.apiError->kind(), Error::Kind::http);
        EXPECT_EQ(outcome.apiError->status(), c.status);
        EXPECT_EQ(outcome.text, c.text);
    }
    // Ten rows, ten requests: even the rate limit and the server errors, which ask the user to
    // wait, are not sent again automatically.
    EXPECT_EQ(server.requests().size(),
              static_cast<qsizetype>(std::size(cases))); // one request each, no retry
}

TEST_F(GroqClientTest, chatRepliesWithoutUsableText) {
    // An empty or missing content means an empty response, but a choice without a message object
    // is malformed. The finish_reason "length" takes precedence over the content, so a cut text is
    // reported as truncated and not returned.
    const std::pair<QByteArray, Error::Kind> cases[] = {
        {R"({"choices":[{"message":{"content":"{\"reminders\":["},"finish_reason":"length"}]})",
         Error::Kind::truncated},
        {R"({"choices":[]})", Error::Kind::emptyResponse},
        {R"({"choices":[{"message":{"content":"  \n"}}]})", Error::Kind::emptyResponse},
        {R"({"choices":[{"message":{}}]})", Error::Kind::emptyResponse},
        {R"({"choices":[{"finish_reason":"stop"}]})", Error::Kind::invalidResponse},
        {"<html>proxy</html>", Error::Kind::invalidResponse},
    };
    for (const auto& [body, kind] : cases) {
        const auto outcome = chatReply(Server::Reply::json(200, body));
        ASSERT_TRUE(outcome.apiError) << body.toStdString();
        EXPECT_EQ(outcome.apiError->kind(), kind) << body.toStdString();
    }
    // Here the content is usable on its own, yet the call still fails, since part of the answer is
    // missing.
    EXPECT_EQ(chatReply(Server::Reply::json(
                            200, R"({"choices":[{"message":{"content":"x"},"finish_reason":"length"}]})"))
                  .text,
              "La respuesta de Groq se cortó antes de terminar. Intenta con una nota más corta.");
}

TEST_F(GroqClientTest, oversizedRepliesAreInvalid) {
    QByteArray big = R"({"choices":[{"message":{"content":")";
    // The filler alone is as long as the limit, so the JSON around it takes the reply over. The
    // reply is otherwise well formed, which leaves its size as the only reason to refuse it.
    big += QByteArray(static_cast<qsizetype>(GroqAPI::maxReplyBytes), 'a');
    big += R"("}}]})";
    const auto outcome = chatReply(Server::Reply::json(200, big));
    EXPECT_EQ(outcome.apiError, Error(Error::Kind::invalidResponse));
    EXPECT_EQ(outcome.text, "Groq devolvió una respuesta que no se pudo leer.");
}

// The service's message is shown cut to a readable length (a megabytes-long one would block the screen
// that lays it out); redirects without end are the transport's failure, not a status of the service.
TEST_F(GroqClientTest, aHugeServiceMessageIsCutAndARedirectLoopIsATransportFailure) {
    const QByteArray message(15 * 1024 * 1024, 'x');
    const auto cut = chatReply(Server::Reply::json(400, R"({"error":{"message":")" + message + R"("}})"));
    // Prints only the start of the text, so that a failed cut does not put megabytes in the test
    // log.
    ASSERT_TRUE(cut.apiError) << cut.text.substr(0, 200);
    // Of the 15,728,640 characters, 500 are shown, followed by an ellipsis.
    EXPECT_EQ(cut.text, "Groq respondió con un error (400).\n\n" + std::string(500, 'x') + "…");

    // Each reply sends the client back to the same path. There must be more of them than the
    // transport is willing to follow, or the queue would run out before the limit is met.
    for (int i = 0; i < 60; ++i) {
        server.enqueue(
            Server::Reply::redirect(302, server.baseUrl().toString().toUtf8() + "/openai/v1/models"));
    }
    const auto loop = bt::runTask(attempt(client->listModels("gsk_test")));
    // The 302 must not appear as a service status with the general error text.
    EXPECT_FALSE(loop.apiError) << loop.text;
    EXPECT_EQ(loop.transportError, platform::TransportError::Kind::redirected);
    EXPECT_EQ(loop.text, "El servicio redirigió la solicitud demasiadas veces. Intenta de nuevo más tarde.");
}

// Each request is bounded as a whole by its operation's time limit, not only while it is idle.
TEST(GroqClientLimits, eachRequestEndsWithinItsOperationsTimeLimit) {
    using namespace std::chrono_literals;
    bt::FakeHttpTransport fake;
    services::GroqClient client(fake, QUrl(QStringLiteral("https://api.example.org")));
    // One outcome for each of the three calls. Failures are enough because only the recorded
    // requests matter, and attempt() keeps the exceptions from ending the test.
    for (int i = 0; i < 3; ++i) {
        fake.enqueueError(platform::TransportError::Kind::failed);
    }
    bt::runTask(attempt(client.chat("m", {GroqAPI::ChatMessage::userMessage("x", {})}, std::nullopt, "k")));
    bt::runTask(attempt(client.transcribe("a", "a.wav", "m", "es", "k")));
    bt::runTask(attempt(client.listModels("k")));
    ASSERT_EQ(fake.requests().size(), 3);
    // The requests are in call order: chat and transcription get two minutes, the model list
    // thirty seconds.
    EXPECT_EQ(fake.requests()[0].deadline, 120s);
    EXPECT_EQ(fake.requests()[1].deadline, 120s);
    EXPECT_EQ(fake.requests()[2].deadline, 30s);
}

TEST_F(GroqClientTest, aCutReplyIsAFailure) {
    Server::Reply cut = Server::Reply::json(200, R"({"choices":[{"message":)");
    cut.mode = Server::Reply::Mode::cut;
    // Qt may send the request again when the connection drops early; every try is cut here.
    for (int i = 0; i < 3; ++i) {
        // Three replies here and the one chatReply() adds make four, so a repeated request meets
        // the same cut and not an empty queue.
        server.enqueue(cut);
    }
    const auto cutOutcome = chatReply(cut);
    EXPECT_FALSE(cutOutcome.value);
    // A transport failure, or (should Qt hand over the part that came) a reply that does not decode.
    EXPECT_TRUE(cutOutcome.transportError || cutOutcome.apiError == Error(Error::Kind::invalidResponse))
        << cutOutcome.text;
}

TEST_F(GroqClientTest, aClosedConnectionPassesThrough) {
    // Qt sends a request again when the connection closes before any answer; every try is closed here.
    Server::Reply closed;
    closed.mode = Server::Reply::Mode::close;
    for (int i = 0; i < 3; ++i) {
        server.enqueue(closed);
    }
    const auto closedOutcome = chatReply(closed);
    // With no answer at all there is no status to report, so the transport's own error and text
    // reach the caller unchanged.
    EXPECT_EQ(closedOutcome.transportError, platform::TransportError::Kind::offline);
    EXPECT_EQ(closedOutcome.text, "No se pudo conectar con el servicio. Revisa tu conexión a internet.");
}

TEST_F(GroqClientTest, cancellationStopsTheRequest) {
    Server::Reply held;
    // The server never answers, so only the cancellation can end this call.
    held.mode = Server::Reply::Mode::hold;
    server.enqueue(held);
    // Cancels once the server has the request, which makes sure that a request under way is
    // stopped rather than one not yet sent.
    QObject::connect(&server, &Server::requestReceived, &cancellation, &platform::HttpCancellation::cancel);
    const auto outcome = chat();
    EXPECT_FALSE(outcome.value);
    EXPECT_EQ(outcome.transportError, platform::TransportError::Kind::cancelled);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(GroqClientTest, theKeyStaysOutOfErrors) {
    // The service repeats the key in its own message, so adding that message to the error would
    // show the key on screen.
    server.enqueue(Server::Reply::json(401, R"({"error":{"message":"Invalid API Key gsk_test"}})"));
    const auto outcome = chat();
    EXPECT_EQ(outcome.text.find("gsk_test"), std::string::npos);
}
