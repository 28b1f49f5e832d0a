// The assistant end to end from the list's bottom bar: photos and typed instructions go to the service
// (a loopback HTTP server), its reply becomes drafts, one is edited on the review page and both are
// saved into the store with their rules. Cancelling while the request runs writes nothing.
#include "core/assistant/photocapturestate.h"
#include "core/assistant/voicecapturestate.h"
#include "core/foundation/json.h"
#include "platform/assistant/dictationclipfolder.h"
#include "platform/assistant/network/networkhttptransport.h"
#include "platform/sound/gstreameraudiorecorderbackend.h"
#include "services/assistant/assistantoperations.h"
#include "services/assistant/groqclient.h"
#include "services/assistant/groqkeystore.h"
#include "support/fakecameracapture.h"
#include "support/fakesecretstore.h"
#include "support/listenvironment.h"
#include "support/loopbackhttpserver.h"
#include "support/privatepulseaudio.h"
#include "ui/app/assistantsheets.h"
#include "ui/assistant/compactrepeateditor.h"
#include "ui/assistant/photocaptureview.h"
#include "ui/assistant/processbutton.h"
#include "ui/assistant/recordbutton.h"
#include "ui/assistant/reminderdrafteditor.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/assistant/voicecaptureview.h"
#include "ui/list/bottombars.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel;
namespace bt = brisvel::testing;

namespace {

// Wraps the text as the one choice of a chat completion. The content goes in as a JSON string, so
// a reminders document passed here is escaped inside the reply and has to be parsed a second time
// by whoever reads it.
QByteArray chatReply(const std::string& content) {
    core::json::OrderedJson reply;
    reply["choices"] =
        core::json::OrderedJson::array({{{"message", {{"content", content}}}, {"finish_reason", "stop"}}});
    return QByteArray::fromStdString(core::json::write(reply));
}

// One draft without repetition and one weekly. Both dates lie after the fixture's clock, and
// 2026-12-21 is itself a Monday, so the weekly draft's due day agrees with its rule. The tests
// rely on this order: the dentist is index 0, the rubbish index 1.
const std::string kTwoReminders =
    R"({"reminders":[{"title":"Llamar al dentista","due":"2026-12-18T09:00","repeat":null},)"
    R"({"title":"Sacar la basura","due":"2026-12-21T20:00","repeat":{"frequency":"weekly","interval":1,)"
    R"("weekdays":["monday"]}}]})";

class AssistantCaptureTest : public ::testing::Test {
protected:
    // The members are all built when this body runs, so the server has already been started.
    // Checks here are EXPECT, since gtest's ASSERT cannot be used in a constructor; a failure is
    // recorded but the test body still runs.
    AssistantCaptureTest() : env(core::Date{}) {
        // Thursday 17 December 2026, 10:20: before both due dates of the canned reply, and the
        // value the saved reminders' creation time is compared with.
        env.clock.set(env.at(2026, 12, 17, 10, 20));
        // Stored under the key store's own service and account constants, so the lookup made
        // through keys finds it.
        secrets.setSecret(QString::fromUtf8(services::GroqKeyStore::kService),
                          QString::fromUtf8(services::GroqKeyStore::kAccount), "gsk_test");
        EXPECT_TRUE(serverStarted);
        // Real PNG files, because the photo screen loads them from disk. They live in the
        // temporary folder and are removed with it.
        for (const QString& name : {QStringLiteral("nota.png"), QStringLiteral("cita.png")}) {
            QImage image(800, 600, QImage::Format_RGB32);
            image.fill(Qt::white);
            const QString path = folder.filePath(name);
            EXPECT_TRUE(image.save(path, "PNG"));
            files << path;
        }
        // The fake microphone, transcribed by the service.
        dictation = env.dictation;
        // Sends the clip through the same operations object as the extraction, so a dictation
        // costs two requests to the loopback server: one for the transcription, one for the
        // drafts.
        dictation.transcribe = [this](std::string audio, std::string name) {
            return operations.transcribe(std::move(audio), std::move(name));
        };
    }

    // Takes the environment's hooks and replaces only what the assistant needs. The capture
    // dependencies point into the fixture, so the list must be destroyed before it; each test
    // keeps it in a local. A test that changes dictation does so before calling this.
    std::unique_ptr<ui::ReminderListView> makeList() {
        ui::ReminderListView::Hooks hooks = env.hooks();
        ui::CaptureDependencies capture = env.captureDependencies();
        capture.keys = &keys;
        capture.dictation = &dictation;
        // The cancellation handle is passed on untouched, which lets the screen's cancel button
        // reach the request that is running.
        capture.extract = [this](std::string text, std::vector<QByteArray> photos,
                                 QPointer<platform::HttpCancellation> cancellation) {
            return operations.extractReminderDrafts(std::move(text), std::move(photos),
                                                    std::move(cancellation));
        };
        // Answers at once with both files in place of a file dialog, which would wait for a user.
        capture.chooseImages = [this](QWidget*, const std::function<void(QStringList)>& chosen) {
            chosen(files);
        };
        // The factory already in the hooks is an argument of the new one, which then takes its
        // place.
        hooks.sheetFactory = ui::AssistantSheets::factory(std::move(capture), hooks.sheetFactory);
        auto list = env.makeView(std::move(hooks));
        list->show();
        return list;
    }

