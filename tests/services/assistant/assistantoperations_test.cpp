/*
 * Runs the assistant operations over fake defaults, secrets and HTTP transport, so that each case
 * checks both what is sent and what comes back. A test queues a canned reply, runs one operation
 * to its end, then compares the result, or the text of the exception, and inspects the request the
 * transport recorded. The clock is fixed and moves only when a test advances it, which makes
 * prompts and creation times exact. Model names come from settings written before each test.
 */
#include "core/assistant/extractiondraft.h"
#include "core/foundation/json.h"
#include "services/assistant/assistantoperations.h"
#include "services/assistant/groqclient.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "support/civildate.h"
#include "support/countingsyncrequester.h"
#include "support/fakehttptransport.h"
#include "support/fakesecretstore.h"
#include "support/fakeuserdefaults.h"
#include "support/runtask.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel;
namespace bt = brisvel::testing;
using brisvel::test::utcDate;
using core::GroqAPIError;

namespace {

// The JSON of a chat reply whose text is `content`.
QByteArray chatReply(const std::string& content) {
    core::json::OrderedJson reply;
    // The explicit array() keeps the inner braces as one object inside a list; a bare list of
    // string-keyed pairs would itself become an object, and choices would lose its array.
    reply["choices"] =
        core::json::OrderedJson::array({{{"message", {{"content", content}}}, {"finish_reason", "stop"}}});
    return QByteArray::fromStdString(core::json::write(reply));
}

// The text of what the call threw; empty when it succeeded.
template <class T> QCoro::Task<std::string> failure(QCoro::Task<T> task) {
    try {
        // A failure inside the task is rethrown at the co_await, so the await has to sit within
        // the try. Only exceptions derived from std::exception are turned into text.
        co_await std::move(task);
    } catch (const std::exception& error) {
        co_return std::string(error.what());
    }
    co_return std::string();
}

class AssistantOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        secrets.setSecret(QStringLiteral("BrisvelReminders.groq"), QStringLiteral("apiKey"), "gsk_live");
        core::AppSettings next = settings.stored();
        // Each role gets a different name, so a request body shows by itself which setting the
        // model was taken from.
        next.assistant.textModel = "texto-1";
        next.assistant.visionModel = "vision-1";
        next.assistant.correctionModel = "correccion-1";
        settings.update(next);
    }

    // The request body sent to the service, parsed.
    core::json::Json sentBody(int index = 0) const {
        // The parse result is dereferenced unchecked, so this suits only requests with a JSON
        // body; the transcription test searches the raw bytes instead.
        return *core::json::parse(transport.requests().at(index).body.toStdString());
    }

    // Members are built in this order and destroyed in reverse: each object is handed ones
    // declared above it, so moving one up would pass on something not yet constructed.
    bt::FakeUserDefaults defaults;
    bt::CountingSyncRequester sync;
    services::SettingsStore settings{defaults, sync};
    bt::FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    bt::FakeHttpTransport transport;
    services::GroqClient client{transport, QUrl(QStringLiteral("https://api.example.test"))};
    // 19:06 UTC is 20:06 in Madrid, which is one hour ahead in December.
    core::FixedClock clock{utcDate(2026, 12, 14, 19, 6)};
    core::FixedCalendarContext time{clock, core::Calendar("Europe/Madrid", "es_ES")};
    services::AssistantOperations operations{keys, settings, client, time};
};

} // namespace

TEST_F(AssistantOperationsTest, withoutAKeyNothingIsSent) {
    // SetUp has stored a key, so it is the failed read that makes the operations report it as
    // missing.
    secrets.failReads = 1;
    const std::string missing = "Falta la clave de API de Groq. Agrégala en Configuración → Asistente.";
    EXPECT_EQ(bt::runTask(failure(operations.extractReminderDrafts("pan", {}, {}))), missing);
    EXPECT_EQ(bt::runTask(failure(operations.correctDictatedText("hola", {}))), missing);
    EXPECT_EQ(bt::runTask(failure(operations.fetchAvailableModels({}))), missing);
    EXPECT_EQ(bt::runTask(failure(operations.transcribe("audio", "dictado-1.m4a"))), missing);
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(AssistantOperationsTest, textBecomesDraftsThroughTheTextModel) {
    transport.enqueue(
        {200,
         chatReply(R"({"reminders":[{"title":"Comprar pan","due":"2026-12-15T09:00","repeat":null}]})")});
    // Time moves while the request is under way: the system prompt must still carry 19:06 UTC,
    // while the draft's createdAt must be 19:36.
    transport.onSend = [this] { clock.advance(30 * 60); }; // the reply arrives at 20:36
    const auto drafts = bt::runTask(operations.extractReminderDrafts("  comprar pan mañana ", {}, {}));
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].reminder.title, "Comprar pan");
    // The reply gives 09:00 without an offset; read in the calendar's Madrid zone, that is 08:00
    // UTC.
    EXPECT_EQ(drafts[0].reminder.dueDate, utcDate(2026, 12, 15, 8, 0));
    EXPECT_EQ(drafts[0].reminder.createdAt, utcDate(2026, 12, 14, 19, 36)); // parsed when the reply came

    ASSERT_EQ(transport.requests().size(), 1);
    const platform::HttpRequest& request = transport.requests().front();
    EXPECT_EQ(request.url.toString(), QStringLiteral("https://api.example.test/openai/v1/chat/completions"));
    EXPECT_EQ(request.timeout, std::chrono::seconds(120));
    EXPECT_TRUE(
        request.headers.contains(qMakePair(QByteArray("Authorization"), QByteArray("Bearer gsk_live"))));
    const auto body = sentBody();
    EXPECT_EQ(body["model"], "texto-1");
    EXPECT_EQ(body["temperature"], 0.2);
    EXPECT_EQ(body["response_format"]["type"], "json_object");
    ASSERT_EQ(body["messages"].size(), 2u);
    EXPECT_EQ(body["messages"][0]["role"], "system");
    EXPECT_EQ(body["messages"][0]["content"],
              core::ReminderExtraction::systemPrompt(utcDate(2026, 12, 14, 19, 6),
                                                     core::Calendar("Europe/Madrid", "es_ES"), false));
    // The spaces around the typed text are trimmed before it is put under the heading.
    EXPECT_EQ(body["messages"][1]["content"], "Nota:\ncomprar pan mañana");
}

