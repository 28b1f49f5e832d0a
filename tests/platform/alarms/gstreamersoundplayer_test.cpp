#include "platform/alarms/gstreamersoundplayer.h"
#include "platform/alarms/soundlibrary.h"
#include "support/eventloop.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using brisvel::platform::GStreamerSoundPlayer;
using brisvel::platform::SoundLibrary;
using brisvel::platform::SoundPlayer;
using brisvel::testing::drainEvents;
using brisvel::testing::waitForEvent;
using brisvel::testing::waitUntil;

namespace {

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
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    for (quint32 n = 0; n < samples; ++n) {
        out << static_cast<qint16>(8000.0 * std::sin(2.0 * M_PI * 440.0 * n / rate));
    }
    return path;
}

} // namespace

TEST(GStreamerSoundPlayer, aLoopingSoundStartsOverUntilStopped) {
    QTemporaryDir dir;
    GStreamerSoundPlayer player(kSilentOutput);
    QSignalSpy finished(&player, &SoundPlayer::finished);
    QSignalSpy failed(&player, &SoundPlayer::failed);
    const QString tone = writeShortTone(dir);
    player.play(tone, SoundPlayer::Repeat::loop);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.currentFile(), tone);

    waitForEvent([&] { return player.restarts() >= 3 || !failed.isEmpty(); });
    EXPECT_TRUE(failed.isEmpty()) << failed.first().first().toString().toStdString();
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(finished.isEmpty());

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.currentFile().isEmpty());
    const int restarts = player.restarts();
    waitUntil([] { return false; }, 300ms);
    EXPECT_EQ(player.restarts(), restarts);
}

TEST(GStreamerSoundPlayer, aSoundPlayedOnceEnds) {
    QTemporaryDir dir;
    GStreamerSoundPlayer player(kSilentOutput);
    QSignalSpy finished(&player, &SoundPlayer::finished);
    player.play(writeShortTone(dir), SoundPlayer::Repeat::once);
    waitForEvent([&] { return !finished.isEmpty(); });
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.restarts(), 0);
}

TEST(GStreamerSoundPlayer, playsEveryOneOfTheAppsSounds) {
    const SoundLibrary library = SoundLibrary::standard();
    GStreamerSoundPlayer player(QStringLiteral("fakesink sync=false"));
    for (const QString& name : SoundLibrary::kFileNames) {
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
    const Case cases[] = {
        {"unreachable audio server",
         QStringLiteral("pulsesink server=unix:") + dir.filePath(QStringLiteral("no-socket")), tone},
        {"missing file", kSilentOutput, dir.filePath(QStringLiteral("missing.wav"))},
        {"not a sound", kSilentOutput, dir.path()},
        {"no such output", QStringLiteral("nosuchsink"), tone},
    };
    for (const Case& c : cases) {
        GStreamerSoundPlayer player(c.output);
        QSignalSpy failed(&player, &SoundPlayer::failed);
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
