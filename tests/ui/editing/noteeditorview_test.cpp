/*
 * Checks the note editor from the text up: how dictated words join a note, how the waveform keeps
 * and draws its samples, and how the whole editor takes a dictation through recording,
 * transcription, optional correction and insertion. The editor tests share a fixture whose fakes
 * stand in for the microphone, the transcriber, the correction and the stores. Most of that work
 * is asynchronous, so a test starts a step, waits for the state it leads to and only then acts
 * again. Gates and held answers keep a step open long enough to look at it or cancel it.
 */
#include "services/assistant/groqkeystore.h"
#include "services/stores/settingsstore.h"
#include "support/countingsyncrequester.h"
#include "support/eventloop.h"
#include "support/fakeassistantservice.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/fakesecretstore.h"
#include "support/fakesystemsettingslink.h"
#include "support/faketranscriber.h"
#include "support/fakeuserdefaults.h"
#include "ui/editing/dictationwaveform.h"
#include "ui/editing/notedictationbar.h"
#include "ui/editing/noteeditorview.h"
#include "ui/editing/notetextview.h"

#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>
#include <stdexcept>

using namespace brisvel;
namespace bt = brisvel::testing;
using services::DictationSession;
using ui::NoteDictationBar;
using ui::NoteEditorView;
using ui::NoteTextView;
using Phase = services::DictationSession::Phase;

// Each row puts a caret or a selection in a note, inserts one dictation and checks the text, the
// caret and that the change was signalled.
TEST(NoteTextView, insertsAtTheCaretCountingUtf16Units) {
    // start and end are the selection before the insertion, equal for a plain caret; caret is the
    // position expected afterwards. All three count UTF-16 units, as QTextCursor does.
    struct Case {
        const char* name;
        QString text;
        int start;
        int end;
        QString dictated;
        QString result;
        int caret;
    };
    const QString thumbs = QStringLiteral("\U0001F44D"); // two UTF-16 units
    // The dictation loses its outer blanks, keeps its inner ones and gets a space only where it
    // would touch a word. "Comprar" ends at 7; a space and the 13 units of "dos  manzanas" put the
    // caret at 21. A space added after the dictation is passed too: "dos " leaves the caret at 4.
    // The emoji takes 2 units, so " pan " ends at 7. No space is added after a line break or an
    // opening parenthesis, or before a full stop.
    const Case cases[] = {
        {"end", QStringLiteral("Comprar"), 7, 7, QStringLiteral("dos  manzanas "),
         QStringLiteral("Comprar dos  manzanas"), 21},
        {"start", QStringLiteral("y pan"), 0, 0, QStringLiteral("dos"), QStringLiteral("dos y pan"), 4},
        {"selection replaced", QStringLiteral("Comprar leche hoy"), 8, 13, QStringLiteral("pan"),
         QStringLiteral("Comprar pan hoy"), 11},
        {"before a full stop", QStringLiteral("Comprar."), 7, 7, QStringLiteral("pan"),
         QStringLiteral("Comprar pan."), 11},
        {"after an emoji", thumbs + QStringLiteral("x"), 2, 2, QStringLiteral("pan"),
         thumbs + QStringLiteral(" pan x"), 7},
        {"after a line break", QStringLiteral("a\n"), 2, 2, QStringLiteral("pan"), QStringLiteral("a\npan"),
         5},
        {"inside parentheses", QStringLiteral("()"), 1, 1, QStringLiteral("pan"), QStringLiteral("(pan)"), 4},
    };
    for (const Case& c : cases) {
        NoteTextView view;
        view.setPlainText(c.text);
        QTextCursor cursor = view.textCursor();
        // The first call sets the anchor and the second moves only the position, which selects the
        // text between. textCursor() returns a copy, so the change takes effect only with
        // setTextCursor().
        cursor.setPosition(c.start);
        cursor.setPosition(c.end, QTextCursor::KeepAnchor);
        view.setTextCursor(cursor);
        // Created after the note is set, so it records only the change made by insert().
        QSignalSpy changed(&view, &QPlainTextEdit::textChanged);
        view.insert(c.dictated);
        EXPECT_EQ(view.toPlainText(), c.result) << c.name;
        EXPECT_EQ(view.textCursor().position(), c.caret) << c.name;
        EXPECT_FALSE(view.textCursor().hasSelection()) << c.name;
        EXPECT_FALSE(changed.isEmpty()) << c.name;
    }
}

