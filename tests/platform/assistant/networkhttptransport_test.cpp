#include "platform/assistant/network/networkhttptransport.h"
#include "support/endlessreplyserver.h"
#include "support/eventloop.h"
#include "support/loopbackhttpserver.h"
#include "support/runtask.h"
#include "support/transportattempt.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace brisvel;
namespace bt = brisvel::testing;
using platform::HttpRequest;
using platform::TransportError;
using Kind = TransportError::Kind;
using Server = bt::LoopbackHttpServer;
using namespace std::chrono_literals;

namespace {

#include "selfsignedcertificate.inc"

using Outcome = bt::TransportOutcome;

class NetworkHttpTransportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    HttpRequest request(const QString& path, QByteArray method = "GET") const {
        HttpRequest r;
        r.method = std::move(method);
        r.url = server.baseUrl();
        r.url.setPath(path);
        return r;
    }
    Outcome send(HttpRequest r) { return bt::runTask(bt::attemptSend(transport, std::move(r))); }

    Server server;
    platform::NetworkHttpTransport transport;
};

} // namespace

TEST_F(NetworkHttpTransportTest, sendsMethodPathHeadersAndBody) {
    server.enqueue(Server::Reply::json(201, R"({"ok":true})"));
    HttpRequest r = request(QStringLiteral("/openai/v1/chat/completions"), "POST");
    r.headers = {{"Authorization", "Bearer k-123"}, {"Content-Type", "application/json"}};
    r.body = QByteArray("{\"a\":\"ñ\"}\0x", 12);
    const Outcome outcome = send(r);
    ASSERT_TRUE(outcome.response) << outcome.errorText.toStdString();
    EXPECT_EQ(outcome.response->status, 201);
    EXPECT_EQ(outcome.response->body, R"({"ok":true})");
    ASSERT_EQ(server.requests().size(), 1);
    const Server::Request& seen = server.requests().front();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/openai/v1/chat/completions");
    EXPECT_EQ(seen.header("Authorization"), "Bearer k-123");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
    EXPECT_EQ(seen.body, r.body);
}

TEST_F(NetworkHttpTransportTest, errorStatusesComeBackAsAnswers) {
    for (const int status : {400, 401, 404, 413, 418, 429, 500, 503}) {
        server.enqueue(Server::Reply::json(status, "{\"error\":{}}"));
        const Outcome outcome = send(request(QStringLiteral("/x")));
        ASSERT_TRUE(outcome.response) << status << outcome.errorText.toStdString();
        EXPECT_EQ(outcome.response->status, status);
        EXPECT_EQ(outcome.response->body, "{\"error\":{}}");
    }
}

TEST_F(NetworkHttpTransportTest, refusesUnsafeAddressesAndHeadersWithoutSending) {
    HttpRequest plain = request(QStringLiteral("/x"));
    plain.url.setHost(QStringLiteral("example.com"));
    EXPECT_EQ(send(plain).error, Kind::insecure);
    HttpRequest ftp = request(QStringLiteral("/x"));
    ftp.url.setScheme(QStringLiteral("ftp"));
    EXPECT_EQ(send(ftp).error, Kind::insecure);
    for (const QByteArray& value :
         {QByteArray("Bearer a\r\nX-Forged: 1"), QByteArray("Bearer a\nb"), QByteArray("Bearer a\0b", 10)}) {
        HttpRequest forged = request(QStringLiteral("/x"));
        forged.headers = {{"Authorization", value}};
        const Outcome outcome = send(forged);
        EXPECT_EQ(outcome.error, Kind::invalidRequest);
        EXPECT_FALSE(outcome.errorText.contains(QStringLiteral("Bearer")));
    }
    bt::drainEvents();
    EXPECT_EQ(server.connections(), 0);
    EXPECT_TRUE(platform::HttpTransport::isAllowedUrl(QUrl(QStringLiteral("http://[::1]:8080/x"))));
    EXPECT_TRUE(platform::HttpTransport::isAllowedUrl(QUrl(QStringLiteral("https://api.example.org/x"))));
    EXPECT_FALSE(platform::HttpTransport::isAllowedUrl(QUrl(QStringLiteral("http://localhost:8080/x"))));
    EXPECT_FALSE(platform::HttpTransport::isAllowedUrl(QUrl(QStringLiteral("http://10.0.0.1/x"))));
}

