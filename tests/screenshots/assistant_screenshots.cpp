// Draws the assistant's capture screens in each state and writes each as a PNG into the folder given as
// the first argument: voice capture (setup, recording, transcribing, processing, error, the edit sheet,
// review), photo capture (setup, empty, with photos and instructions, processing, error, the
// review with notes and warnings) and the draft editor with each repeat frequency. Run by
// tools/assistant-screenshots.sh (offscreen, Spanish locale, Madrid time).
#include "core/assistant/photocapturestate.h"
#include "core/assistant/voicecapturestate.h"
#include "services/assistant/dictationsession.h"
#include "support/listenvironment.h"
#include "support/runtask.h"
#include "ui/assistant/photocaptureview.h"
#include "ui/assistant/recordbutton.h"
#include "ui/assistant/reminderdrafteditor.h"
#include "ui/assistant/reminderreviewview.h"
#include "ui/assistant/voicecaptureview.h"
#include "ui/repeat/compactrepeateditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

using namespace brisvel;
using testing::ListEnvironment;
using Draft = core::ReminderExtraction::Draft;
using Phase = services::DictationSession::Phase;

namespace {

// Set once in main, before the first picture is saved.
QString g_folder;

// Gives layouts, queued signals and short animations about 200 milliseconds (20 rounds of 10) to
// come to rest. There is no condition to wait for here, so a state that takes longer needs waitFor
// first.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

// Settles before grabbing, so callers need not do so. A picture that cannot be written ends the
// program with 1, which lets the calling script notice; the paths written go to standard output.
void save(QWidget& widget, const char* name) {
    settle();
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// Gives up after five seconds and ends the program, since going on would save a picture of some
// other state under this name.
void waitFor(const std::function<bool()>& condition) {
    if (!QTest::qWaitFor(condition, 5000)) {
        std::fprintf(stderr, "a state was not reached\n");
        std::exit(1);
    }
}

// Builds a draft as the extraction would return it. Notes and rule are moved in, as they are
// passed by value.
Draft draft(const std::string& title, core::Date due, std::vector<Draft::Note> notes = {},
            std::optional<core::RepeatRule> rule = std::nullopt) {
    Draft made;
    made.reminder = ListEnvironment::reminder(title, due);
    made.reminder.repeatRule = std::move(rule);
    made.notes = std::move(notes);
    return made;
}

QString imageFile(const QDir& folder, const QString& name, QColor paper, const QString& text) {
    QImage image(900, 1200, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    QFont font = painter.font();
    font.setPixelSize(80);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(60, 60, -60, -60), Qt::TextWordWrap, text);
    // The painter must be finished before the image is saved, as it is still attached to it until
    // then.
    painter.end();
    const QString path = folder.filePath(name);
    image.save(path, "PNG");
    return path;
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the argument check because QApplication takes the options it knows out of argc
    // and argv, which leaves the folder as the first argument.
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: assistant_screenshots FOLDER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);
    using F = core::RepeatRule::Frequency;

    // Wednesday 17 December 2026, 10:20 in Madrid.
    ListEnvironment env(core::Date{});
    // The clock is set after construction because env.at needs the environment to exist. A fixed
    // time keeps the dates in the pictures the same from run to run.
    env.clock.set(env.at(2026, 12, 17, 10, 20));
    // Both the voice and the photo review show these drafts: a plain one, one with a weekly rule
    // and a note on a repeat that was not understood, and one due on the 16th, a day before the
    // clock, with a note on its date.
    const std::vector<Draft> reply{
        draft("Llamar al dentista", env.at(2026, 12, 18, 9)),
        draft("Sacar la basura", env.at(2026, 12, 21, 20), {Draft::Note::unrecognizedRepeat("cada tanto")},
              core::RepeatRule(F::weekly, 1, env.at(2026, 12, 21, 20), env.calendar)),
        draft("Renovar el pasaporte", env.at(2026, 12, 16, 9),
              {Draft::Note::unrecognizedDate("el finde largo")}),
    };

    // Voice capture without a key.
    {
        ui::VoiceCaptureView view(env.captureDependencies());
        view.show();
        // Waits until the question of a key has been answered, whatever the answer. Before that
        // the view could not know that it has to show its setup.
        waitFor([&] { return env.keys.hasKey().has_value(); });
        save(view, "voice-setup");
    }
    // From here on there is a key, so the next views go past the setup. The voice view then
    // reaches the recording phase without a click.
    testing::runTask(env.keys.save(QStringLiteral("gsk_capturas")));

    {
        ui::VoiceCaptureView view(env.captureDependencies());
        view.show();
        waitFor([&] { return view.dictation()->phase() == Phase::recording; });
        // The level is set by hand and the meter updated once, so the picture shows a sound level
        // without a real microphone. Moving the clock on afterwards gives the recording some
        // length.
        env.microphone.power = -12.0;
        view.dictation()->recorder().updateMeter();
        env.clock.advance(14);
        save(view, "voice-recording");
        // Must be set before the click that ends the recording; otherwise the transcription could
        // be over before its picture is taken.
        env.transcriber.holding = true;
        env.transcriber.text = "mañana a las 9 llamar al dentista y todos los lunes sacar la basura";
        view.recordButton()->click();
        waitFor([&] { return view.dictation()->phase() == Phase::transcribing; });
        save(view, "voice-transcribing");
        env.transcriber.release();
        // A waiting extraction shows that the transcribed text has been passed on. It stays
        // pending until fail or succeed is called, which holds the processing screen still for its
        // picture.
        waitFor([&] { return env.extraction.waiting > 0; });
        save(view, "voice-processing");
        env.extraction.fail("No se pudo conectar con el servicio. Revisa tu conexión a internet.");
        waitFor([&] { return view.state().processError().has_value(); });
        save(view, "voice-error");
        // The retry leads from the error to a new extraction, which is then answered with the
        // drafts, so one view passes through both outcomes.
        view.retryButton()->click();
        env.extraction.succeed(reply);
        waitFor([&] { return view.reviewView() != nullptr; });
        save(view, "voice-review");
        view.startEditing();
        settle();
        // Grabs the edit sheet itself, not the view it was opened from. It is then rejected, so
        // that the view can be discarded with no sheet open.
        save(*view.editSheet(), "voice-edit-text");
        view.editSheet()->reject();
        view.discardAndDismiss();
    }

    // Voice capture with the session's own error (nothing heard).
    {
        ui::VoiceCaptureView view(env.captureDependencies());
        view.show();
        waitFor([&] { return view.dictation()->phase() == Phase::recording; });
        // Lets the transcriber answer at once, as no picture of the waiting is needed this time.
        // The text is just blanks, which the session treats as nothing heard. The error is read
        // from the dictation session and not from the view's state, where the extraction error
        // above was found.
        env.transcriber.holding = false;
        env.transcriber.text = "  ";
        view.recordButton()->click();
        waitFor([&] { return view.dictation()->error().has_value(); });
        save(view, "voice-idle-with-dictation-error");
        view.discardAndDismiss();
    }

    // Photo capture.
    QTemporaryDir folder;
    const QStringList files{
        imageFile(QDir(folder.path()), QStringLiteral("cita.png"), QColor(255, 250, 220),
                  QStringLiteral("Cita dentista\nviernes 9:00")),
        imageFile(QDir(folder.path()), QStringLiteral("recibo.png"), QColor(220, 240, 255),
                  QStringLiteral("Recibo luz\nvence 23/12")),
    };
    {
        ui::CaptureDependencies deps = env.captureDependencies();
        // Replaces the file dialog, which nobody could answer here: the callback gets both image
        // files straight away. The list is captured by reference and must outlive the view, which
        // it does as it belongs to the enclosing scope.
        deps.chooseImages = [&files](QWidget*, const std::function<void(QStringList)>& chosen) {
            chosen(files);
        };
        env.camera.present = true;
        ui::PhotoCaptureView view(std::move(deps));
        view.show();
        save(view, "photo-empty");
        view.chooseButton()->click();
        // The photos are loaded after the choice, so the picture has to wait until they are in.
        waitFor([&] { return !view.state().isLoadingPhotos(); });
        view.instructionsEdit()->setPlainText(QStringLiteral("avísame un día antes"));
        save(view, "photo-two-photos");
        view.process();
        save(view, "photo-processing");
        env.extraction.fail("La clave de API no es válida. Revísala en Ajustes.");
        waitFor([&] { return !view.state().isProcessing(); });
        save(view, "photo-error");
        // The same photos and instructions are sent again after the error, this time with an
        // answer that leads to the review.
        view.process();
        env.extraction.succeed(reply);
        waitFor([&] { return view.reviewView() != nullptr; });
        // Adds one more draft to those of the reply, so that the review also shows an entry nobody
        // has filled in.
        view.reviewView()->addDraft();
        save(view, "photo-review-notes-warnings");
        view.discardAndDismiss();
    }
    // Without the key the photo view falls back to its setup screen.
    testing::runTask(env.keys.remove());
    {
        ui::PhotoCaptureView view(env.captureDependencies());
        view.show();
        save(view, "photo-setup");
    }

    // The draft editor with each frequency.
    const std::pair<int, const char*> frequencies[] = {{2, "draft-editor-daily"},
                                                       {3, "draft-editor-weekly"},
                                                       {4, "draft-editor-monthly"},
                                                       {5, "draft-editor-yearly"}};
    for (const auto& [index, name] : frequencies) {
        ui::ReminderDraftEditor editor(draft("Pagar el alquiler", env.at(2026, 12, 20, 9)), env.clock.now(),
                                       env.time, {});
        editor.resize(420, editor.sizeHint().height());
        editor.show();
        QComboBox* combo = editor.repeatEditor()->frequencyCombo();
        combo->setCurrentIndex(index);
        // Setting the index in code does not emit activated, which Qt sends for a choice by the
        // user. It is emitted by hand so that the editor reacts as to a real choice.
        emit combo->activated(index);
        // The height is taken again because the choice can change which controls are shown, and
        // with them the size hint.
        editor.resize(420, editor.sizeHint().height());
        save(editor, name);
    }
    return 0;
}