TEST(NoteTextView, aBlankDictationChangesNothing) {
    NoteTextView view;
    view.setPlainText(QStringLiteral("nota"));
    QSignalSpy changed(&view, &QPlainTextEdit::textChanged);
    // Nothing is left once the blanks are trimmed, so insert() must not touch the document, not
    // even with an edit that gives back the same text.
    view.insert(QStringLiteral(" \n\t "));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("nota"));
    EXPECT_TRUE(changed.isEmpty());
}

TEST(NoteTextView, aCompositionIsCommittedBeforeTheDictation) {
    NoteTextView view;
    view.setPlainText(QStringLiteral("Hola"));
    view.moveCursor(QTextCursor::End);
    // Text being composed is not yet part of the document. Inserting has to commit "ma" first,
    // giving "Holama", and then add the space and the dictation; otherwise the composition would
    // be lost or land after it.
    QInputMethodEvent composing(QStringLiteral("ma"), {});
    QCoreApplication::sendEvent(&view, &composing);
    view.insert(QStringLiteral("pan"));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("Holama pan"));
}

TEST(NoteTextView, settingTheSameNoteKeepsTheCaret) {
    NoteTextView view;
    // A new note puts the caret at its end, position 7 here. Setting an equal text again must
    // leave the document alone, or the caret would jump while the user is typing.
    view.setNote(QStringLiteral("uno dos"));
    EXPECT_EQ(view.textCursor().position(), 7);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(3);
    view.setTextCursor(cursor);
    view.setNote(QStringLiteral("uno dos"));
    EXPECT_EQ(view.textCursor().position(), 3);
}

TEST(DictationWaveform, keepsTheLast200SamplesAndDrawsTheNewestAtTheRight) {
    // Levels from 0.2 to 0.9 are stretched over 0 to 1 and clamped outside that range: (0.55 -
    // 0.2) / 0.7 = 0.5.
    EXPECT_EQ(ui::DictationWaveform::barValue(0.2), 0.0);
    EXPECT_EQ(ui::DictationWaveform::barValue(0.0), 0.0);
    EXPECT_DOUBLE_EQ(ui::DictationWaveform::barValue(0.55), 0.5);
    EXPECT_EQ(ui::DictationWaveform::barValue(0.9), 1.0);
    EXPECT_EQ(ui::DictationWaveform::barValue(1.0), 1.0);

    bt::FakeAudioRecorderBackend::State mic;
    QTemporaryDir dir;
    core::FixedClock clock{core::Date{0.0}};
    services::AudioRecorder recorder(std::make_unique<bt::FakeAudioRecorderBackend>(mic), dir.path(), clock);
    ui::DictationWaveform waveform(recorder);
    // 250 samples into room for 200: the 50 oldest are dropped. The recorder was never started,
    // and a sample is stored each time all the same.
    for (int i = 0; i < 250; ++i) {
        waveform.sample();
    }
    EXPECT_EQ(waveform.samples().size(), 200U);

    // A 22-point canvas has 4 slots: the newest sample at x = 19, the fourth at x = 4; silence draws dots.
    QImage image(22, 28, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the alpha checks below mean something only after this
    // fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The values run from oldest to newest and are placed from the right, 5 points apart: 19, 14,
    // 9 and 4. The fifth would start at -1 and is left out.
    ui::DictationWaveform::drawBars(painter, QSizeF(22, 28), std::deque<double>{1.0, 0.0, 0.0, 0.0, 1.0},
                                    Qt::black);
    painter.end();
    // Counts a pixel as drawn when it is more than half opaque, so faint antialiased edges do not
    // matter.
    const auto ink = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 128; };
    EXPECT_TRUE(ink(20, 1)); // the newest, full height
    EXPECT_TRUE(ink(20, 26));
    EXPECT_TRUE(ink(15, 14)); // a dot
    EXPECT_FALSE(ink(15, 2));
    EXPECT_FALSE(ink(5, 2)); // the fourth newest is a dot; the oldest (full height) does not fit
    EXPECT_FALSE(ink(1, 14));
}