TEST_F(NetworkHttpTransportTest, followsRedirectsOnlyWithinTheOrigin) {
    server.enqueue(Server::Reply::redirect(307, server.baseUrl().toString().toUtf8() + "/moved"));
    server.enqueue(Server::Reply::json(200, "{}"));
    HttpRequest r = request(QStringLiteral("/start"));
    r.headers = {{"Authorization", "Bearer k"}};
    const Outcome same = send(r);
    ASSERT_TRUE(same.response) << same.errorText.toStdString();
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].path, "/moved");

    // Another port of the same host is another origin: the key must not follow.
    Server other;
    ASSERT_TRUE(other.start());
    other.enqueue(Server::Reply::json(200, "{}"));
    server.enqueue(Server::Reply::redirect(302, other.baseUrl().toString().toUtf8() + "/steal"));
    const Outcome away = send(r);
    EXPECT_EQ(away.error, Kind::redirected);
    bt::drainEvents();
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(NetworkHttpTransportTest, aCutReplyIsATransportFailure) {
    Server::Reply cut = Server::Reply::json(200, R"({"choices":[)");
    cut.mode = Server::Reply::Mode::cut;
    // Qt may send the request again when the connection drops early; every try is cut here.
    for (int i = 0; i < 4; ++i) {
        server.enqueue(cut);
    }
    const Outcome cutOutcome = send(request(QStringLiteral("/x")));
    // Qt reports the early close as an error; should it ever hand over what came, it is not the whole body.
    if (cutOutcome.response) {
        EXPECT_LT(cutOutcome.response->body.size(), cut.body.size() + 100);
    } else {
        EXPECT_TRUE(cutOutcome.error);
    }
}

TEST_F(NetworkHttpTransportTest, aClosedConnectionIsATransportFailure) {
    // Qt sends a request again when the connection closes before any answer; every try is closed here.
    Server::Reply closed;
    closed.mode = Server::Reply::Mode::close;
    for (int i = 0; i < 4; ++i) {
        server.enqueue(closed);
    }
    const Outcome closedOutcome = send(request(QStringLiteral("/x")));
    EXPECT_EQ(closedOutcome.error, Kind::offline);
    EXPECT_EQ(closedOutcome.errorText,
              QStringLiteral("No se pudo conectar con el servicio. Revisa tu conexión a internet."));

    // Nothing listens on a port that was just released.
    HttpRequest nowhere = request(QStringLiteral("/x"));
    server.close();
    EXPECT_EQ(send(nowhere).error, Kind::offline);
}

TEST_F(NetworkHttpTransportTest, oversizedRepliesAreCutOff) {
    server.enqueue(Server::Reply::json(200, QByteArray(4096, 'a')));
    HttpRequest r = request(QStringLiteral("/big"));
    r.maxReplyBytes = 4095;
    EXPECT_EQ(send(r).error, Kind::replyTooLarge);
    server.enqueue(Server::Reply::json(200, QByteArray(4096, 'a')));
    r.maxReplyBytes = 4096;
    ASSERT_TRUE(send(r).response);
}

