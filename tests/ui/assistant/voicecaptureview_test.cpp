// The voice capture screen offscreen, over a fake microphone, a fake transcriber and a fake extraction:
// recording on open, joined transcripts, the edit sheet, errors, the time limit and cancellation.
#include "core/assistant/voicecapturestate.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakeextraction.h"
#include "support/fakesecretstore.h"
#include "support/faketranscriber.h"
#include "support/listenvironment.h"
#include "support/runtask.h"
#include "ui/assistant/dictationerrorview.h"
#include "ui/assistant/recordbutton.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/assistant/voicecaptureview.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

using namespace brisvel;
namespace bt = brisvel::testing;
using Phase = services::DictationSession::Phase;

namespace {

using FakeDrafts = std::vector<core::ReminderExtraction::Draft>;

// A keyring that holds a key but answers a read only when the test lets it (renaming `gate`).
class SlowKeyring final : public platform::SecretStore {
public:
    // Giving the object a different name emits objectNameChanged, and that signal resumes the
    // waiting read. Setting the name it already has would emit nothing.
    QObject gate;
    int reads = 0;

    QCoro::Task<Result> read(QString, QString) override {
        // Counted before the wait, so a test can see that a read has begun while its answer is
        // still pending.
        ++reads;
        co_await qCoro(&gate, &QObject::objectNameChanged);
        co_return Result{Result::Status::ok, QByteArrayLiteral("gsk_lento"), 0};
    }
    QCoro::Task<Result> write(QString, QString, QByteArray) override {
        co_return Result{Result::Status::ok, {}, 0};
    }
    QCoro::Task<Result> remove(QString, QString) override { co_return Result{Result::Status::ok, {}, 0}; }
};

class VoiceCaptureFixture : public ::testing::Test {
protected:
    // The clock is set in the body because at() belongs to the environment, which has to be
    // constructed first.
    VoiceCaptureFixture() : env(core::Date{}) {
        env.clock.set(env.at(2026, 12, 17, 10, 20));
        // The assistant's two entry points lead into the fakes held by this fixture. Transcription
        // is answered from the text a test has set; an extraction stays pending until the test
        // lets it succeed or fail.
        assistant.extract = [this](std::string text, std::vector<QByteArray> photos,
                                   QPointer<platform::HttpCancellation> cancellation) {
            return extraction.extract(std::move(text), std::move(photos), std::move(cancellation));
        };
        assistant.transcriber = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
    }

    // The capture screens' dependencies over these fakes and `keyStore`.
    ui::CaptureDependencies dependencies(services::GroqKeyStore& keyStore) {
        // The screen and its assistant settings receive the same key store, so both work from one
        // answer about the key. It is a parameter so that a test can put a slow keyring behind it.
        return {
            .store = *env.store,
            .keys = keyStore,
            .assistant = assistant,
            .time = env.time,
            .dictation = dictation,
            .assistantSettings = {.settings = *env.settings, .keys = keyStore, .assistant = assistant},
            .soundSettings = env.soundSettings,
        };
    }

    // Places the key directly in the secret store, beneath the key store. Tests that expect
    // recording call this before make().
    void storeKey(const QByteArray& key = "gsk_test") {
        secrets.setSecret(QString::fromUtf8(services::GroqKeyStore::kService),
                          QString::fromUtf8(services::GroqKeyStore::kAccount), key);
    }

    std::unique_ptr<ui::VoiceCaptureView> make() {
        auto view = std::make_unique<ui::VoiceCaptureView>(dependencies(keys));
        view->show();
        return view;
    }

    // Runs the event loop until the phase is reached and returns false on timeout, which is why
    // callers wrap it in ASSERT_TRUE.
    static bool waitPhase(ui::VoiceCaptureView& view, Phase phase) {
        return QTest::qWaitFor([&] { return view.dictation()->phase() == phase; });
    }

    // Stops the recording with the button and waits until its text is being processed.
    bool speak(ui::VoiceCaptureView& view, const std::string& text) {
        // The text must be set before the click, since the click ends the recording and sends it
        // to be transcribed. The wait also ends on a dictation error, so a blank text returns true
        // as well and the caller must check which happened.
        transcriber.text = text;
        view.recordButton()->click();
        return QTest::qWaitFor(
            [&] { return extraction.waiting > 0 || view.dictation()->error().has_value(); });
    }

    // Completes the pending extraction, then lets the event loop run until the screen is no longer
    // processing, so the review can be examined straight after.
    bool answer(ui::VoiceCaptureView& view, FakeDrafts drafts) {
        extraction.succeed(std::move(drafts));
        return QTest::qWaitFor([&] { return !view.state().isProcessing(); });
    }

    static FakeDrafts drafts(std::initializer_list<const char*> titles, core::Date due) {
        FakeDrafts made;
        for (const char* title : titles) {
            core::ReminderExtraction::Draft draft;
            draft.reminder = bt::ListEnvironment::reminder(title, due);
            made.push_back(draft);
        }
        return made;
    }

