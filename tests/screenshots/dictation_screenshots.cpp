// Draws dictation in the states worth looking at and writes each as a PNG into the folder given as the
// first argument: the note page while recording (waveform), while transcribing, while correcting and
// with an error; the assistant settings without a key and with one, and a model picker; the record
// button and the dictation row of the capture screens. Run by tools/dictation-screenshots.sh
// (offscreen, Spanish locale, Madrid time), over fakes: no microphone or network is used.
#include "services/assistant/groqkeystore.h"
#include "support/eventloop.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakesecretstore.h"
#include "support/faketranscriber.h"
#include "support/listenvironment.h"
#include "ui/assistant/assistantsettingsview.h"
#include "ui/assistant/assistantsetupprompt.h"
#include "ui/assistant/dictationrow.h"
#include "ui/assistant/elapsedtext.h"
#include "ui/assistant/processbutton.h"
#include "ui/assistant/recordbutton.h"
#include "ui/editing/dictationwaveform.h"
#include "ui/editing/notedictationbar.h"
#include "ui/editing/noteeditorview.h"
#include "ui/editing/notetextview.h"
#include "ui/editing/remindereditorview.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <cmath>
#include <cstdio>
#include <qcoro/qcorosignal.h>

using namespace brisvel;
using testing::ListEnvironment;

namespace {

// Puts one note editor through a whole dictation, then builds the settings, capture controls and
// setup prompt in separate blocks, saving a picture at each stop. The fakes declared at the top of
// main are shared by reference, and main steers them between pictures: the microphone level,
// whether a transcription is held, its text or its failure. Each such change has to be made before
// the call that uses it. save() lets the event loop run before it grabs, so a state must hold
// still by itself until the picture is taken. g_folder must be set before the first save().
QString g_folder;

// Runs the event loop for at least 200 ms, twenty rounds of 10, so that layouts, posted events and
// short timers are done before a grab.
void settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
}

