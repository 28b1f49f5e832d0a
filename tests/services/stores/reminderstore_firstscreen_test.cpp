// A store started on the first screen's reminders: it shows them without waiting for the whole file,
// and whatever needs the list (a reader, any change, the alarm pass) gets the whole list, so nothing
// the file holds is lost or missed because it was not on the first screen.
#include "reminderstorefixture.h"
#include "services/stores/firstscreenfile.h"
#include "support/eventloop.h"
#include "support/signalcounter.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using brisvel::services::FirstScreenFile;
using brisvel::services::ReminderFileRead;
using brisvel::services::ReminderStore;

namespace brisvel::testing {
namespace {

class ReminderStoreFirstScreen : public ReminderStoreTest {
protected:
    static constexpr int kSaved = 400; // more than the first screen holds

    // A file of kSaved reminders, due an hour apart from tomorrow on (the first screen: the earliest),
    // with its first-screen file, as the app leaves them.
    void SetUp() override {
        auto writer = makeStore();
        std::vector<core::Reminder> reminders;
        for (int i = 0; i < kSaved; ++i) {
            reminders.push_back(reminder(numbered(i), at(11, 9).adding(3600.0 * i)));
        }
        writer->importReminders(reminders);
        writer.reset();
        m_sync.reset();
        ASSERT_TRUE(QFileInfo::exists(FirstScreenFile::pathFor(path())));
        m_saved = reminders;
    }

    // A store as the app makes it: the first screen read ahead, the whole file read ahead on call.
    std::unique_ptr<ReminderStore> startOnFirstScreen() {
        QDir().mkpath(folder());
        auto store = std::make_unique<ReminderStore>(ReminderStore::Dependencies{
            .filePath = path(),
            .logger = m_logger,
            .time = m_time,
            .followUp = [this] { return m_followUp; },
            .sync = &m_sync,
            .readAhead =
                [this] {
                    ++m_wholeReads;
                    return ReminderFileRead::read(path(), m_clock.now());
                },
            .firstScreen =
                [this](const QString& filePath) {
                    return FirstScreenFile::readIfCurrent(filePath, m_clock.now());
                },
        });
        m_stores.append(store.get());
        return store;
    }

    // Saves the file as it is, which writes its first screen again.
    void refreshFirstScreen() {
        makeStore()->mutate(m_saved.front().id, [](core::Reminder&) {});
    }

    std::vector<std::string> fileTitles() const {
        std::vector<std::string> titles;
        for (const core::Reminder& each : fileReminders()) {
            titles.push_back(each.title);
        }
        return titles;
    }

