/*
 * Plays real files through the GStreamer sound module that the build produces, with output
 * elements that need no audio device. A SoundModule finds and loads the library, a
 * ModuleSoundPlayer uses it to play, and the outcome arrives from the event loop as finished or
 * failed, which the tests await through spies. The playing tests share one loaded module; those
 * about loading make their own, so that they start from an unloaded state. The last test follows a
 * failed load through to the log and the recorder.
 */
#include "platform/alarms/modulesoundplayer.h"
#include "platform/alarms/soundlibrary.h"
#include "platform/assistant/audiorecorderbackend.h"
#include "platform/sound/soundmodule.h"
#include "support/eventloop.h"
#include "support/recordinglogger.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using brisvel::platform::ModuleSoundPlayer;
using brisvel::platform::SoundLibrary;
using brisvel::platform::SoundModule;
using brisvel::platform::SoundPlayer;
using brisvel::testing::drainEvents;
using brisvel::testing::RecordingLogger;
using brisvel::testing::waitForEvent;
using brisvel::testing::waitUntil;

namespace {

// The sound module as the build makes it, loaded once for the tests that play.
SoundModule& builtModule() {
    // A static local is made at the first call and lives until the program ends, so it outlasts
    // the players that refer to it.
    static SoundModule module({QStringLiteral(BRISVEL_SOUND_MODULE_DIR)});
    return module;
}

// Plays in real time into nothing: no audio device is touched.
const QString kSilentOutput = QStringLiteral("fakesink sync=true");

// A tenth of a second of a 440 Hz tone, 16-bit mono WAV.
QString writeShortTone(const QTemporaryDir& dir) {
    constexpr quint32 rate = 8000;
    constexpr quint32 samples = rate / 10;
    const QString path = dir.filePath(QStringLiteral("tone.wav"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts what follows it: 36 bytes of headers plus the samples. Here 800 samples
    // of 2 bytes make 1600, so 1636 is written.
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The format block: 16 bytes long, PCM, one channel, 8000 samples and 16000 bytes a second, 2
    // bytes per frame, 16 bits per sample. The explicit types matter, since QDataStream writes as
    // many bytes as the type has.
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 n = 0; n < samples; ++n) {
        // The amplitude of 8000 stays well within the 16-bit limit of 32767, so the cast does not
        // overflow.
        out << static_cast<qint16>(8000.0 * std::sin(2.0 * M_PI * 440.0 * n / rate));
    }
    return path;
}

} // namespace

TEST(GStreamerSoundPlayer, aLoopingSoundStartsOverUntilStopped) {
    QTemporaryDir dir;
    ModuleSoundPlayer player(builtModule(), kSilentOutput);
    QSignalSpy finished(&player, &SoundPlayer::finished);
    QSignalSpy failed(&player, &SoundPlayer::failed);
    const QString tone = writeShortTone(dir);
    player.play(tone, SoundPlayer::Repeat::loop);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.currentFile(), tone);

    // Three restarts of a tenth of a second show a loop and not a single repeat. A failure ends
    // the wait early.
    waitForEvent([&] { return player.restarts() >= 3 || !failed.isEmpty(); });
    // The text after << is evaluated only when the check fails, so first() is not called on an
    // empty spy.
    EXPECT_TRUE(failed.isEmpty()) << failed.first().first().toString().toStdString();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(finished.isEmpty());

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.currentFile().isEmpty());
    const int restarts = player.restarts();
    // Long enough for about three more rounds of the tone, so a loop that went on after stop()
    // would change the count.
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(player.restarts(), restarts);
}

TEST(GStreamerSoundPlayer, aSoundPlayedOnceEnds) {
    QTemporaryDir dir;
    ModuleSoundPlayer player(builtModule(), kSilentOutput);
    QSignalSpy finished(&player, &SoundPlayer::finished);
    player.play(writeShortTone(dir), SoundPlayer::Repeat::once);
    waitForEvent([&] { return !finished.isEmpty(); });
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.restarts(), 0);
}

TEST(GStreamerSoundPlayer, playsEveryOneOfTheAppsSounds) {
    const SoundLibrary library = SoundLibrary::standard();
    // With sync=false the sink does not hold to the clock, so the sounds run through as fast as
    // they decode.
    ModuleSoundPlayer player(builtModule(), QStringLiteral("fakesink sync=false"));
    for (const QString& name : SoundLibrary::kFileNames) {
        // Spies made inside the loop count the signals of one sound, so a sound that fails cannot
        // be hidden by an earlier success.
        QSignalSpy finished(&player, &SoundPlayer::finished);
        QSignalSpy failed(&player, &SoundPlayer::failed);
        player.play(library.appSound(name).value_or(QString()), SoundPlayer::Repeat::once);
        waitForEvent([&] { return !finished.isEmpty() || !failed.isEmpty(); });
        EXPECT_EQ(finished.count(), 1) << name.toStdString();
    }
}