    // The photo screen opened from the bar, with both photos and the instructions.
    ui::PhotoCaptureView* openPhotoScreen(ui::ReminderListView& list) {
        // Emitting the bar's signal stands for the press. The sheet has to exist when the emit
        // returns, since it is read on the next line; a missing or different dialog gives null,
        // which the caller must check.
        emit list.addBar()->photoRequested();
        auto* screen = qobject_cast<ui::PhotoCaptureView*>(list.sheets()->dialog());
        if (screen == nullptr) {
            return nullptr;
        }
        screen->chooseButton()->click();
        // Photos load asynchronously, so processing must not start before this wait ends.
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->state().isLoadingPhotos(); }));
        screen->instructionsEdit()->setPlainText(QStringLiteral("sólo lo de la semana que viene"));
        return screen;
    }

    // Declaration order matters: each member is built after those it refers to, and destroyed
    // before them.
    bt::ListEnvironment env;
    bt::FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    bt::LoopbackHttpServer server;
    bool serverStarted = server.start(); // before the client takes its address
    platform::NetworkHttpTransport transport;
    services::GroqClient client{transport, server.baseUrl()};
    services::AssistantOperations operations{keys, *env.settings, client, env.time};
    services::DictationEnvironment dictation;
    QTemporaryDir folder;
    QStringList files;
};

} // namespace

TEST_F(AssistantCaptureTest, twoPhotosAndInstructionsBecomeTwoSavedReminders) {
    auto list = makeList();
    ui::PhotoCaptureView* screen = openPhotoScreen(*list);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->state().photos().size(), 2U);
    // Queued before the click, so the answer is ready when the request arrives.
    server.enqueue(bt::LoopbackHttpServer::Reply::json(200, chatReply(kTwoReminders)));
    screen->processButton()->click();
    // Processing also ends on an error, so this wait alone proves no success; the next check
    // prints the screen's error text if no request was made.
    ASSERT_TRUE(QTest::qWaitFor([screen] { return !screen->state().isProcessing(); }, 20000));
    ASSERT_EQ(server.requests().size(), 1) << screen->errorLabel()->text().toStdString();
    const QByteArray body = server.requests()[0].body;
    EXPECT_EQ(body.count(R"("type":"image_url")"), 2);
    EXPECT_TRUE(body.contains("sólo lo de la semana que viene"));

    ui::ReminderReviewView* review = screen->reviewView();
    ASSERT_NE(review, nullptr);
    ASSERT_EQ(review->editors().size(), 2U);
    EXPECT_EQ(review->titleLabel()->text(), QStringLiteral("Revisa 2 recordatorios"));
    // The first: a later time and a daily repetition.
    ui::ReminderDraftEditor* first = review->editors()[0];
    first->timeEdit()->setTime(QTime(10, 30));
    QComboBox* frequency = first->repeatEditor()->frequencyCombo();
    // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test
    // emits it by hand.
    frequency->setCurrentIndex(2); // "Diario"
    emit frequency->activated(2);
    review->saveButton()->click();

    EXPECT_EQ(list->sheets()->dialog(), nullptr);
    const auto& saved = env.store->reminders();
    ASSERT_EQ(saved.size(), 2U);
    EXPECT_EQ(saved[0].title, "Llamar al dentista");
    EXPECT_EQ(saved[0].dueDate, env.at(2026, 12, 18, 10, 30));
    ASSERT_TRUE(saved[0].repeatRule.has_value());
    EXPECT_EQ(saved[0].repeatRule->frequency, core::RepeatRule::Frequency::daily);
    // The new rule takes the edited time, 10:30, and not the 09:00 of the reply.
    EXPECT_EQ(saved[0].repeatRule->hour, 10);
    EXPECT_EQ(saved[0].repeatRule->minute, 30);
    EXPECT_EQ(saved[1].title, "Sacar la basura");
    ASSERT_TRUE(saved[1].repeatRule.has_value());
    EXPECT_EQ(saved[1].repeatRule->frequency, core::RepeatRule::Frequency::weekly);
    // Weekdays count from Sunday as 1, so "monday" in the reply becomes 2.
    EXPECT_EQ(saved[1].repeatRule->weekdays, (std::set<std::int64_t>{2}));
    EXPECT_EQ(saved[1].createdAt, env.clock.now());
}

