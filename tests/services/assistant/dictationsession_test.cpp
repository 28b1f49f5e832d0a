/*
 * Drives a dictation session through recording, transcription, retry and disposal, with microphone
 * and speech service faked and the clips written as real files in a temporary folder. The session
 * takes a recorder backend from its environment, records a clip, then passes the audio to the
 * assistant, whose transcriber hook leads to the fixture's fake. Tests steer the fakes through
 * shared state, even after the session exists, and read the outcome from the returned text, the
 * phase, the error and the files left on disk. Where timing matters, a gate or a held transcriber
 * suspends the work so that other calls can land in between.
 */
#include "services/assistant/dictationsession.h"
#include "support/fakeassistantservice.h"
#include "support/fakeaudiorecorderbackend.h"
#include "support/faketranscriber.h"
#include "support/runtask.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
namespace bt = brisvel::testing;
using services::AudioRecorder;
using services::DictationSession;
using Phase = services::DictationSession::Phase;

namespace {

class DictationSessionTest : public ::testing::Test {
protected:
    DictationSessionTest() {
        // Captures the fixture rather than a copy of the fake, so a text, failure or hold set
        // after the session is built still applies to the next transcription.
        assistant.transcriber = [this](std::string audio, std::string name) {
            return transcriber.transcribe(std::move(audio), std::move(name));
        };
    }

    // Bare file names, not paths, so tests compare them with QFileInfo::fileName().
    QStringList clips() const { return QDir(dir.path()).entryList(QDir::Files); }

    // Starts and finishes one dictation with the transcriber as set.
    std::optional<QString> dictate(DictationSession& session) {
        // When start() is refused nothing is recording, so finish() returns nothing and leaves the
        // error from start() in place. That lets the failure table use this helper for microphone
        // and service failures alike.
        bt::runTask(session.start());
        return bt::runTask(session.finish());
    }

    QTemporaryDir dir;
    core::FixedClock clock{core::Date{800000000.0}};
    // Outlives the backends built on it: tests set its switches before or during a recording and
    // read the path, limit and record count back from it.
    bt::FakeAudioRecorderBackend::State mic;
    bt::FakeTranscriber transcriber;
    bt::FakeAssistantService assistant;
    // Declared last because its initialisers use the folder, clock, microphone state and assistant
    // above, and members are built in declaration order.
    services::DictationEnvironment environment{
        .makeBackend = [this] { return std::make_unique<bt::FakeAudioRecorderBackend>(mic); },
        .clipFolder = dir.path(),
        .clock = clock,
        .assistant = assistant,
    };
};

} // namespace

TEST_F(DictationSessionTest, aDictationSendsTheClipAndReturnsTheTrimmedTranscript) {
    DictationSession session(environment);
    transcriber.text = "  comprar pan \n";
    bt::runTask(session.start());
    EXPECT_EQ(session.phase(), Phase::recording);
    EXPECT_TRUE(session.recorder().isRecording());
    EXPECT_EQ(session.recorder().startedAt(), clock.now());
    EXPECT_EQ(mic.lastLimit, 600.0);
    // Fatal on a mismatch, since first() on an empty list is not allowed.
    ASSERT_EQ(clips().size(), 1);
    EXPECT_TRUE(clips().first().startsWith(QStringLiteral("dictado-")));

    EXPECT_EQ(bt::runTask(session.finish()), QStringLiteral("comprar pan"));
    ASSERT_EQ(transcriber.calls.size(), 1U);
    EXPECT_EQ(transcriber.calls[0].audio, mic.audio.toStdString());
    // Only the file's name goes to the service; the local folder stays out of the request.
    EXPECT_EQ(QString::fromStdString(transcriber.calls[0].fileName), QFileInfo(mic.lastPath).fileName());
    EXPECT_EQ(session.phase(), Phase::idle);
    EXPECT_FALSE(session.error());
    EXPECT_FALSE(session.canRetry());
    // A successful transcription leaves nothing to retry, so the clip is deleted.
    EXPECT_TRUE(clips().isEmpty());
}

