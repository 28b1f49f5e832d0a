// The photo capture screen offscreen, over a fake camera, a fake extraction and files in a temporary
// folder: the photo limit, the enable rules, the review page and its save, and cancellation.
#include "core/assistant/photocapturestate.h"
#include "services/assistant/dictationsession.h"
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakecameracapture.h"
#include "support/fakeextraction.h"
#include "support/fakesecretstore.h"
#include "support/faketranscriber.h"
#include "support/listenvironment.h"
#include "support/runtask.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/assistant/assistantsetupprompt.h"
#include "ui/assistant/camerapicker.h"
#include "ui/assistant/dictationrow.h"
#include "ui/assistant/photocaptureview.h"
#include "ui/assistant/processbutton.h"
#include "ui/assistant/reminderreviewview.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel;
using brisvel::testing::FakeCameraCapture;
using brisvel::testing::FakeExtraction;
using brisvel::testing::FakeSecretStore;
using brisvel::testing::ListEnvironment;

namespace {

// Builds the photo capture view over fakes that the tests keep in hand. Photos come from the fake
// camera or from files written to a temporary folder, and an extraction request stays open until
// the test answers it with succeed() or fail(). This leaves time to look at the busy state, go
// back, cancel or even destroy the view in between.
class PhotoCaptureFixture : public ::testing::Test {
protected:
    PhotoCaptureFixture() : env(core::Date{}) {
        // A fixed present keeps the tests independent of the real date; the drafts below, due on
        // 22 and 23 December, lie a few days ahead of it.
        env.clock.set(env.at(2026, 12, 17, 10, 20));
        // A key is in place from the start, so a test sees the form straight away unless it
        // replaces this entry.
        secrets.setSecret(QString::fromUtf8(services::GroqKeyStore::kService),
                          QString::fromUtf8(services::GroqKeyStore::kAccount), "gsk_test");
        assistant.extract = [this](std::string text, std::vector<QByteArray> photos,
                                   QPointer<platform::HttpCancellation> cancellation) {
            return extraction.extract(std::move(text), std::move(photos), std::move(cancellation));
        };
        assistant.transcriber = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
    }

    std::unique_ptr<ui::PhotoCaptureView> make() {
        ui::CaptureDependencies deps{
            .store = *env.store,
            .keys = keys,
            .assistant = assistant,
            .time = env.time,
            .dictation = dictation,
            .assistantSettings = {.settings = *env.settings, .keys = keys, .assistant = assistant},
            .soundSettings = env.soundSettings,
            .camera = &camera,
            .chooseImages =
                [this](QWidget*, const std::function<void(QStringList)>& chosen) {
                    // Answers inside the click itself, with no dialog and no waiting, so
                    // nextChoice has to be filled before the choose button is pressed.
                    ++choices;
                    chosen(nextChoice);
                },
        };
        auto view = std::make_unique<ui::PhotoCaptureView>(std::move(deps));
        view->show();
        return view;
    }

    // Writes a real PNG, since the view is given paths and has to read and decode the files. The
    // helper uses EXPECT because an ASSERT cannot be used in a function that returns a value.
    QString imageFile(const QString& name, QColor color = Qt::darkCyan) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    // Gives false when the wait times out, so callers wrap it in ASSERT_TRUE and stop there
    // instead of checking a half-loaded screen.
    static bool waitLoaded(ui::PhotoCaptureView& view) {
        return QTest::qWaitFor([&view] { return !view.state().isLoadingPhotos(); });
    }

    // The answer reaches the screen through the event loop.
    static bool waitProcessed(ui::PhotoCaptureView& view) {
        return QTest::qWaitFor([&view] { return !view.state().isProcessing(); });
    }

    // Fills in only a title and a due date; the other fields of the draft keep their defaults.
    static core::ReminderExtraction::Draft draft(const std::string& title, core::Date due) {
        core::ReminderExtraction::Draft made;
        made.reminder = ListEnvironment::reminder(title, due);
        return made;
    }

    ListEnvironment env;
    FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    FakeCameraCapture camera;
    FakeExtraction extraction;
    QTemporaryDir folder;
    brisvel::testing::FakeAudioRecorderBackend::State mic;
    brisvel::testing::FakeTranscriber transcriber;
    brisvel::testing::FakeAssistantService assistant;
    // Placed below env, folder, mic, transcriber and assistant: its initialisers use the folder
    // path, the clock and the assistant, which must exist by then.
    services::DictationEnvironment dictation{
        .makeBackend = [this] { return std::make_unique<brisvel::testing::FakeAudioRecorderBackend>(mic); },
        .clipFolder = folder.path(),
        .clock = env.clock,
        .assistant = assistant,
    };
    QStringList nextChoice;
    int choices = 0;
};

} // namespace

