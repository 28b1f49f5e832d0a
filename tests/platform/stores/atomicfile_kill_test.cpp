// A process killed at any moment while saving leaves either the old file or the new one, whole.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace {
// Builds a JSON array of reminders, with a comma before every element but the first. The result is
// compared byte for byte with what the saver writes, so a change of format here needs the same
// change there. Counts of 400 and 150 give very different lengths, so a mixture or a cut file
// matches neither.
QByteArray list(int count) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        out += (i > 0 ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) +
               R"(,"title":"Recordatorio número )" + QByteArray::number(i) + R"("})";
    }
    return out + "]";
}
} // namespace

TEST(AtomicFileKill, saverKilledAtRandomMomentsLeavesOldOrNewFile) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/reminders.json");
    const QByteArray expected[2] = {list(400), list(150)};
    // A new seed for every run varies the moments; the trace prints it with a failure.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    SCOPED_TRACE("seed " + std::to_string(seed));

    constexpr int kKills = 200;
    int killedWhileRunning = 0;
    for (int i = 0; i < kKills; ++i) {
        QProcess saver;
        saver.start(QStringLiteral(BRISVEL_TEST_TOOLS_DIR "/atomic_save_loop"), {path});
        ASSERT_TRUE(saver.waitForStarted(5000));
        // The delay counts from the saver's first output, so that its start-up does not use it up.
        ASSERT_TRUE(saver.waitForReadyRead(5000)) << "kill " << i;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(5000));
        // CrashExit means ended by a signal. A saver that had ended by itself would not have been
        // interrupted, so the final count must reach all 200.
        killedWhileRunning += saver.exitStatus() == QProcess::CrashExit ? 1 : 0;

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "kill " << i;
        const QByteArray content = file.readAll();
        ASSERT_TRUE(content == expected[0] || content == expected[1])
            << "kill " << i << ": " << content.size() << " bytes";
    }
    EXPECT_EQ(killedWhileRunning, kKills);
}