TEST_F(DictationSessionTest, failuresEndAsMessagesWithTheirRemedy) {
    struct Case {
        const char* name;
        bool permission;
        bool canRecord;
        std::string text;
        std::optional<std::string> failure;
        std::optional<QString> error;
        bool needsPermission;
        bool canRetry;
        int clipsLeft;
    };
    // Each row breaks one thing and leaves the rest working, so the message can only come from
    // that cause. A blank transcript such as " \n " trims to nothing and counts as an error
    // without a retry, because sending the same clip again would not help; a service error is the
    // one row that keeps its clip.
    const Case cases[] = {
        {"denied",
         false,
         true,
         "x",
         {},
         QStringLiteral(
             "Brisvel no tiene permiso para usar el micrófono. Actívalo en la configuración del sistema."),
         true,
         false,
         0},
        {"no microphone",
         true,
         false,
         "x",
         {},
         QStringLiteral("No se pudo empezar a grabar: El micrófono no está disponible."),
         false,
         false,
         0},
        {"nothing heard",
         true,
         true,
         " \n ",
         {},
         QStringLiteral("No se escuchó nada en la grabación. Intenta de nuevo."),
         false,
         false,
         0},
        {"service error", true, true, "x", std::string("No hay una clave de API de Groq."),
         QStringLiteral("No hay una clave de API de Groq."), false, true, 1},
    };
    for (const Case& c : cases) {
        // A folder for each row, so that the clip kept by the service error is not counted in
        // another row.
        QTemporaryDir caseDir;
        environment.clipFolder = caseDir.path();
        mic.permission = c.permission;
        mic.canRecord = c.canRecord;
        transcriber.text = c.text;
        transcriber.failure = c.failure;
        DictationSession session(environment);
        EXPECT_EQ(dictate(session), std::nullopt) << c.name;
        EXPECT_EQ(session.phase(), Phase::idle) << c.name;
        EXPECT_EQ(session.error(), c.error) << c.name;
        EXPECT_EQ(session.needsMicrophonePermission(), c.needsPermission) << c.name;
        EXPECT_EQ(session.canRetry(), c.canRetry) << c.name;
        EXPECT_EQ(QDir(caseDir.path()).entryList(QDir::Files).size(), c.clipsLeft) << c.name;
    }
    // A backend that knows why it cannot record (its installation lacks the sound module) says so.
    QTemporaryDir caseDir;
    environment.clipFolder = caseDir.path();
    mic.permission = true;
    mic.canRecord = false;
    // The backend's own reason takes the place of the general "not available" text, after the same
    // "No se pudo empezar a grabar: " prefix.
    mic.problem = QStringLiteral("falta el módulo de sonido en esta instalación.");
    DictationSession session(environment);
    EXPECT_EQ(dictate(session), std::nullopt);
    EXPECT_EQ(session.error(),
              QStringLiteral("No se pudo empezar a grabar: falta el módulo de sonido en esta instalación."));
    EXPECT_TRUE(QDir(caseDir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(DictationSessionTest, aFailedClipIsKeptForRetryAndDeletedWhenItSucceeds) {
    DictationSession session(environment);
    transcriber.failure = "Sin conexión.";
    EXPECT_EQ(dictate(session), std::nullopt);
    ASSERT_TRUE(session.failedAudio());
    // Taken before the retry, so the file can still be looked up once the session has let go of
    // the clip.
    const QString kept = *session.failedAudio();
    EXPECT_TRUE(QFile::exists(kept));

    transcriber.failure.reset();
    transcriber.text = "leche";
    EXPECT_EQ(bt::runTask(session.retry()), QStringLiteral("leche"));
    EXPECT_EQ(transcriber.calls.size(), 2U);
    // The retry sends the recording already on disk; it does not record again.
    EXPECT_EQ(transcriber.calls[1].audio, transcriber.calls[0].audio);
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_FALSE(session.canRetry());
    EXPECT_FALSE(session.error());
    // Nothing kept: retry does nothing.
    EXPECT_EQ(bt::runTask(session.retry()), std::nullopt);
    EXPECT_EQ(transcriber.calls.size(), 2U);
}

TEST_F(DictationSessionTest, operationsInTheWrongPhaseChangeNothing) {
    DictationSession session(environment);
    EXPECT_EQ(bt::runTask(session.finish()), std::nullopt); // idle
    EXPECT_EQ(bt::runTask(session.retry()), std::nullopt);  // nothing kept
    bt::runTask(session.start());
    // The record count below stays at 1, so a start during a recording neither restarts it nor
    // replaces its clip.
    bt::runTask(session.start()); // recording
    EXPECT_EQ(mic.records, 1);
    EXPECT_EQ(bt::runTask(session.retry()), std::nullopt);
    session.reset(); // not idle
    EXPECT_EQ(session.phase(), Phase::recording);

    // Keeps the transcription unanswered until release(), which holds the session in the
    // transcribing phase for the calls below.
    transcriber.holding = true;
    // QCoro tasks run at once up to their first suspension, so the phase has already changed
    // before anyone awaits this one.
    QCoro::Task<std::optional<QString>> finishing = session.finish();
    EXPECT_EQ(session.phase(), Phase::transcribing);
    bt::runTask(session.start()); // transcribing
    EXPECT_EQ(mic.records, 1);
    EXPECT_EQ(bt::runTask(session.finish()), std::nullopt);
    transcriber.release();
    // The ignored calls did not disturb the pending finish(): it still delivers the fake's default
    // text.
    EXPECT_EQ(bt::runTask(std::move(finishing)), QStringLiteral("hola"));
}

TEST_F(DictationSessionTest, aTranscriptArrivingAfterDiscardIsDroppedAndItsClipDeleted) {
    // A late failure needs its own round: handled as usual, it would set an error and keep the
    // clip for a retry that a discarded session must not offer.
    for (const bool fails : {false, true}) {
        DictationSession session(environment);
        transcriber.failure = fails ? std::optional<std::string>("Error 500") : std::nullopt;
        transcriber.holding = true;
        bt::runTask(session.start());
        QCoro::Task<std::optional<QString>> finishing = session.finish();
        // The session becomes idle at once, without waiting for the service; the pending task
        // finds out when it resumes.
        session.discard();
        EXPECT_EQ(session.phase(), Phase::idle);
        transcriber.release();
        EXPECT_EQ(bt::runTask(std::move(finishing)), std::nullopt);
        EXPECT_EQ(session.phase(), Phase::idle);
        EXPECT_FALSE(session.error());
        EXPECT_FALSE(session.canRetry());
        EXPECT_TRUE(clips().isEmpty()) << (fails ? "failed" : "succeeded");
    }
}

TEST_F(DictationSessionTest, aTranscriptArrivingAfterTheSessionIsGoneIsDroppedAndItsClipDeleted) {
    transcriber.holding = true;
    auto session = std::make_unique<DictationSession>(environment);
    bt::runTask(session->start());
    QCoro::Task<std::optional<QString>> finishing = session->finish();
    // This resets the unique_ptr and so destroys the session; it is not DictationSession::reset().
    // The suspended finish() outlives it and, once released, must still delete the clip without
    // touching the destroyed object.
    session.reset();
    transcriber.release();
    EXPECT_EQ(bt::runTask(std::move(finishing)), std::nullopt);
    EXPECT_TRUE(clips().isEmpty());
}

TEST_F(DictationSessionTest, aSessionDiscardedWhileAskingForTheMicrophoneNeverRecords) {
    bt::Gate gate;
    // Suspends start() at the permission question, before any recording exists. A grant that
    // arrives after the discard must not switch the microphone on.
    mic.permissionGate = &gate;
    DictationSession session(environment);
    QCoro::Task<> starting = session.start();
    session.discard();
    gate.open();
    bt::runTask(std::move(starting));
    EXPECT_EQ(mic.records, 0);
    EXPECT_EQ(session.phase(), Phase::idle);
    EXPECT_FALSE(session.recorder().isRecording());
    EXPECT_TRUE(clips().isEmpty());
}

TEST_F(DictationSessionTest, discardKeepsTheMessageAndResetOrStartClearsIt) {
    mic.permission = false;
    DictationSession session(environment);
    bt::runTask(session.start());
    // The session is already idle after the refusal, and discard() leaves the message and the
    // permission hint for the user to read.
    session.discard();
    EXPECT_TRUE(session.error());
    EXPECT_TRUE(session.needsMicrophonePermission());
    session.reset();
    EXPECT_FALSE(session.error());
    EXPECT_FALSE(session.needsMicrophonePermission());

    // Brings the refusal back after the reset, so that the next start has an old error to clear.
    bt::runTask(session.start());
    mic.permission = true;
    bt::runTask(session.start());
    EXPECT_EQ(session.phase(), Phase::recording);
    EXPECT_FALSE(session.error());
    EXPECT_FALSE(session.needsMicrophonePermission());

    // Discarding while recording deletes the clip and reports nothing.
    session.discard();
    EXPECT_EQ(session.phase(), Phase::idle);
    EXPECT_FALSE(session.error());
    EXPECT_TRUE(clips().isEmpty());
}

TEST_F(DictationSessionTest, aNewStartOrResetDeletesTheKeptClip) {
    for (const bool byReset : {false, true}) {
        DictationSession session(environment);
        transcriber.failure = "Error";
        dictate(session);
        ASSERT_TRUE(session.failedAudio());
        const QString kept = *session.failedAudio();
        if (byReset) {
            session.reset();
        } else {
            bt::runTask(session.start());
        }
        EXPECT_FALSE(QFile::exists(kept));
        EXPECT_FALSE(session.canRetry());
        // In the start round this removes the new recording; in the reset round nothing is left to
        // discard. Either way the folder ends empty.
        session.discard();
    }
    EXPECT_TRUE(clips().isEmpty());
}

TEST(AudioRecorder, levelFollowsTheAveragePower) {
    // The values fit (power + 50) / 50 held between 0 and 1: -10 gives 40 / 50 = 0.8, while -160
    // and 3 lie outside the range and give 0 and 1.
    const std::pair<double, double> cases[] = {{-60.0, 0.0}, {-50.0, 0.0}, {-25.0, 0.5}, {-10.0, 0.8},
                                               {0.0, 1.0},   {3.0, 1.0},   {-160.0, 0.0}};
    for (const auto& [power, level] : cases) {
        EXPECT_DOUBLE_EQ(AudioRecorder::levelForPower(power), level) << power;
    }
}

TEST_F(DictationSessionTest, recorderReportsItsLimitAndKeepsTheClipUntilStopped) {
    AudioRecorder recorder(std::make_unique<bt::FakeAudioRecorderBackend>(mic), dir.path(), clock);
    QSignalSpy levels(&recorder, &AudioRecorder::levelChanged);
    // Before any start, stop() has no clip to give and discard() has nothing to delete; both are
    // harmless.
    EXPECT_EQ(recorder.stop(), std::nullopt);
    recorder.discard();
    recorder.start();
    const QString first = mic.lastPath;
    mic.power = -25.0;
    recorder.updateMeter();
    recorder.updateMeter();
    EXPECT_DOUBLE_EQ(recorder.level(), 0.5);
    EXPECT_EQ(levels.count(), 1) << "an unchanged level is not signalled again";

    // A second start discards the first clip.
    recorder.start();
    EXPECT_FALSE(QFile::exists(first));
    // No test moves the clock, so both starts happen at the same instant and the clip's name
    // cannot depend on the time alone.
    EXPECT_NE(mic.lastPath, first);

    mic.running = false; // the backend ended the clip at its limit
    recorder.updateMeter();
    EXPECT_TRUE(recorder.reachedLimit());
    // Reaching the limit does not end the recording for the recorder: the clip waits for stop(),
    // so what was said up to then is not lost.
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(recorder.level(), 0.0);
    const std::optional<QString> clip = recorder.stop();
    ASSERT_TRUE(clip);
    EXPECT_TRUE(QFile::exists(*clip));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.startedAt());
    EXPECT_TRUE(recorder.reachedLimit()) << "kept until the next start";
    recorder.start();
    EXPECT_FALSE(recorder.reachedLimit());
    recorder.discard();
    // Only the stopped clip remains. The first went with the second start and the last with
    // discard(), but a clip returned by stop() is the caller's, and later starts and discards
    // leave it alone.
    EXPECT_EQ(clips(), QStringList{QFileInfo(*clip).fileName()});
}