TEST(GStreamerSoundPlayer, withoutAnAudioServerItFailsAndDoesNotHang) {
    QTemporaryDir dir;
    const QString tone = writeShortTone(dir);
    struct Case {
        const char* name;
        QString output;
        QString file;
    };
    // Failures at different places: the output cannot connect, the file is absent, the path is a
    // folder, the output element does not exist. Each has to come out as the same signal with a
    // text.
    const Case cases[] = {
        {"unreachable audio server",
         QStringLiteral("pulsesink server=unix:") + dir.filePath(QStringLiteral("no-socket")), tone},
        {"missing file", kSilentOutput, dir.filePath(QStringLiteral("missing.wav"))},
        {"not a sound", kSilentOutput, dir.path()},
        {"no such output", QStringLiteral("nosuchsink"), tone},
    };
    for (const Case& c : cases) {
        ModuleSoundPlayer player(builtModule(), c.output);
        QSignalSpy failed(&player, &SoundPlayer::failed);
        // Asked to loop, so the test also shows that a failure ends the playing instead of
        // starting it over.
        player.play(c.file, SoundPlayer::Repeat::loop);
        EXPECT_TRUE(failed.isEmpty()) << c.name; // reported from the event loop, not from inside play()
        waitForEvent([&] { return !failed.isEmpty(); });
        EXPECT_FALSE(failed.first().first().toString().isEmpty()) << c.name;
        EXPECT_FALSE(player.isPlaying()) << c.name;
        // It can be used again afterwards.
        player.stop();
        drainEvents();
    }
}

TEST(GStreamerSoundPlayer, loadsTheModuleAtTheFirstNeedAndPlaysWhatWasAskedMeanwhile) {
    QTemporaryDir empty;
    QTemporaryDir dir;
    const QString tone = writeShortTone(dir);
    // The first folder holds no module, so the search has to go on to the second.
    const QStringList folders = {empty.path(), QStringLiteral(BRISVEL_SOUND_MODULE_DIR)};
    {
        // A module of its own, since the shared one may have been loaded by an earlier test.
        SoundModule module(folders);
        ModuleSoundPlayer player(module, kSilentOutput);
        drainEvents();
        EXPECT_FALSE(module.isLoaded()) << "nothing is loaded before a sound is needed";
        QSignalSpy finished(&player, &SoundPlayer::finished);
        QSignalSpy failed(&player, &SoundPlayer::failed);
        // Asked before the module is loaded: it plays once it is.
        player.play(tone, SoundPlayer::Repeat::once);
        waitForEvent([&] { return !finished.isEmpty() || !failed.isEmpty(); });
        EXPECT_EQ(finished.count(), 1);
        EXPECT_TRUE(failed.isEmpty()) << failed.first().first().toString().toStdString();
        EXPECT_TRUE(module.isLoaded());
        EXPECT_TRUE(module.loadError().isEmpty());
    }
    {
        SoundModule module(folders);
        ModuleSoundPlayer player(module, kSilentOutput);
        player.prepare(); // ahead of the first sound, on the player's thread
        // Ends on either outcome, so a failed load is reported with its reason below and not as a
        // timeout.
        waitForEvent([&] { return module.isLoaded() || !module.loadError().isEmpty(); });
        EXPECT_TRUE(module.isLoaded()) << module.loadError().toStdString();
    }
}

TEST(SoundModule, aMissingOrBrokenModuleLeavesAlarmsSilentAndSaysWhyOnce) {
    QTemporaryDir broken;
    QFile notALibrary(broken.filePath(QStringLiteral("brisvel-sound.so")));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a shared library");
    // Closing writes out the buffered bytes before the loader opens the file.
    notALibrary.close();
    QTemporaryDir empty;
    QTemporaryDir dir;
    const QString tone = writeShortTone(dir);
    struct Case {
        QStringList folders;
        QString reason;
    };
    // A folder without the file is passed over, but a file that cannot be loaded ends the search:
    // the second row fails even though a good module lies in the next folder.
    const Case cases[] = {
        {{empty.path()}, QStringLiteral("falta el módulo de sonido en esta instalación.")},
        {{broken.path(), QStringLiteral(BRISVEL_SOUND_MODULE_DIR)},
         QStringLiteral("no se pudo cargar el módulo de sonido (")},
    };
    for (const Case& c : cases) {
        RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("alarms"));
        SoundModule module(c.folders, &logger);
        ModuleSoundPlayer player(module, kSilentOutput);
        QSignalSpy failed(&player, &SoundPlayer::failed);
        // Two rings on one module: the player reports a failure for each, while the log takes a
        // single entry for both.
        for (int ring = 0; ring < 2; ++ring) {
            player.play(tone, SoundPlayer::Repeat::loop);
            // The spy keeps the earlier failure, so ring 0 waits for one signal and ring 1 for
            // two.
            waitForEvent([&] { return failed.size() > ring; });
            EXPECT_TRUE(failed.last().first().toString().startsWith(c.reason))
                << failed.last().first().toString().toStdString();
            EXPECT_FALSE(player.isPlaying());
        }
        EXPECT_FALSE(module.isLoaded());
        EXPECT_TRUE(module.loadError().startsWith(c.reason)) << module.loadError().toStdString();
        ASSERT_EQ(logger.entries().size(), 1) << "logged once, not at every ring";
        EXPECT_EQ(logger.entries().first().message, QStringLiteral("Sin sonido: ") + module.loadError());

        // The recorder of such an installation refuses to record and says why.
        const auto recorder = module.makeRecorder();
        EXPECT_FALSE(recorder->record(dir.filePath(QStringLiteral("clip.m4a")), 5.0));
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->problem(), module.loadError());
    }
}