TEST_F(PhotoCaptureFixture, withoutAKeyOnlyTheSetupPromptShows) {
    secrets.setSecret(QString::fromUtf8(services::GroqKeyStore::kService),
                      QString::fromUtf8(services::GroqKeyStore::kAccount), "");
    auto view = make();
    // hasKey() has no value until the keyring has answered; what the screen shows is judged only
    // after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.hasKey().has_value(); }));
    EXPECT_TRUE(view->setupPrompt()->isVisible());
    EXPECT_FALSE(view->form()->isVisible());
    // "Agregar clave" opens the assistant settings in the sheet; a stored key brings the form back.
    qobject_cast<ui::AssistantSetupPrompt*>(view->setupPrompt())->addKeyButton()->click();
    ASSERT_NE(view->settingsPage(), nullptr);
    EXPECT_TRUE(view->settingsPage()->isVisible());
    // Saved through the shared key store and not through the settings page, so the view has to
    // learn of the key from the store.
    ASSERT_TRUE(brisvel::testing::runTask(keys.save(QStringLiteral("gsk_nueva"))));
    emit view->settingsPage()->backRequested();
    // The page is dropped on the way back, not merely hidden, so a pointer to it must not be kept
    // past this signal.
    EXPECT_EQ(view->settingsPage(), nullptr);
    EXPECT_TRUE(view->form()->isVisible());
    EXPECT_FALSE(view->setupPrompt()->isVisible());
    view->cancelButton()->click();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(PhotoCaptureFixture, cameraAndFilesFillUpToThreePhotos) {
    auto view = make();
    EXPECT_TRUE(view->form()->isVisible());
    EXPECT_TRUE(view->cameraButton()->isVisible());
    EXPECT_TRUE(view->cameraButton()->text().endsWith(QStringLiteral("Tomar foto")));
    EXPECT_FALSE(view->processButton()->isEnabled());
    view->instructionsEdit()->setPlainText(QStringLiteral("sólo lo del viernes"));
    EXPECT_FALSE(view->processButton()->isEnabled()); // instructions alone are not enough

    // Cancelled camera: nothing added. Then a photo.
    view->cameraButton()->click();
    ASSERT_NE(view->cameraPicker(), nullptr);
    // Opening the picker starts the camera, and closing it has to stop the camera again, as
    // checked after reject().
    EXPECT_TRUE(camera.running);
    // The live picture shows as it comes.
    QImage live(640, 480, QImage::Format_RGB32);
    live.fill(Qt::blue);
    // The test plays the device here: the picker shows a frame when the signal arrives, without
    // the shutter being pressed.
    emit camera.frame(live);
    EXPECT_FALSE(view->cameraPicker()->preview()->pixmap().isNull());
    view->cameraPicker()->reject();
    EXPECT_FALSE(camera.running);
    EXPECT_TRUE(view->state().photos().empty());
    camera.image = QImage(2000, 1000, QImage::Format_RGB32);
    camera.image.fill(Qt::red);
    view->cameraButton()->click();
    // The photo is added within the click, so the count can be checked without running the event
    // loop.
    view->cameraPicker()->shutterButton()->click();
    ASSERT_EQ(view->state().photos().size(), 1U);
    EXPECT_TRUE(view->cameraButton()->text().endsWith(QStringLiteral("Tomar otra foto")));
    EXPECT_TRUE(view->processButton()->isEnabled());

    // Three files for two free places: the third is not added; a folder and a text named as a photo are
    // refused, each with a message.
    QFile text(folder.filePath(QStringLiteral("lista.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // Plain text under a .jpg name: the content decides, not the extension.
    text.write("leche, pan, huevos\n");
    text.close();
    // The order matters. One place is taken by the camera photo; the folder and the text file are
    // refused without using a place, a.png and b.png fill the two free ones, and c.png is left
    // over.
    nextChoice = {folder.path(), text.fileName(), imageFile(QStringLiteral("a.png")),
                  imageFile(QStringLiteral("b.png")), imageFile(QStringLiteral("c.png"))};
    view->chooseButton()->click();
    // Files load in the background, so right after the click the screen is busy: the loading row
    // shows, and choosing or processing is blocked until waitLoaded() returns.
    EXPECT_TRUE(view->loadingRow()->isVisible());
    EXPECT_FALSE(view->chooseButton()->isEnabled());
    EXPECT_FALSE(view->processButton()->isEnabled());
    ASSERT_TRUE(waitLoaded(*view));
    EXPECT_EQ(view->state().photos().size(), 3U);
    EXPECT_FALSE(view->loadingRow()->isVisible());
    // At three photos the add controls are hidden altogether, not just disabled.
    EXPECT_FALSE(view->chooseButton()->isVisible());
    EXPECT_FALSE(view->cameraButton()->isVisible());
    EXPECT_TRUE(view->skippedLabel()->text().contains(QStringLiteral("no es un archivo de imagen")));
    EXPECT_TRUE(view->skippedLabel()->text().contains(
        QStringLiteral("«lista.jpg» no se pudo leer como imagen y no se agregó.")));
    EXPECT_EQ(view->footerLabel()->text(), QString::fromStdString(core::PhotoCaptureState::photosFooter()));

    // Removing the first brings the add controls back, the others keep their order.
    const std::string second = view->state().photos()[1].jpeg;
    ASSERT_EQ(view->removeButtons().size(), 3);
    view->removeButtons().front()->click();
    ASSERT_EQ(view->state().photos().size(), 2U);
    // What was at index 1 has moved to index 0, so the right photo went and the order was kept.
    EXPECT_EQ(view->state().photos()[0].jpeg, second);
    EXPECT_TRUE(view->chooseButton()->isVisible());
}

TEST_F(PhotoCaptureFixture, dictatedInstructionsAreJoinedAndDictationBlocksTheControls) {
    auto view = make();
    // With a photo loaded the process button would be enabled, so finding it disabled below is due
    // to the dictation alone.
    nextChoice = {imageFile(QStringLiteral("a.png"))};
    view->chooseButton()->click();
    ASSERT_TRUE(waitLoaded(*view));
    // Ends in a line break on purpose: joining has to replace it with a single space before the
    // dictated words.
    view->instructionsEdit()->setPlainText(QStringLiteral("sólo lo del viernes\n"));
    view->dictationRow()->startButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->dictation()->phase() == services::DictationSession::Phase::recording; }));
    EXPECT_FALSE(view->processButton()->isEnabled());
    EXPECT_FALSE(view->chooseButton()->isEnabled());
    QTest::keyClick(view.get(), Qt::Key_Escape);
    // Escape must not close the sheet in the middle of a recording, which would lose what was
    // said.
    EXPECT_TRUE(view->isVisible());
    transcriber.text = "avísame un día antes";
    view->dictationRow()->doneButton()->click();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->dictation()->phase() == services::DictationSession::Phase::idle; }));
    EXPECT_EQ(view->instructionsEdit()->toPlainText(),
              QStringLiteral("sólo lo del viernes avísame un día antes"));
    EXPECT_TRUE(view->processButton()->isEnabled());
}