    std::vector<core::Reminder> m_saved;
    std::atomic<int> m_wholeReads = 0; // also counted on the background reading's thread
};

TEST_F(ReminderStoreFirstScreen, showsTheFirstScreenUntilTheWholeListIsAskedFor) {
    auto store = startOnFirstScreen();
    SignalCounter changes(store.get(), &ReminderStore::remindersChanged);
    EXPECT_FALSE(store->isLoaded());
    EXPECT_EQ(m_wholeReads, 0) << "the first screen does not wait for the whole file";
    const auto shown = store->shownSnapshot();
    ASSERT_EQ(shown->size(), FirstScreenFile::kReminders);
    EXPECT_EQ(shown->front().title, "r0");
    EXPECT_EQ(shown->back().title, numbered(FirstScreenFile::kReminders - 1));
    // Re-arming at the first activation waits for the whole list rather than making it wait.
    store->rearmOverdue({});
    EXPECT_EQ(m_wholeReads, 0);

    // The first reader of the list gets all of it; the views hear of it once.
    EXPECT_EQ(store->reminders().size(), static_cast<std::size_t>(kSaved));
    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(m_wholeReads, 1);
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(store->shownSnapshot()->size(), static_cast<std::size_t>(kSaved));
    store->finishLoading(); // nothing more to do
    EXPECT_EQ(m_wholeReads, 1);
    EXPECT_EQ(changes.take(), 0);
    EXPECT_EQ(m_sync.requests(), 0) << "nothing was overdue: re-arming changed nothing";
}

TEST_F(ReminderStoreFirstScreen, readsTheWholeFileInTheBackgroundAndTakesItInFromTheEventLoop) {
    auto store = startOnFirstScreen();
    SignalCounter changes(store.get(), &ReminderStore::remindersChanged);
    SignalCounter loaded(store.get(), &ReminderStore::loaded);
    store->loadInBackground();
    EXPECT_FALSE(store->isLoaded()) << "taken in from the event loop, not here";
    ASSERT_TRUE(waitUntil([&] { return store->isLoaded(); }));
    EXPECT_EQ(store->shownSnapshot()->size(), static_cast<std::size_t>(kSaved));
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(loaded.take(), 1);
    EXPECT_EQ(m_wholeReads, 1);

    // A reader that needs the list meanwhile takes the background reading in as soon as it is read.
    auto other = startOnFirstScreen();
    SignalCounter otherChanges(other.get(), &ReminderStore::remindersChanged);
    other->loadInBackground();
    EXPECT_EQ(other->reminders().size(), static_cast<std::size_t>(kSaved));
    drainEvents();
    EXPECT_EQ(m_wholeReads, 2) << "one reading for each store";
    EXPECT_EQ(otherChanges.take(), 1);
}

// Before the application exists: a long file's first screen alone (its whole reading is left for after the
// first frame), a short file or one without a current first screen read whole at once.
TEST_F(ReminderStoreFirstScreen, theEarlyReadTakesTheFirstScreenOfALongFileOnly) {
    const qint64 size = QFileInfo(path()).size();
    struct Case {
        const char* name;
        qint64 firstScreenFrom;
        bool stale;
        bool firstScreen;
    };
    for (const Case& each : {Case{"long", size, false, true}, Case{"short", size + 1, false, false},
                             Case{"long, first screen stale", 0, true, false}}) {
        SCOPED_TRACE(each.name);
        if (each.stale) {
            writeFile(fileBytes()); // the same reminders, another modification time
        }
        ReminderFileRead::FirstScreenFirst reads =
            ReminderFileRead::readFirstScreenAhead(path(), m_clock, each.firstScreenFrom);
        const std::optional<std::vector<core::Reminder>> top = reads.firstScreen.get();
        const ReminderFileRead whole = reads.whole.get();
        EXPECT_EQ(top.has_value(), each.firstScreen);
        if (each.firstScreen) {
            EXPECT_EQ(top->size(), FirstScreenFile::kReminders);
            EXPECT_FALSE(whole.decodedAndCurrent(path())) << "left for after the first frame";
        } else {
            ASSERT_TRUE(whole.decodedAndCurrent(path()));
            EXPECT_EQ(whole.reminders.size(), static_cast<std::size_t>(kSaved));
        }
    }
}

// Every way into the list before the whole file is in works on the whole list: a change never saves
// the first screen alone over the file.
TEST_F(ReminderStoreFirstScreen, aChangeBeforeTheWholeListIsInKeepsEveryReminder) {
    const core::Uuid beyond = m_saved.back().id; // not on the first screen
    const core::Uuid onScreen = m_saved.front().id;
    struct Case {
        const char* name;
        std::function<void(ReminderStore&)> change;
        std::size_t kept;
        const char* gone;
    };
    const std::vector<Case> cases{
        {"completing a reminder beyond the first screen", [&](ReminderStore& s) { s.complete(beyond); },
         kSaved, nullptr},
        {"deleting one on it", [&](ReminderStore& s) { s.deleteReminders({onScreen}); }, kSaved - 1, "r0"},
        {"adding one", [&](ReminderStore& s) { s.addAll({reminder("nuevo", at(12, 9))}); }, kSaved + 1,
         nullptr},
        {"writing back the alarm pass",
         [&](ReminderStore& s) {
             s.applyScheduledAlarms({{beyond, {core::ScheduledAlarm{core::Uuid::random(), at(20, 9), "x"}}}});
         },
         kSaved, nullptr},
        {"taking a snapshot, then editing a note",
         [&](ReminderStore& s) {
             EXPECT_EQ(s.snapshot()->size(), static_cast<std::size_t>(kSaved));
             s.setNote(beyond, "nota");
         },
         kSaved, nullptr},
    };
    const QByteArray original = fileBytes();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        writeFile(original);
        refreshFirstScreen(); // the file was put back: its first screen is made anew
        auto store = startOnFirstScreen();
        ASSERT_FALSE(store->isLoaded());
        each.change(*store);
        EXPECT_TRUE(store->isLoaded());
        store.reset();
        const std::vector<std::string> titles = fileTitles();
        EXPECT_EQ(titles.size(), each.kept);
        EXPECT_NE(std::find(titles.begin(), titles.end(), numbered(kSaved - 1)), titles.end());
        if (each.gone != nullptr) {
            EXPECT_EQ(std::find(titles.begin(), titles.end(), each.gone), titles.end());
        }
    }
}

TEST_F(ReminderStoreFirstScreen, reArmingAskedForMeanwhileIsDoneWhenTheWholeListIsIn) {
    // Overdue with nothing left to ring: the first screen's first reminder and one beyond it.
    {
        auto store = makeStore();
        core::Reminder first = store->reminders().front();
        first.dueDate = at(10, 8);
        core::Reminder last = store->reminders().back();
        last.dueDate = at(10, 7);
        store->update(first);
        store->update(last);
        for (const core::Uuid id : {first.id, last.id}) {
            store->mutate(id, [](core::Reminder& changed) { changed.retryFrom.reset(); });
        }
    }
    m_followUp.isEnabled = false;
    m_sync.reset();
    auto store = startOnFirstScreen();
    store->rearmOverdue({});
    EXPECT_EQ(m_sync.requests(), 0) << "not before the whole list is in";
    store->finishLoading();
    int rearmed = 0;
    for (const core::Reminder& each : store->reminders()) {
        rearmed += each.retryFrom == at(10, 9, 1) ? 1 : 0;
    }
    EXPECT_EQ(rearmed, 2);
    EXPECT_EQ(m_sync.requests(), 1);
}

// The first screen is only shown while the reminders file is exactly the one it was made from; a file
// that turns out unreadable when it is taken in takes the first screen's rows with it.
TEST_F(ReminderStoreFirstScreen, aFileThatIsNotTheFirstScreensIsNeverShownAsIt) {
    const QByteArray original = fileBytes();
    QByteArray changed = original;
    changed.replace("\"r1\"", "\"r9\"");
    writeFile(changed); // same size, another modification time
    auto stale = startOnFirstScreen();
    EXPECT_TRUE(stale->isLoaded()) << "a stale first screen is not used: the file is read at once";
    EXPECT_EQ(m_wholeReads, 1);
    stale.reset();

    writeFile(original);
    refreshFirstScreen();
    auto store = startOnFirstScreen();
    ASSERT_FALSE(store->isLoaded());
    SignalCounter changes(store.get(), &ReminderStore::remindersChanged);
    SignalCounter errors(store.get(), &ReminderStore::lastErrorChanged);
    writeFile("[{\"roto\""); // spoiled after the first screen was read
    store->finishLoading();
    EXPECT_TRUE(store->shownSnapshot()->empty());
    EXPECT_EQ(changes.take(), 1);
    EXPECT_EQ(errors.take(), 1);
    EXPECT_TRUE(store->lastError().has_value());
}

// A data folder copied whole (a backup put back, another machine) keeps its first screen.
TEST_F(ReminderStoreFirstScreen, aFolderCopiedWholeKeepsItsFirstScreen) {
    namespace fs = std::filesystem;
    const fs::path file = path().toStdString();
    const fs::path copy = (m_dir.path() + QStringLiteral("/copy.json")).toStdString();
    const fs::file_time_type modified = fs::last_write_time(file);
    fs::copy_file(file, copy);
    fs::remove(file);
    fs::rename(copy, file); // another inode, the same bytes and time
    fs::last_write_time(file, modified);
    auto store = startOnFirstScreen();
    EXPECT_FALSE(store->isLoaded());
    EXPECT_EQ(store->reminders().size(), static_cast<std::size_t>(kSaved));
}

} // namespace
} // namespace brisvel::testing