namespace {

// Each test gets a fresh fixture. The members are declared in the order they depend on each other:
// the environment, the stores and deps are built from members above them, and are destroyed before
// those.
class NoteEditorViewTest : public ::testing::Test {
protected:
    // Sends the assistant's two calls to the fixture and stores a key, so that a dictation can
    // start without a detour through the settings.
    NoteEditorViewTest() {
        assistant.transcriber = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
        // The lambda only passes the call on and is no coroutine itself. A coroutine's parameters
        // are copied into its frame, while captures stay in the lambda object and could be gone
        // when it resumes.
        assistant.correct = [this](std::string text) { return correct(this, std::move(text)); };
        secrets.setSecret(QStringLiteral("BrisvelReminders.groq"), QStringLiteral("apiKey"), "gsk_x");
    }

    // Notes the request, then waits if it is held, then fails or answers. The failure is looked up
    // after the wait, so a held correction can still be made to fail.
    static QCoro::Task<std::string> correct(NoteEditorViewTest* test, std::string text) {
        test->corrections.push_back(text);
        std::string corrected = "«" + text + "»";
        if (test->holdCorrection) {
            // Resumes when the signal is emitted, so the gate has to be opened after the
            // correction has reached this wait. The tests make sure of it by waiting for
            // isCorrecting() first.
            co_await qCoro(&test->correctionGate, &bt::Gate::opened);
        }
        if (test->correctionFailure) {
            throw std::runtime_error(*test->correctionFailure);
        }
        co_return corrected;
    }

    // Changes one field in a copy of the stored settings and writes the whole back, which leaves
    // the others as they were.
    void setCorrects(bool on) {
        core::AppSettings next = settings.stored();
        next.assistant.correctsDictation = on;
        settings.update(next);
    }

    // Records and finishes one dictation from the bar.
    void dictate(NoteEditorView& view) {
        view.requestDictation();
        // Recording starts asynchronously, and the finish button has something to finish only from
        // then on. The function returns before the transcription has answered, so callers wait for
        // the result they need.
        bt::waitUntil([&] { return view.session()->phase() == Phase::recording; });
        view.dictationBar()->finishButton()->click();
    }

    QTemporaryDir dir;
    core::FixedClock clock{core::Date{800000000.0}};
    bt::FakeAudioRecorderBackend::State mic;
    bt::FakeTranscriber transcriber;
    bt::FakeAssistantService assistant;
    // Every recorder gets a backend of its own, but all of them share the one mic state, through
    // which a test steers and inspects them.
    services::DictationEnvironment environment{
        .makeBackend = [this] { return std::make_unique<bt::FakeAudioRecorderBackend>(mic); },
        .clipFolder = dir.path(),
        .clock = clock,
        .assistant = assistant,
    };
    bt::FakeUserDefaults defaults;
    bt::CountingSyncRequester sync;
    services::SettingsStore settings{defaults, sync};
    bt::FakeSecretStore secrets;
    services::GroqKeyStore keys{secrets};
    bt::FakeSystemSettingsLink soundSettings;
    NoteEditorView::Dependencies deps{.settings = settings,
                                      .keys = keys,
                                      .dictation = environment,
                                      .assistant = assistant,
                                      .soundSettings = soundSettings,
                                      .clock = clock};
    std::vector<std::string> corrections;
    std::optional<std::string> correctionFailure;
    bool holdCorrection = false;
    bt::Gate correctionGate;
};

} // namespace

TEST_F(NoteEditorViewTest, withoutAKeyTheMicrophoneOpensTheAssistantSettings) {
    // Assigned over the existing object, which the key store was built on, and before the view is
    // created, so the key from the constructor is gone when the microphone is requested.
    secrets = bt::FakeSecretStore();
    NoteEditorView view(deps);
    view.requestDictation();
    bt::waitUntil([&] { return view.assistantSettings() != nullptr; });
    EXPECT_EQ(mic.records, 0);
    ASSERT_NE(view.assistantSettings(), nullptr);
    // Raises the signal directly. The settings have to be gone as soon as it returns, with no
    // events run in between.
    emit view.assistantSettings()->backRequested();
    EXPECT_EQ(view.assistantSettings(), nullptr);
    EXPECT_EQ(view.session()->phase(), Phase::idle);
}