TEST_F(PhotoCaptureFixture, noCameraNoCameraButton) {
    // Set before make(), so the view finds no camera from the beginning; choosing files has to
    // remain possible.
    camera.present = false;
    auto view = make();
    EXPECT_FALSE(view->cameraButton()->isVisible());
    EXPECT_TRUE(view->chooseButton()->isVisible());
}

TEST_F(PhotoCaptureFixture, failureShowsTheErrorAndTheNextRequestClearsIt) {
    auto view = make();
    nextChoice = {imageFile(QStringLiteral("a.png"))};
    view->chooseButton()->click();
    ASSERT_TRUE(waitLoaded(*view));
    view->processButton()->click();
    // The request goes out within the click and stays unanswered, so the checks up to fail() see
    // the view in the middle of processing.
    ASSERT_EQ(extraction.calls.size(), 1U);
    EXPECT_EQ(extraction.calls[0].text, "");
    EXPECT_EQ(extraction.calls[0].photos.size(), 1U);
    EXPECT_FALSE(view->processButton()->isEnabled());
    EXPECT_TRUE(view->processButton()->isProcessing());
    // Escape does not close the sheet while processing.
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_TRUE(view->isVisible());

    extraction.fail("No hay conexión a internet.");
    ASSERT_TRUE(waitProcessed(*view));
    EXPECT_TRUE(view->errorLabel()->isVisible());
    EXPECT_TRUE(view->errorLabel()->text().contains(QStringLiteral("No hay conexión a internet.")));
    // A failed request keeps the photos, which lets the user press the button again without
    // choosing them anew.
    EXPECT_EQ(view->state().photos().size(), 1U);
    view->processButton()->click();
    // The old message goes when the new request starts, before any answer has come.
    EXPECT_FALSE(view->errorLabel()->isVisible());
    // A success without reminders is not an error: the review page opens and shows its empty
    // state.
    extraction.succeed({});
    ASSERT_TRUE(waitProcessed(*view));
    ASSERT_NE(view->reviewView(), nullptr);
    EXPECT_TRUE(view->reviewView()->emptyState()->isVisible());
}