void save(QWidget& widget, const char* name) {
    settle();
    const QString path = QDir(g_folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    // A picture that can't be written ends the whole run with status 1, so a script calling this
    // program does not go on with an incomplete set.
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

// Suspends on a signal that nothing in this program emits, which keeps the correcting state on
// screen for as long as the picture needs. The gate is static so that it outlives any one call,
// and the co_return only gives the coroutine its result type.
QCoro::Task<std::string> neverCorrects(std::string) {
    static testing::Gate never;
    co_await qCoro(&never, &testing::Gate::opened);
    co_return std::string();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dictation_screenshots FOLDER\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    ListEnvironment env(core::Date{});
    env.clock.set(env.at(2025, 12, 15, 10, 20));
    QTemporaryDir clips;
    testing::FakeAudioRecorderBackend::State mic;
    testing::FakeTranscriber transcriber;
    // Transcripts from the fake above, corrections that never end, no models.
    testing::FakeAssistantService assistant;
    // Captures the transcriber by reference, so the changes main makes to its fields later on
    // reach the service.
    assistant.transcriber = [&transcriber](std::string audio, std::string name) {
        return transcriber.transcribe(std::move(audio), std::move(name));
    };
    assistant.correct = &neverCorrects;
    const services::DictationEnvironment dictation{
        .makeBackend = [&mic] { return std::make_unique<testing::FakeAudioRecorderBackend>(mic); },
        .clipFolder = clips.path(),
        .clock = env.clock,
        .assistant = assistant,
    };
    testing::FakeSecretStore secrets;
    // This entry makes the difference between the two settings pictures: keys is built over a
    // store that holds it, noKey further down over an empty one.
    secrets.setSecret(QStringLiteral("BrisvelReminders.groq"), QStringLiteral("apiKey"), "gsk_x");
    services::GroqKeyStore keys(secrets);

    // The note page of a reminder with a note, dictating.
    core::Reminder reminder =
        env.store->reminders().empty() ? core::Reminder{} : env.store->reminders().front();
    // Title and note are overwritten whichever reminder was picked above, and setReminders leaves
    // this one alone in the store. It has to be there before the editor is opened on its id.
    reminder.title = "Comprar para la cena";
    reminder.note = "Pan, queso y tomates.\nPreguntar por el vino de la otra vez";
    env.store->setReminders({reminder});
    ui::ReminderEditorView::Dependencies deps{.store = *env.store,
                                              .settings = *env.settings,
                                              .time = env.time,
                                              .note = {.settings = *env.settings,
                                                       .keys = keys,
                                                       .dictation = dictation,
                                                       .assistant = assistant,
                                                       .soundSettings = env.soundSettings,
                                                       .clock = env.clock}};
    {
        ui::ReminderEditorView editor(core::EditorTarget::edit(reminder.id), reminder, deps);
        editor.resize(480, 640);
        editor.show();
        editor.openNoteEditor();
        // The note page is dereferenced here, so openNoteEditor() has to come first.
        ui::NoteEditorView& note = *editor.noteEditor();
        settle();
        note.textView()->setFocus();
        note.requestDictation();
        // Waits for the phase itself, not for a fixed time, because the recorder must be running
        // before the meter is fed.
        testing::waitUntil(
            [&] { return note.session()->phase() == services::DictationSession::Phase::recording; });
        // Seven seconds of speech.
        ui::DictationWaveform& waveform = *note.dictationBar()->waveform();
        for (int i = 0; i < 100; ++i) {
            // The product of a fast and a slow sine gives bursts of differing height, and max()
            // turns its negative parts into silence at -50. At i = 0 the power is -50; at i = 4 it
            // is about -50 + 50 * 0.97 * 0.69, or -16.5.
            mic.power = -50.0 + 50.0 * std::max(0.0, std::sin(i * 0.45) * std::sin(i * 0.09 + 0.4));
            // The order matters: the recorder reads the new power first, then the waveform takes
            // its sample.
            note.session()->recorder().updateMeter();
            waveform.sample();
        }
        // The loop above takes almost no real time, so the clock is moved by hand and the elapsed
        // text is told to refresh.
        env.clock.advance(7.0);
        note.dictationBar()->elapsedText()->tick();
        save(editor, "note-recording");

        // Holding is switched on before the recording ends, so the transcription stays pending
        // while the picture is taken.
        transcriber.holding = true;
        note.finishDictation();
        save(editor, "note-transcribing");
        transcriber.holding = false;
        // The text is set before release(), which lets the held transcription end with it. Waiting
        // for idle keeps the next step from starting on a busy session.
        transcriber.text = "y llamar a Marta";
        transcriber.release();
        testing::waitUntil(
            [&] { return note.session()->phase() == services::DictationSession::Phase::idle; });

        // Starts from the stored settings so that the other fields keep their values. The change
        // stays in env.settings for the blocks below.
        core::AppSettings corrects = env.settings->stored();
        corrects.assistant.correctsDictation = true;
        env.settings->update(corrects);
        note.insertDictation(QStringLiteral("y postre"));
        save(editor, "note-correcting");
        // The correction would not end by itself, so it is cancelled before the next dictation is
        // requested.
        note.cancelCorrection();

        transcriber.failure = "Groq no respondió a tiempo. Revisa tu conexión e intenta de nuevo.";
        note.requestDictation();
        testing::waitUntil(
            [&] { return note.session()->phase() == services::DictationSession::Phase::recording; });
        note.finishDictation();
        // The failure arrives asynchronously too, so the picture waits for the error to be set.
        testing::waitUntil([&] { return note.session()->error().has_value(); });
        note.textView()->setFocus();
        save(editor, "note-error");
        transcriber.failure.reset();
    }

    // The assistant settings, without a key and with one.
    {
        testing::FakeSecretStore empty;
        services::GroqKeyStore noKey(empty);
        ui::AssistantSettingsView view({*env.settings, noKey, assistant});
        view.setBackTitle(QStringLiteral("Configuración"));
        view.resize(480, 900);
        view.show();
        save(view, "assistant-settings-no-key");
    }
    {
        core::AppSettings next = env.settings->stored();
        // The chosen vision model is deliberately easy to tell apart here: it is not one of the
        // six available models.
        next.assistant.availableModels = {"openai/gpt-oss-120b",     "openai/gpt-oss-20b",
                                          "llama-3.3-70b-versatile", "whisper-large-v3",
                                          "whisper-large-v3-turbo",  "meta-llama/llama-guard-4"};
        next.assistant.visionModel = "meta-llama/llama-4-scout";
        env.settings->update(next);
        ui::AssistantSettingsView view({*env.settings, keys, assistant});
        view.setBackTitle(QStringLiteral("Configuración"));
        view.resize(480, 900);
        view.show();
        save(view, "assistant-settings");
        // The picker is opened by index on the view already on screen, so its picture has the same
        // settings behind it.
        view.openPicker(2);
        save(view, "model-picker-vision");
    }

    // The capture screens' controls.
    {
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&sheet);
        // Only the recording button has a level above zero.
        for (const auto& [phase, level] : {std::pair{ui::RecordButton::Phase::idle, 0.0},
                                           std::pair{ui::RecordButton::Phase::recording, 0.6},
                                           std::pair{ui::RecordButton::Phase::transcribing, 0.0}}) {
            auto* button = new ui::RecordButton(&sheet);
            button->setPhase(phase);
            button->setLevel(level);
            layout->addWidget(button);
        }
        // The sheet is not shown first: grab() renders a hidden widget as well.
        save(sheet, "record-buttons");
    }
    {
        // Declared before the sheet, so it is destroyed after the row that uses it. This session
        // is not started and gives the row at rest.
        services::DictationSession session(dictation);
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        sheet.resize(420, 260);
        auto* layout = new QVBoxLayout(&sheet);
        layout->addWidget(new ui::DictationRow(session, QStringLiteral("Dictar indicaciones"), {}, env.clock,
                                               env.soundSettings, &sheet));
        auto* recording = new services::DictationSession(dictation, &sheet);
        layout->addWidget(new ui::DictationRow(*recording, QStringLiteral("Dictar indicaciones"), {},
                                               env.clock, env.soundSettings, &sheet));
        auto* process = new ui::ProcessButton(&sheet);
        layout->addWidget(process);
        auto* processing = new ui::ProcessButton(&sheet);
        processing->setProcessing(true);
        layout->addWidget(processing);
        sheet.show();
        recording->start();
        mic.power = -12.0;
        // Passes the new power on to the recorder by hand, before save() lets the event loop run.
        recording->recorder().updateMeter();
        save(sheet, "dictation-row-and-process-button");
        // Ends the recording without a transcription before the sheet and its rows go away.
        recording->discard();
    }
    {
        ui::AssistantSetupPrompt prompt;
        prompt.resize(420, 420);
        prompt.show();
        save(prompt, "assistant-setup-prompt");
    }
    return 0;
}