TEST_F(AssistantCaptureTest, aDictationBecomesTwoDraftsOneEditedBothSaved) {
    // The real recorder, on the monitor of a private PulseAudio null sink.
    bt::PrivatePulseAudio pulse;
    if (!pulse.isRunning()) {
        GTEST_SKIP() << "no private PulseAudio daemon: " << pulse.problem().toStdString();
    }
    const QString source = pulse.monitorSource();
    // The source name is captured by value, so the factory does not depend on this test's local.
    dictation.makeBackend = [source] {
        return std::make_unique<platform::GStreamerAudioRecorderBackend>(source);
    };
    dictation.clipFolder = folder.filePath(QStringLiteral("clips"));
    ASSERT_TRUE(platform::DictationClipFolder::prepare(dictation.clipFolder));
    auto list = makeList();
    emit list->addBar()->voiceRequested();
    auto* screen = qobject_cast<ui::VoiceCaptureView*>(list->sheets()->dialog());
    ASSERT_NE(screen, nullptr);
    // With a key, recording starts on its own.
    ASSERT_TRUE(QTest::qWaitFor(
        [screen] { return screen->dictation()->phase() == services::DictationSession::Phase::recording; }));
    // Replies are queued in the order of the requests: the transcription first, then the chat
    // completion.
    server.enqueue(bt::LoopbackHttpServer::Reply::json(
        200, R"({"text":"mañana a las 9 llamar al dentista y todos los lunes sacar la basura"})"));
    server.enqueue(bt::LoopbackHttpServer::Reply::json(200, chatReply(kTwoReminders)));
    // This press ends the recording; transcription and extraction then follow without another
    // click until the review appears.
    screen->recordButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->reviewView() != nullptr; }, 20000));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests()[0].path.endsWith("/audio/transcriptions"));
    // The recorded clip went up as an MP4 file.
    EXPECT_TRUE(server.requests()[0].body.contains("ftyp"));
    EXPECT_TRUE(server.requests()[1].body.contains("sacar la basura"));
    EXPECT_EQ(screen->state().transcript(),
              "mañana a las 9 llamar al dentista y todos los lunes sacar la basura");

    ui::ReminderReviewView* review = screen->reviewView();
    ASSERT_EQ(review->editors().size(), 2U);
    // The second: Tuesdays too, at 21:00.
    ui::ReminderDraftEditor* second = review->editors()[1];
    second->timeEdit()->setTime(QTime(21, 0));
    // The rule is read back from the draft after the time was set, and only its weekdays change,
    // so it is expected to keep hour 21. Dereferencing it is valid because the reply gave this
    // draft a weekly rule.
    review->editors()[1]->setRepeatRule([&] {
        core::RepeatRule rule = *second->draft().reminder.repeatRule;
        rule.weekdays = {2, 3};
        return rule;
    }());
    review->saveButton()->click();

    EXPECT_EQ(list->sheets()->dialog(), nullptr);
    const auto& saved = env.store->reminders();
    ASSERT_EQ(saved.size(), 2U);
    EXPECT_EQ(saved[0].title, "Llamar al dentista");
    EXPECT_EQ(saved[0].dueDate, env.at(2026, 12, 18, 9));
    EXPECT_FALSE(saved[0].repeatRule.has_value());
    ASSERT_TRUE(saved[1].repeatRule.has_value());
    EXPECT_EQ(saved[1].repeatRule->weekdays, (std::set<std::int64_t>{2, 3}));
    EXPECT_EQ(saved[1].repeatRule->hour, 21);
    // Adding Tuesday does not move the due day: Monday the 21st still fits the rule, and only the
    // hour goes from 20 to 21.
    EXPECT_EQ(saved[1].dueDate, env.at(2026, 12, 21, 21));
}

TEST_F(AssistantCaptureTest, cancelWhileProcessingWritesNothing) {
    auto list = makeList();
    ui::PhotoCaptureView* screen = openPhotoScreen(*list);
    ASSERT_NE(screen, nullptr);
    // A held reply keeps the request open, so the cancel cannot lose a race against an answer.
    bt::LoopbackHttpServer::Reply held;
    held.mode = bt::LoopbackHttpServer::Reply::Mode::hold;
    server.enqueue(held);
    screen->processButton()->click();
    // Waits until the server has the request, so the cancel meets one that is really under way.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() == 1; }, 20000));
    screen->cancelButton()->click();
    EXPECT_EQ(list->sheets()->dialog(), nullptr);
    // Lets pending events run first, so that a late callback that saved something would be noticed
    // by the check below.
    QTest::qWait(0);
    EXPECT_TRUE(env.store->reminders().empty());
}