TEST_F(PhotoCaptureFixture, reviewGoesBackKeepingPhotosAndSavesIntoTheStore) {
    auto view = make();
    nextChoice = {imageFile(QStringLiteral("a.png")), imageFile(QStringLiteral("b.png"), Qt::yellow)};
    view->chooseButton()->click();
    ASSERT_TRUE(waitLoaded(*view));
    view->instructionsEdit()->setPlainText(QStringLiteral("  avísame un día antes\n"));
    view->processButton()->click();
    // The instructions are passed on exactly as typed, with their blanks and line break.
    EXPECT_EQ(extraction.calls.back().text, "  avísame un día antes\n");
    extraction.succeed(
        {draft("Cita médica", env.at(2026, 12, 22, 9)), draft("Pagar recibo", env.at(2026, 12, 23, 9))});
    ASSERT_TRUE(waitProcessed(*view));
    ASSERT_NE(view->reviewView(), nullptr);
    EXPECT_EQ(view->reviewView()->state().review().photoCount, 2);
    EXPECT_EQ(view->reviewView()->titleLabel()->text(), QStringLiteral("Revisa 2 recordatorios"));

    view->reviewView()->findChild<QPushButton*>(QStringLiteral("reviewBack"))->click();
    // Going back discards the review page and its drafts, while the photos and the instructions
    // stay for another attempt.
    EXPECT_EQ(view->reviewView(), nullptr);
    EXPECT_EQ(view->state().photos().size(), 2U);
    EXPECT_EQ(view->instructionsEdit()->toPlainText(), QStringLiteral("  avísame un día antes\n"));

    view->processButton()->click();
    // The second answer holds one draft. The store ends with just that reminder, so the two drafts
    // of the abandoned review were never saved.
    extraction.succeed({draft("Cita médica", env.at(2026, 12, 22, 9))});
    ASSERT_TRUE(waitProcessed(*view));
    ASSERT_NE(view->reviewView(), nullptr);
    view->reviewView()->saveButton()->click();
    ASSERT_EQ(env.store->reminders().size(), 1U);
    EXPECT_EQ(env.store->reminders()[0].title, "Cita médica");
    // Saving closes the whole sheet, not only the review page.
    EXPECT_FALSE(view->isVisible());
}

TEST_F(PhotoCaptureFixture, cancelDuringProcessingClosesAndDropsTheLateResult) {
    auto view = make();
    nextChoice = {imageFile(QStringLiteral("a.png"))};
    view->chooseButton()->click();
    ASSERT_TRUE(waitLoaded(*view));
    view->processButton()->click();
    ASSERT_EQ(extraction.calls.size(), 1U);
    view->cancelButton()->click();
    EXPECT_FALSE(view->isVisible());
    // The handle is a QPointer, which turns null when its object is deleted, so it is checked
    // before it is read.
    ASSERT_TRUE(extraction.calls[0].cancellation);
    EXPECT_TRUE(extraction.calls[0].cancellation->isCancelled());
    // The fake answers in spite of the cancellation, as a reply already on its way would; no
    // review page may open and nothing may reach the store.
    extraction.succeed({draft("Tarde", env.at(2026, 12, 22, 9))});
    ASSERT_TRUE(waitProcessed(*view));
    EXPECT_EQ(view->reviewView(), nullptr);
    EXPECT_FALSE(view->state().isProcessing());
    EXPECT_TRUE(env.store->reminders().empty());

    // A screen already gone is never written to.
    view->processButton()->click();
    // Destroys the view while its request is open, so the answer below arrives with no screen left
    // to receive it.
    view.reset();
    extraction.succeed({draft("Tarde", env.at(2026, 12, 22, 9))});
    // Waits until the fake has no open request left; without this the store would be checked
    // before the late answer had been handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return extraction.waiting == 0; }));
    EXPECT_TRUE(env.store->reminders().empty());
}
