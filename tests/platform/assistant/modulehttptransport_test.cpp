// The service client's HTTP transport from the network module: loaded at the first request, carrying
// answers, errors and cancellation across the module's edge, and a Spanish reason when the installation
// lacks it. Also the addresses plain HTTP may go to, decided without Qt Network.
#include "platform/assistant/modulehttptransport.h"
#include "support/eventloop.h"
#include "support/loopbackhttpserver.h"
#include "support/runtask.h"
#include "support/transportattempt.h"
#include "support/unloadablemodule.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
namespace bt = brisvel::testing;
using platform::HttpRequest;
using platform::ModuleHttpTransport;
using platform::TransportError;
using Kind = TransportError::Kind;
using Server = bt::LoopbackHttpServer;

TEST(HttpTransportAllowedUrl, plainHttpGoesOnlyToTheLoopbackAddressInAnyOfItsSpellings) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://api.example.org/x", true},
        {"https://10.0.0.1/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.1/x", true},           // the short IPv4 form
        {"http://0x7f.0.0.1/x", true},      // hexadecimal
        {"http://2130706433/x", true},      // one number
        {"http://127.000.000.001/x", true}, // leading zeros
        {"http://%31%32%37.0.0.1/x", true}, // percent-encoded
        {"http://[::1]:8080/x", true},
        {"http://[0:0:0:0:0:0:0:1]/x", true}, // uncompressed
        {"http://[::1%25lo]/x", true},        // with a zone
        {"http://localhost:8080/x", false},   // a name, whatever it resolves to
        {"http://127.0.0.2/x", false},
        {"http://127.0.0.1./x", false},
        {"http://127.0.0.1.example.org/x", false},
        {"http://[::2]/x", false},
        {"http://[::ffff:127.0.0.1]/x", false},
        {"http://[::1:0]/x", false},
        {"http://10.0.0.1/x", false},
        {"http:///x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::HttpTransport::isAllowedUrl(QUrl(QString::fromLatin1(c.url))), c.allowed)
            << c.url;
    }
    // A host set in code is read the same way.
    QUrl set(QStringLiteral("http://example.org/x"));
    set.setHost(QStringLiteral("127.1"));
    EXPECT_TRUE(platform::HttpTransport::isAllowedUrl(set));
}

TEST(ModuleHttpTransport, loadsAtTheFirstRequestAndCarriesAnswersRefusalsAndCancellation) {
    Server server;
    ASSERT_TRUE(server.start());
    QTemporaryDir empty;
    ModuleHttpTransport transport({empty.path(), QStringLiteral(BRISVEL_NETWORK_MODULE_DIR)});
    EXPECT_FALSE(transport.isLoaded());

    server.enqueue(Server::Reply::json(201, R"({"ok":true})"));
    HttpRequest request;
    request.method = "POST";
    request.url = server.baseUrl();
    request.url.setPath(QStringLiteral("/v1/x"));
    request.headers = {{"Authorization", "Bearer k"}};
    request.body = "{}";
    const bt::TransportOutcome answered = bt::runTask(bt::attemptSend(transport, request));
    EXPECT_TRUE(transport.isLoaded());
    EXPECT_TRUE(transport.loadError().isEmpty());
    ASSERT_TRUE(answered.response) << answered.errorText.toStdString();
    EXPECT_EQ(answered.response->status, 201);
    EXPECT_EQ(answered.response->body, R"({"ok":true})");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().header("Authorization"), "Bearer k");

    // The module's refusal reaches the caller as the same error type.
    HttpRequest insecure = request;
    insecure.url.setHost(QStringLiteral("example.com"));
    EXPECT_EQ(bt::runTask(bt::attemptSend(transport, insecure)).error, Kind::insecure);

    // A cancellation made by the app stops a request held inside the module.
    Server::Reply held;
    held.mode = Server::Reply::Mode::hold;
    server.enqueue(held);
    platform::HttpCancellation cancellation;
    QObject::connect(&server, &Server::requestReceived, &cancellation, &platform::HttpCancellation::cancel);
    EXPECT_EQ(bt::runTask(bt::attemptSend(transport, request, &cancellation)).error, Kind::cancelled);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(ModuleHttpTransport, aMissingOrBrokenModuleFailsEachRequestSayingWhy) {
    Server server;
    ASSERT_TRUE(server.start());
    const brisvel::testing::UnloadableModuleFolders folders(QStringLiteral("brisvel-network.so"));
    ASSERT_TRUE(folders.ready());
    for (const auto& c : folders.cases(
             QStringLiteral(
                 "No se puede conectar con el servicio: falta el módulo de red en esta instalación."),
             QStringLiteral("No se puede conectar con el servicio: no se pudo cargar el módulo de red ("),
             QStringLiteral(BRISVEL_NETWORK_MODULE_DIR))) {
        ModuleHttpTransport transport(c.folders);
        HttpRequest request;
        request.url = server.baseUrl();
        for (int i = 0; i < 2; ++i) {
            const bt::TransportOutcome outcome = bt::runTask(bt::attemptSend(transport, request));
            EXPECT_EQ(outcome.error, Kind::failed);
            EXPECT_TRUE(outcome.errorText.startsWith(c.message)) << outcome.errorText.toStdString();
            EXPECT_EQ(outcome.errorText, transport.loadError());
        }
        EXPECT_FALSE(transport.isLoaded());
    }
    bt::drainEvents();
    EXPECT_EQ(server.connections(), 0);
}