TEST_F(NoteEditorViewTest, aDictationIsInsertedAtTheCaretWhenCorrectionIsOff) {
    NoteEditorView view(deps);
    view.setNote(QStringLiteral("Comprar"));
    // Starts listening after the note is set, so the first signal it sees comes from the
    // dictation.
    QSignalSpy notes(&view, &NoteEditorView::noteChanged);
    transcriber.text = "pan";
    dictate(view);
    bt::waitUntil([&] { return !notes.isEmpty(); });
    EXPECT_EQ(view.note(), QStringLiteral("Comprar pan"));
    EXPECT_EQ(notes.last().first().toString(), QStringLiteral("Comprar pan"));
    EXPECT_TRUE(corrections.empty());
}

TEST_F(NoteEditorViewTest, aCorrectedDictationIsInsertedAfterTheCorrection) {
    setCorrects(true);
    // Without the hold, the correction could answer before the bar's correcting row had been
    // looked at.
    holdCorrection = true;
    NoteEditorView view(deps);
    view.resize(400, 300);
    view.show();
    transcriber.text = "pan";
    dictate(view);
    bt::waitUntil([&] { return view.isCorrecting(); });
    EXPECT_TRUE(view.showsDictationBar());
    EXPECT_EQ(view.dictationBar()->row(), NoteDictationBar::Row::correcting);
    EXPECT_EQ(view.dictationBar()->statusText()->text(), QStringLiteral("Corrigiendo el texto…"));
    // The raw dictation is not written first and replaced later: the note stays empty until the
    // correction has answered.
    EXPECT_TRUE(view.note().isEmpty());
    correctionGate.open();
    bt::waitUntil([&] { return !view.isCorrecting(); });
    EXPECT_EQ(view.note(), QStringLiteral("«pan»"));
}

// A correction that fails must not cost the user the dictated words: they are inserted as they
// were transcribed, and the error's own message follows the fixed sentence in the notice.
TEST_F(NoteEditorViewTest, aFailedCorrectionInsertsTheDictatedTextWithANotice) {
    setCorrects(true);
    correctionFailure = "Groq no devolvió ningún texto. Intenta de nuevo.";
    NoteEditorView view(deps);
    view.resize(400, 300);
    view.show();
    transcriber.text = "pan";
    dictate(view);
    bt::waitUntil([&] { return view.correctionNotice().has_value(); });
    EXPECT_EQ(view.note(), QStringLiteral("pan"));
    EXPECT_EQ(*view.correctionNotice(),
              QStringLiteral("No se pudo corregir el texto, así que se escribió tal como "
                             "se dictó. Groq no devolvió ningún texto. Intenta de nuevo."));
    EXPECT_TRUE(view.dictationBar()->showsNotice());
    // A new dictation clears it.
    correctionFailure.reset();
    // The old notice goes as soon as a new dictation is requested, before recording has begun.
    // That dictation is then discarded, so none is under way when the view is destroyed.
    view.requestDictation();
    EXPECT_FALSE(view.correctionNotice().has_value());
    view.discardDictation();
}

TEST_F(NoteEditorViewTest, cancelledOrDiscardedWorkInsertsNothingWhenItAnswersLater) {
    // A correction cancelled while it runs.
    setCorrects(true);
    holdCorrection = true;
    NoteEditorView view(deps);
    dictate(view);
    bt::waitUntil([&] { return view.isCorrecting(); });
    view.dictationBar()->discardButton()->click();
    EXPECT_FALSE(view.isCorrecting());
    // Lets the cancelled correction answer after all. Since the expected outcome is that nothing
    // happens, there is no state to wait for, and the events are drained instead.
    correctionGate.open();
    bt::drainEvents();
    EXPECT_TRUE(view.note().isEmpty());
    EXPECT_FALSE(view.correctionNotice().has_value());

    // A transcription discarded while it runs.
    setCorrects(false);
    transcriber.holding = true;
    dictate(view);
    // One pending call means the transcriber has been asked and has not answered, so the discard
    // really falls in the middle of its work.
    bt::waitUntil([&] { return transcriber.pending() == 1; });
    EXPECT_EQ(view.dictationBar()->row(), NoteDictationBar::Row::transcribing);
    view.dictationBar()->discardButton()->click();
    transcriber.release();
    bt::drainEvents();
    EXPECT_TRUE(view.note().isEmpty());
    EXPECT_EQ(view.session()->phase(), Phase::idle);
}