TEST_F(AssistantOperationsTest, photosGoToTheVisionModelAfterTheText) {
    transport.enqueue({200, chatReply(R"({"reminders":[]})")});
    const auto drafts =
        bt::runTask(operations.extractReminderDrafts("", {QByteArray("one"), QByteArray("two")}, {}));
    // An empty list is a valid answer and gives no drafts, unlike a reply that can't be read,
    // which throws.
    EXPECT_TRUE(drafts.empty());
    const auto body = sentBody();
    EXPECT_EQ(body["model"], "vision-1");
    const auto& content = body["messages"][1]["content"];
    // One text part and two photos, in the order given. The text part is there even for an empty
    // note, filled with a fixed sentence.
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[0]["text"], "Sin indicaciones: crea los recordatorios a partir de las fotos.");
    EXPECT_EQ(content[1]["image_url"]["url"], "data:image/jpeg;base64,b25l");
    EXPECT_EQ(content[2]["image_url"]["url"], "data:image/jpeg;base64,dHdv");
    EXPECT_NE(body["messages"][0]["content"].get<std::string>().find("fotos (listas"), std::string::npos);
}

TEST_F(AssistantOperationsTest, unreadableRepliesAndServiceErrorsPassThrough) {
    // The HTTP status is a success here, so the error can come only from reading the reply's text.
    transport.enqueue({200, chatReply("Lo siento, no puedo.")});
    EXPECT_EQ(
        bt::runTask(failure(operations.extractReminderDrafts("x", {}, {}))),
        "El modelo no devolvió recordatorios en el formato esperado. Intenta de nuevo o elige otro modelo.");
    // The service's own message is kept, after a blank line, below the translated explanation.
    transport.enqueue({429, R"({"error":{"message":"slow down"}})"});
    EXPECT_EQ(bt::runTask(failure(operations.extractReminderDrafts("x", {}, {}))),
              "Se alcanzó el límite de uso de Groq. Espera un momento e intenta de nuevo.\n\nslow down");
}

TEST_F(AssistantOperationsTest, correctionCleansTheReply) {
    // The reasoning block, the blank lines and the outer quotation marks all go; only the sentence
    // is left.
    transport.enqueue({200, chatReply("<think>La hora es {5:30}</think>\n\n«Compra pan a las 5:30.»")});
    EXPECT_EQ(bt::runTask(operations.correctDictatedText("compra pan a las cinco y media", {})),
              "Compra pan a las 5:30.");
    const auto body = sentBody();
    EXPECT_EQ(body["model"], "correccion-1");
    EXPECT_FALSE(body.contains("response_format"));
    EXPECT_TRUE(body["messages"][0]["content"].get<std::string>().starts_with(
        "Eres un corrector de textos dictados"));
    EXPECT_EQ(body["messages"][1]["content"], "compra pan a las cinco y media");

    // A reasoning block that never closes leaves no text, and that is reported as an error rather
    // than returned as an empty correction.
    transport.enqueue({200, chatReply("<think>sin fin")});
    EXPECT_EQ(bt::runTask(failure(operations.correctDictatedText("x", {}))),
              "Groq no devolvió ningún texto. Intenta de nuevo.");
}

TEST_F(AssistantOperationsTest, modelsOfTheKey) {
    transport.enqueue({200, R"({"data":[{"id":"b"},{"id":"a","active":false},{"id":"A"}]})"});
    // "a" is dropped as inactive, while entries without the flag count as available. The reply's
    // order b, A comes back as A, b.
    EXPECT_EQ(bt::runTask(operations.fetchAvailableModels({})), (std::vector<std::string>{"A", "b"}));
    EXPECT_EQ(transport.requests().front().method, "GET");
    EXPECT_EQ(transport.requests().front().timeout, std::chrono::seconds(30));
}

TEST_F(AssistantOperationsTest, transcriptionUsesTheModelAndLanguageOfTheSettings) {
    core::AppSettings next = settings.stored();
    next.assistant.transcriptionModel = "whisper-x";
    next.assistant.transcriptionLanguage = "";
    // The operations object already exists at this point, so the new values arrive only if
    // settings are read at each call.
    settings.update(next);
    transport.enqueue({200, R"({"text":"  hola  "})"});
    EXPECT_EQ(bt::runTask(operations.transcribe("audio", "dictado-1.m4a")), "hola");
    const QByteArray body = transport.requests().front().body;
    EXPECT_TRUE(body.contains("whisper-x"));
    EXPECT_TRUE(body.contains("dictado-1.m4a"));
    // An empty language leaves the form field out altogether instead of sending it blank.
    EXPECT_FALSE(body.contains("name=\"language\""));
}
