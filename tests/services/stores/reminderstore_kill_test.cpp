// A process killed at any moment while the store saves leaves a file that loads and holds either the
// list before the save or the list after it, never anything else; what the killed write left aside is
// removed at the next start, so no copy of deleted reminders stays on disk.
#include "platform/stores/atomicfile.h"
#include "reminderstorefixture.h"
#include "services/stores/firstscreenfile.h"

#include <QDir>
#include <QProcess>
#include <chrono>
#include <csignal>
#include <random>
#include <thread>

using namespace brisvel;
using namespace brisvel::testing;

TEST_F(ReminderStoreTest, saverKilledAtRandomMomentsLeavesTheOldOrTheNewList) {
    // 100 reminders; the saver ticks and unticks the first item of the third one.
    std::vector<core::Reminder> unticked;
    for (int i = 0; i < 100; ++i) {
        core::Reminder made = reminder("Recordatorio número " + std::to_string(i), at(10 + i % 20, 9));
        made.note = "Nota del recordatorio " + std::to_string(i);
        unticked.push_back(std::move(made));
    }
    unticked[2].checklist = std::vector<core::ChecklistItem>{{core::Uuid::random(), "Primera", false},
                                                             {core::Uuid::random(), "Segunda", true}};
    std::vector<core::Reminder> ticked = unticked;
    ticked[2].checklist->front().isDone = true;
    writeFile(QByteArray::fromStdString(core::encodeReminderArray(unticked)));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    constexpr int kKills = 200;
    int seen[2] = {0, 0};
    int leftAside = 0;
    for (int i = 0; i < kKills; ++i) {
        QProcess saver;
        saver.start(QStringLiteral(BRISVEL_TEST_TOOLS_DIR "/reminders_save_loop"), {path()});
        ASSERT_TRUE(saver.waitForStarted(5000));
        ASSERT_TRUE(saver.waitForReadyRead(5000))
            << "kill " << i << ": " << saver.readAllStandardError().constData();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(5000));
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << "kill " << i << ": the saver stopped by itself";

        const auto store = makeStore();
        ASSERT_FALSE(store->lastError()) << "kill " << i;
        const bool isUnticked = store->reminders() == unticked;
        const bool isTicked = store->reminders() == ticked;
        ASSERT_TRUE(isUnticked || isTicked) << "kill " << i;
        ++seen[isTicked ? 1 : 0];

        // The start of the next instance clears what the killed write left; nothing else is there.
        // The first-screen file beside it is written after it, so it may not be there yet.
        const QString firstScreen = QString::fromLatin1(services::FirstScreenFile::kFileName);
        leftAside += platform::AtomicFile::removeStaleTemporaries(
            folder(), {QStringLiteral("reminders.json"), firstScreen});
        QStringList left = QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeOne(firstScreen);
        ASSERT_EQ(left, QStringList{QStringLiteral("reminders.json")}) << "kill " << i;
    }
    RecordProperty("temporariesLeftAside", leftAside);
    // The kills landed at different points of the loop.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}