    bt::ListEnvironment env;
    bt::FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    QTemporaryDir folder;
    // The microphone's state lives here and not in the backend, which the session creates for
    // itself. Tests can thus read it after the view has closed, or change it during a recording.
    bt::FakeAudioRecorderBackend::State mic;
    bt::FakeTranscriber transcriber;
    bt::FakeExtraction extraction;
    bt::FakeAssistantService assistant;
    // Built from the folder, the clock and the assistant, so it has to be declared after them.
    services::DictationEnvironment dictation{
        .makeBackend = [this] { return std::make_unique<bt::FakeAudioRecorderBackend>(mic); },
        .clipFolder = folder.path(),
        .clock = env.clock,
        .assistant = assistant,
    };
};

} // namespace

TEST_F(VoiceCaptureFixture, withAKeyRecordingStartsOnOpenAndWithoutOneNothingRecords) {
    auto withoutKey = make();
    // hasKey() is empty until the keyring has answered. Without this wait, finding no recording
    // would prove nothing, as it might simply not have started yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.hasKey().has_value(); }));
    EXPECT_TRUE(withoutKey->setupPrompt()->isVisible());
    EXPECT_EQ(mic.records, 0);
    withoutKey->cancelButton()->click();
    EXPECT_FALSE(withoutKey->isVisible());

    storeKey();
    // The key store has already answered that there is no key, so the key is also saved through it
    // and not only placed underneath.
    ASSERT_TRUE(brisvel::testing::runTask(keys.save(QStringLiteral("gsk_test"))));
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Escuchando…"));
    EXPECT_TRUE(view->recordingView()->isVisible());
    EXPECT_EQ(view->recordButton()->phase(), Phase::recording);
    // With nothing transcribed yet the sheet may be closed; the recording goes with it.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    // Closing the sheet must also stop the microphone; otherwise it would go on recording with no
    // window open.
    EXPECT_FALSE(mic.running);
}

TEST_F(VoiceCaptureFixture, recordingWaitsForTheKeyringsAnswer) {
    SlowKeyring keyring;
    services::GroqKeyStore slowKeys{keyring};
    ui::VoiceCaptureView view(dependencies(slowKeys));
    view.show();
    // One pass of the event loop lets the read begin. While it is pending the screen shows neither
    // the key prompt nor the recording, because it does not yet know which one applies.
    QTest::qWait(0);
    EXPECT_EQ(keyring.reads, 1);
    EXPECT_FALSE(view.setupPrompt()->isVisible());
    EXPECT_FALSE(view.recordingView()->isVisible());
    EXPECT_EQ(mic.records, 0);
    keyring.gate.setObjectName(QStringLiteral("answered"));
    ASSERT_TRUE(waitPhase(view, Phase::recording));
    EXPECT_TRUE(view.recordingView()->isVisible());
}

TEST_F(VoiceCaptureFixture, recordingsAreJoinedAndProcessedIntoAReview) {
    storeKey();
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    // The steps run as one chain: speak() ends at a pending extraction, answer() turns it into a
    // review, and only then does reviewView() exist.
    ASSERT_TRUE(speak(*view, "mañana llamar a Ana"));
    EXPECT_TRUE(view->processingView()->isVisible());
    EXPECT_EQ(extraction.calls.back().text, "mañana llamar a Ana");
    QTest::keyClick(view.get(), Qt::Key_Escape); // blocked: a transcript exists
    EXPECT_TRUE(view->isVisible());
    ASSERT_TRUE(answer(*view, drafts({"Llamar a Ana"}, env.at(2026, 12, 18, 9))));
    ASSERT_NE(view->reviewView(), nullptr);
    EXPECT_TRUE(view->reviewView()->isVisible());
    EXPECT_TRUE(view->reviewView()->findChild<QLabel*>(QStringLiteral("reviewSourceText"))->text() ==
                QStringLiteral("mañana llamar a Ana"));

    // "Agregar más": the transcript stays and the next recording is joined to it.
    view->reviewView()->findChild<QPushButton*>(QStringLiteral("reviewAddMore"))->click();
    EXPECT_EQ(view->reviewView(), nullptr);
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    ASSERT_TRUE(speak(*view, "y comprar pan"));
    // The second request carries the whole joined text, with a space between the parts, and not
    // just the new words. Its drafts therefore stand for everything said and replace the earlier
    // review.
    EXPECT_EQ(extraction.calls.back().text, "mañana llamar a Ana y comprar pan");
    ASSERT_TRUE(answer(*view, drafts({"Llamar a Ana", "Comprar pan", "Regar"}, env.at(2026, 12, 18, 9))));

    // Saving three drafts adds them in one step and closes the sheet.
    view->reviewView()->saveButton()->click();
    EXPECT_EQ(env.store->reminders().size(), 3U);
    EXPECT_FALSE(view->isVisible());
}