TEST_F(NoteEditorViewTest, theLimitFinishesTheDictationAndLeavingThePageDiscardsIt) {
    NoteEditorView view(deps);
    transcriber.text = "pan";
    view.requestDictation();
    bt::waitUntil([&] { return view.session()->phase() == Phase::recording; });
    // The recording ends by itself, as it does at the time limit, and the meter update is where
    // the recorder notices. The text then arrives without a click on the finish button.
    mic.running = false;
    view.session()->recorder().updateMeter();
    bt::waitUntil([&] { return !view.note().isEmpty(); });
    EXPECT_EQ(view.note(), QStringLiteral("pan"));

    // hide() counts as leaving the page only for a view that is visible, so it is shown before the
    // second dictation.
    view.show();
    view.requestDictation();
    bt::waitUntil([&] { return view.session()->phase() == Phase::recording; });
    view.hide();
    EXPECT_EQ(view.session()->phase(), Phase::idle);
    // Neither the finished nor the discarded dictation leaves a clip behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(NoteEditorViewTest, theBarShowsTheErrorBeforeTheCorrectionNotice) {
    NoteEditorView view(deps);
    view.resize(400, 300);
    view.show();
    transcriber.failure = "Error 500";
    dictate(view);
    bt::waitUntil([&] { return view.session()->error().has_value(); });
    NoteDictationBar& bar = *view.dictationBar();
    // Hands the bar a correction notice while the session still has its error, so the two compete
    // for the same place. The error wins and brings its retry action.
    bar.refresh(false,
                QStringLiteral("No se pudo corregir el texto, así que se escribió tal como se dictó. X"));
    EXPECT_EQ(bar.noticeText()->text(), QStringLiteral("Error 500"));
    EXPECT_EQ(bar.noticeAction()->text(), QStringLiteral("Reintentar"));
    EXPECT_FALSE(bar.noticeAction()->isHidden());
    // Closing the error (a reset of the session) reveals the correction's notice, without an action.
    bar.noticeClose()->click();
    EXPECT_FALSE(view.session()->error().has_value());
    EXPECT_FALSE(view.session()->canRetry());
    EXPECT_TRUE(bar.showsNotice());
    EXPECT_TRUE(bar.noticeText()->text().startsWith(QStringLiteral("No se pudo corregir el texto")));
    EXPECT_TRUE(bar.noticeAction()->isHidden());
    // No notice while a dictation runs.
    transcriber.failure.reset();
    bar.refresh(true, QStringLiteral("aviso"));
    EXPECT_FALSE(bar.showsNotice());
}

TEST_F(NoteEditorViewTest, aRefusedMicrophoneOffersTheSoundSettingsWhenTheyCanBeOpened) {
    NoteEditorView view(deps);
    view.resize(400, 300);
    view.show();
    mic.permission = false;
    view.requestDictation();
    bt::waitUntil([&] { return view.session()->needsMicrophonePermission(); });
    NoteDictationBar& bar = *view.dictationBar();
    // No correction notice is given, so what the bar shows comes from the session's refused
    // permission alone.
    bar.refresh(false, std::nullopt);
    EXPECT_EQ(bar.noticeAction()->text(), QStringLiteral("Abrir Configuración"));
    EXPECT_FALSE(bar.noticeAction()->isHidden());
    bar.noticeAction()->click();
    EXPECT_EQ(soundSettings.opened, 1);
    // Whether the settings can be opened is asked again on each refresh; when they cannot, the
    // action is hidden rather than left without effect.
    soundSettings.available = false;
    bar.refresh(false, std::nullopt);
    EXPECT_TRUE(bar.noticeAction()->isHidden());
}

TEST_F(NoteEditorViewTest, theCorrectionSwitchIsStoredForTheWholeApp) {
    NoteEditorView view(deps);
    // The switch starts off. Each click is written to the stored settings at once, so the choice
    // holds beyond this note.
    view.dictationBar()->correctionToggle()->click();
    EXPECT_TRUE(settings.stored().assistant.correctsDictation);
    EXPECT_EQ(view.dictationBar()->correctionToggle()->accessibleDescription(), QStringLiteral("Activado"));
    view.dictationBar()->correctionToggle()->click();
    EXPECT_FALSE(settings.stored().assistant.correctsDictation);
}
