#include "core/list/firstscreen.h"
#include "reminderstorefixture.h"
#include "services/stores/firstscreenfile.h"
#include "support/filemode.h"

#include <QFile>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using brisvel::services::FirstScreenFile;

namespace brisvel::testing {
namespace {

class FirstScreenFileTest : public ReminderStoreTest {
protected:
    QString firstScreenPath() const { return FirstScreenFile::pathFor(path()); }
    std::optional<std::vector<core::Reminder>> readFirstScreen() const {
        flushStores();
        return FirstScreenFile::readIfCurrent(path(), m_clock.now());
    }
    QByteArray firstScreenBytes() const {
        QFile file(firstScreenPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFirstScreen(const QByteArray& bytes) const {
        QFile file(firstScreenPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    static std::vector<std::string> titlesOf(const std::vector<core::Reminder>& reminders) {
        std::vector<std::string> titles;
        for (const core::Reminder& reminder : reminders) {
            titles.push_back(reminder.title);
        }
        return titles;
    }
};

TEST_F(FirstScreenFileTest, everySaveWritesTheTopOfTheListBesideTheRemindersFile) {
    auto store = makeStore();
    EXPECT_FALSE(QFile::exists(firstScreenPath())) << "nothing saved yet";
    std::vector<core::Reminder> added;
    // More than the file keeps, in an order unlike the list's, a completed one among the earliest.
    for (int i = 0; i < 400; ++i) {
        added.push_back(reminder(numbered(i), at(10, 9).adding(60.0 * ((i * 37) % 400) - 3600.0)));
    }
    added[5].completedAt = at(10, 8);
    store->addAll(added);
    std::optional<std::vector<core::Reminder>> read = readFirstScreen();
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), FirstScreenFile::kReminders);
    std::vector<core::Reminder> expected;
    for (const std::size_t index :
         core::firstScreenIndices(store->reminders(), FirstScreenFile::kReminders)) {
        expected.push_back(store->reminders()[index]);
    }
    EXPECT_EQ(*read, expected) << "the same records, whole, in list order";
    EXPECT_EQ(read->front().title, "r0");
    // It holds titles: private like the reminders file.
    EXPECT_EQ(fileMode(firstScreenPath()), 0600);
    for (const core::Reminder& shown : *read) {
        EXPECT_FALSE(shown.isCompleted());
    }

    // A later change is in the next file: the earliest reminder completed leaves it.
    store->complete(read->front().id);
    read = readFirstScreen();
    ASSERT_TRUE(read.has_value());
    EXPECT_NE(read->front().title, "r0");
    EXPECT_EQ(read->size(), FirstScreenFile::kReminders);

    // Deleting everything leaves an empty first screen, not the old one.
    std::vector<core::Uuid> ids;
    for (const core::Reminder& each : store->reminders()) {
        ids.push_back(each.id);
    }
    store->deleteReminders(ids);
    read = readFirstScreen();
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
}

TEST_F(FirstScreenFileTest, aFileThatDoesNotMatchTheRemindersFileIsIgnored) {
    auto store = makeStore();
    store->addAll({reminder("first", at(10, 10)), reminder("second", at(11, 10))});
    ASSERT_TRUE(readFirstScreen().has_value());
    const QByteArray good = firstScreenBytes();
    const QByteArray reminders = fileBytes();

    struct Step {
        const char* name;
        std::function<void()> spoil;
    };
    const std::vector<Step> steps{
        {"missing", [&] { QFile::remove(firstScreenPath()); }},
        {"empty", [&] { writeFirstScreen(QByteArray()); }},
        {"cut short", [&] { writeFirstScreen(good.first(good.size() - 10)); }},
        {"not reminders", [&] { writeFirstScreen(good.first(good.indexOf('\n') + 1) + "[{\"x\":1}]"); }},
        {"another version",
         [&] {
             QByteArray other = good;
             other.replace("brisvel-first-screen 1 ", "brisvel-first-screen 2 ");
             writeFirstScreen(other);
         }},
        {"reminders file rewritten with the same size by another program",
         [&] {
             QByteArray changed = reminders;
             changed.replace("first", "frist");
             writeFile(changed);
         }},
        {"reminders file missing", [&] { QFile::remove(path()); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        writeFile(reminders);
        writeFirstScreen(good);
        // Put back as it was, the reminders file has another modification time: only a fresh save makes a
        // match.
        store->addAll({reminder("third", at(12, 10))});
        ASSERT_TRUE(readFirstScreen().has_value());
        step.spoil();
        EXPECT_FALSE(FirstScreenFile::readIfCurrent(path(), m_clock.now()).has_value());
        if (!QFile::exists(path())) {
            writeFile(reminders);
        }
    }
}

TEST_F(FirstScreenFileTest, theFileOfAnEarlierSaveDoesNotMatchALaterOne) {
    auto store = makeStore();
    store->addAll({reminder("first", at(10, 10))});
    ASSERT_TRUE(readFirstScreen().has_value());
    const QByteArray earlier = firstScreenBytes();
    store->addAll({reminder("second", at(10, 8))});
    ASSERT_TRUE(readFirstScreen().has_value());
    writeFirstScreen(earlier);
    EXPECT_FALSE(readFirstScreen().has_value());
}

} // namespace
} // namespace brisvel::testing