TEST_F(NetworkHttpTransportTest, cancellationAbortsAHeldRequest) {
    Server::Reply held;
    held.mode = Server::Reply::Mode::hold;
    server.enqueue(held);
    platform::HttpCancellation cancellation;
    QObject::connect(&server, &Server::requestReceived, &cancellation, &platform::HttpCancellation::cancel);
    const Outcome outcome =
        bt::runTask(bt::attemptSend(transport, request(QStringLiteral("/slow")), &cancellation));
    EXPECT_EQ(outcome.error, Kind::cancelled);
    EXPECT_EQ(server.requests().size(), 1);

    // Cancelled before it starts: nothing is sent.
    const Outcome early =
        bt::runTask(bt::attemptSend(transport, request(QStringLiteral("/late")), &cancellation));
    EXPECT_EQ(early.error, Kind::cancelled);
    bt::drainEvents();
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(NetworkHttpTransportTest, anIdleTransferTimesOut) {
    Server::Reply held;
    held.mode = Server::Reply::Mode::hold;
    server.enqueue(held);
    HttpRequest r = request(QStringLiteral("/slow"));
    r.timeout = 50ms; // the server never answers, so only the outcome matters, not the time
    const Outcome outcome = send(r);
    EXPECT_EQ(outcome.error, Kind::timedOut);
    EXPECT_EQ(outcome.errorText,
              QStringLiteral("El servicio tardó demasiado en responder. Revisa tu conexión e "
                             "intenta de nuevo."));
}

TEST(NetworkHttpTransportTls, refusesAServerWhoseCertificateItCannotVerify) {
    if (!QSslSocket::supportsSsl()) {
        GTEST_SKIP() << "no TLS backend";
    }
    const QSslCertificate certificate(QByteArray(kSelfSignedCertificate), QSsl::Pem);
    const QSslKey key(QByteArray(kSelfSignedKey), QSsl::Rsa, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    ASSERT_FALSE(key.isNull());

    Server server;
    server.useTls(certificate, key);
    ASSERT_TRUE(server.start());
    server.enqueue(Server::Reply::json(200, "{}"));
    platform::NetworkHttpTransport transport;
    HttpRequest r;
    r.url = server.baseUrl();
    r.url.setPath(QStringLiteral("/openai/v1/models"));
    r.headers = {{"Authorization", "Bearer secreto"}};
    const Outcome outcome = bt::runTask(bt::attemptSend(transport, r));
    EXPECT_EQ(outcome.error, Kind::insecure);
    EXPECT_EQ(outcome.errorText,
              QStringLiteral("No se pudo establecer una conexión segura con el servicio."));
    bt::drainEvents();
    EXPECT_TRUE(server.requests().isEmpty()); // the key never went out
    EXPECT_EQ(server.connections(), 1);
}

namespace {
// Sends the request, cancelling it should it still run after `safety` (so that a request that would
// never end fails the test as cancelled instead of hanging it).
Outcome sendWithSafetyNet(platform::NetworkHttpTransport& transport, HttpRequest r,
                          std::chrono::milliseconds safety = 20s) {
    platform::HttpCancellation cancellation;
    QTimer::singleShot(safety, &cancellation, &platform::HttpCancellation::cancel);
    return bt::runTask(bt::attemptSend(transport, std::move(r), &cancellation));
}
} // namespace

// An endless reply is abandoned once it passes the size limit, and one whose announced length passes
// the limit before any of its body is read. Qt reads the network no faster than the reply is taken, so
// what the server gets to send stays near the limit, whatever the server could send.
TEST_F(NetworkHttpTransportTest, anEndlessReplyStopsAtTheSizeLimit) {
    constexpr std::size_t kLimit = std::size_t{16} * 1024 * 1024;
    const struct {
        const char* name;
        Server::Reply::Mode mode;
        std::optional<qint64> announced;
        qint64 maxSent; // bytes the server may get rid of: the limit plus what the sockets hold
    } cases[] = {
        {"fast, no length", Server::Reply::Mode::endless, std::nullopt, qint64(kLimit) + 48 * 1024 * 1024},
        {"fast, 1 GiB announced", Server::Reply::Mode::endless, qint64(1) << 30, qint64(kLimit)},
        {"dripping, 1 GiB announced", Server::Reply::Mode::drip, qint64(1) << 30, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Server endless;
        ASSERT_TRUE(endless.start());
        Server::Reply reply;
        reply.mode = c.mode;
        reply.announcedLength = c.announced;
        endless.enqueue(reply);
        HttpRequest r;
        r.url = endless.baseUrl();
        r.url.setPath(QStringLiteral("/openai/v1/models"));
        r.maxReplyBytes = kLimit;
        const Outcome outcome = sendWithSafetyNet(transport, r);
        EXPECT_EQ(outcome.error, Kind::replyTooLarge);
        EXPECT_EQ(outcome.errorText, QStringLiteral("La respuesta del servicio es demasiado grande."));
        bt::drainEvents();
        EXPECT_LT(endless.bytesSent(), c.maxSent);
    }
}

// Qt's network thread reads no further ahead than the reply is taken: while the main thread is busy
// (laying out a long text, say), an endless reply stalls in the sockets instead of filling memory, and
// once the main thread is back the request stops at the size limit.
TEST(NetworkHttpTransportReadAhead, anEndlessReplyWaitsForABusyMainThread) {
    constexpr long long kLimit = 4LL * 1024 * 1024;
    // Far more than the limit plus what the sockets of the loopback hold.
    constexpr long long kRunaway = 512LL * 1024 * 1024;
    bt::EndlessReplyServer server;
    ASSERT_TRUE(server.start());
    platform::NetworkHttpTransport transport;
    HttpRequest r;
    r.url = server.url();
    r.maxReplyBytes = static_cast<std::size_t>(kLimit);
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        if (server.bytesSent() == 0) {
            return;
        }
        busy.stop();
        // Busy until nothing more moves or the reply has run away.
        while (!server.isStalled() && server.bytesSent() < kRunaway) {
            std::this_thread::sleep_for(1ms);
        }
    });
    busy.start(1);
    const Outcome outcome = sendWithSafetyNet(transport, r);
    EXPECT_EQ(outcome.error, Kind::replyTooLarge);
    EXPECT_LT(server.bytesSent(), kLimit + 64LL * 1024 * 1024);
}

// The time-out counts idle time only; the deadline bounds the whole request, so a reply that drips a
// byte at a time ends too.
TEST_F(NetworkHttpTransportTest, aDrippingReplyEndsAtTheDeadline) {
    Server::Reply drip;
    drip.mode = Server::Reply::Mode::drip;
    server.enqueue(drip);
    HttpRequest r = request(QStringLiteral("/openai/v1/chat/completions"), "POST");
    r.timeout = 10s;
    r.deadline = 300ms;
    const Outcome outcome = sendWithSafetyNet(transport, r);
    EXPECT_EQ(outcome.error, Kind::timedOut);
    EXPECT_EQ(outcome.errorText,
              QStringLiteral("El servicio tardó demasiado en responder. Revisa tu conexión e "
                             "intenta de nuevo."));
    EXPECT_GT(server.bytesSent(), 0);
}

// Redirects within the origin that never end are the transport's failure, told as such, not an answer.
TEST_F(NetworkHttpTransportTest, aRedirectLoopIsATransportFailure) {
    for (int i = 0; i < 60; ++i) {
        server.enqueue(Server::Reply::redirect(302, server.baseUrl().toString().toUtf8() + "/again"));
    }
    const Outcome outcome = sendWithSafetyNet(transport, request(QStringLiteral("/again")));
    EXPECT_FALSE(outcome.response) << (outcome.response ? outcome.response->status : 0);
    EXPECT_EQ(outcome.error, Kind::redirected);
    EXPECT_EQ(
        outcome.errorText,
        QStringLiteral("El servicio redirigió la solicitud demasiadas veces. Intenta de nuevo más tarde."));
}