TEST_F(VoiceCaptureFixture, theEditSheetKeepsTheReviewForTheSameTextAndReprocessesAChangedOne) {
    storeKey();
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    ASSERT_TRUE(speak(*view, "comprar pan"));
    ASSERT_TRUE(answer(*view, drafts({"Comprar pan"}, env.at(2026, 12, 18, 9))));
    // Kept to show later that the same review object survived, with any edits made in it, and was
    // not rebuilt from equal data.
    ui::ReminderReviewView* first = view->reviewView();

    view->reviewView()->findChild<QPushButton*>(QStringLiteral("reviewEditText"))->click();
    ASSERT_NE(view->editSheet(), nullptr);
    EXPECT_EQ(view->editField()->toPlainText(), QStringLiteral("comprar pan"));
    view->editField()->setPlainText(QStringLiteral(" \n"));
    EXPECT_FALSE(view->editDoneButton()->isEnabled());
    // This differs from the transcript only in the whitespace around it, so it counts as
    // unchanged: the review stays and no second extraction is requested.
    view->editField()->setPlainText(QStringLiteral("  comprar pan\n"));
    view->editDoneButton()->click();
    // The sheet may be deleted at once or only hidden for now; either counts as closed.
    EXPECT_FALSE(view->editSheet() && view->editSheet()->isVisible());
    EXPECT_EQ(view->reviewView(), first);
    EXPECT_EQ(extraction.calls.size(), 1U);

    view->reviewView()->findChild<QPushButton*>(QStringLiteral("reviewEditText"))->click();
    view->editField()->setPlainText(QStringLiteral("comprar leche"));
    view->editDoneButton()->click();
    EXPECT_EQ(view->reviewView(), nullptr);
    EXPECT_TRUE(view->processingView()->isVisible());
    // Nothing waits between the click and these checks, so the old review must go and the new
    // request must be sent within the click itself.
    ASSERT_EQ(extraction.calls.size(), 2U);
    EXPECT_EQ(extraction.calls.back().text, "comprar leche");
}

TEST_F(VoiceCaptureFixture, aFailedExtractionOffersRetryAndRecordingAgain) {
    storeKey();
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    ASSERT_TRUE(speak(*view, "pan"));
    extraction.fail("No se pudo conectar con el servicio.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->errorView()->isVisible(); }));
    EXPECT_EQ(view->errorText()->text(), QStringLiteral("No se pudo conectar con el servicio."));
    // Retrying sends the transcript already held, with no new recording.
    view->retryButton()->click();
    EXPECT_TRUE(view->processingView()->isVisible());
    EXPECT_EQ(extraction.calls.back().text, "pan");
    extraction.fail("otra vez");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->errorView()->isVisible(); }));
    // Recording again, unlike retrying, drops the transcript, so the next recording starts from
    // nothing instead of being joined to "pan".
    view->recordAgainButton()->click();
    EXPECT_TRUE(view->state().transcript().empty());
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
}

TEST_F(VoiceCaptureFixture, nothingHeardLeavesTheTranscriptAndShowsTheSessionsError) {
    storeKey();
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    // Here speak() returns through its error branch: blank text is refused by the dictation
    // session and never reaches the extraction.
    ASSERT_TRUE(speak(*view, "   "));
    ASSERT_TRUE(waitPhase(*view, Phase::idle));
    EXPECT_TRUE(view->dictationError()->isVisible());
    EXPECT_TRUE(extraction.calls.empty());
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Haz clic para hablar"));
}

TEST_F(VoiceCaptureFixture, theTimeLimitFinishesAndProcessesWithoutATap) {
    storeKey();
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    // speak() would click the button, and this test is about finishing without a click, so the
    // text is set by hand.
    transcriber.text = "sacar la basura";
    mic.running = false; // the recorder stopped at its limit
    // The meter update is where the session notices that the recorder has stopped. Calling it
    // directly avoids waiting for a timer.
    view->dictation()->recorder().updateMeter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return extraction.waiting > 0; }));
    EXPECT_EQ(extraction.calls.back().text, "sacar la basura");
}

TEST_F(VoiceCaptureFixture, cancelWhileProcessingProducesNoReviewAndStoresNothing) {
    storeKey();
    auto view = make();
    ASSERT_TRUE(waitPhase(*view, Phase::recording));
    ASSERT_TRUE(speak(*view, "pan"));
    view->cancelButton()->click();
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(extraction.calls.back().cancellation->isCancelled());
    // The answer arrives after the cancellation, as a late network reply might. The view is hidden
    // but still exists, and it must drop the drafts without building a review or reporting an
    // error.
    ASSERT_TRUE(answer(*view, drafts({"Pan"}, env.at(2026, 12, 18, 9))));
    EXPECT_EQ(view->reviewView(), nullptr);
    EXPECT_FALSE(view->state().processError().has_value());
    EXPECT_TRUE(env.store->reminders().empty());
}
