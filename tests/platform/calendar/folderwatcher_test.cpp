/*
 * Runs a folder watcher built on the kernel's inotify over real temporary folders. The tests set
 * the folders, change files on disk and call take(), which gives a watch number and the names
 * changed since the last take. The number tells a reader how far to rely on the names: while it
 * stays the same they are complete, and when it is zero or differs the folder has to be checked
 * whole. Taking needs no event loop; the changed signal does.
 */
#include "platform/calendar/folderwatcher.h"
#include "support/eventloop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <set>
#include <string>

using namespace brisvel::platform;
using brisvel::testing::waitUntil;

namespace {

class FolderWatcherTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // The file closes when this returns, so its bytes have reached the kernel, and their events
    // are queued, before the caller's next take. The default mode empties an existing file; pass
    // Append to keep what it holds.
    void write(const QString& relative, const QByteArray& bytes,
               QIODevice::OpenMode mode = QIODevice::WriteOnly) {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // A set, so that a comparison depends neither on the order of the events nor on how many of
    // them one file caused.
    static std::set<std::string> names(std::initializer_list<const char*> list) {
        return {list.begin(), list.end()};
    }
};

} // namespace

TEST_F(FolderWatcherTest, namesTheEntriesChangedInEachFolderSinceTheLastTake) {
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("b"))));
    // These three exist before the watch is set, so the first take must not name them.
    write(QStringLiteral("a/kept.ics"), "1");
    write(QStringLiteral("a/old.ics"), "1");
    write(QStringLiteral("a/gone.ics"), "1");
    FolderWatcher watcher;
    watcher.setFolders({path(QStringLiteral("a")), path(QStringLiteral("b"))});
    ASSERT_EQ(watcher.folders(), (QStringList{path(QStringLiteral("a")), path(QStringLiteral("b"))}));
    // The first take gives the number that later takes are compared with.
    const auto first = watcher.take(path(QStringLiteral("a")));
    EXPECT_NE(first.watch, 0U);
    EXPECT_TRUE(first.names.empty());

    write(QStringLiteral("a/kept.ics"), "2", QIODevice::Append); // in place: no new name, no new time needed
    write(QStringLiteral("a/new.ics"), "1");
    // A rename within the folder counts as two changes, one for the name that went and one for the
    // name that came: old.ics and renamed.ics are both expected below.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("a/old.ics")), path(QStringLiteral("a/renamed.ics"))));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("a/gone.ics"))));
    write(QStringLiteral("b/other.ics"), "1");

    // Taken at once, without the event loop: a change finished before the take is in it.
    const auto changes = watcher.take(path(QStringLiteral("a")));
    EXPECT_EQ(changes.watch, first.watch) << "the same watch, still trusted";
    EXPECT_EQ(changes.names, names({"kept.ics", "new.ics", "old.ics", "renamed.ics", "gone.ics"}));
    EXPECT_TRUE(watcher.take(path(QStringLiteral("a"))).names.empty()) << "each change is given once";
    // The takes of a left this name waiting: a take hands over the names of its own folder and no
    // others.
    EXPECT_EQ(watcher.take(path(QStringLiteral("b"))).names, names({"other.ics"}));
    EXPECT_EQ(watcher.take(path(QStringLiteral("elsewhere"))).watch, 0U);
}

TEST_F(FolderWatcherTest, aFolderRemovedOrMovedIsNoLongerTrustedAndANewWatchHasANewNumber) {
    // Both rounds use the same paths, which is why each one ends by deleting the folder and
    // whatever was moved away.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved" : "removed");
        const QString folder = path(QStringLiteral("calendar"));
        ASSERT_TRUE(QDir().mkpath(folder));
        FolderWatcher watcher;
        watcher.setFolders({folder});
        const std::uint64_t watch = watcher.take(folder).watch;
        ASSERT_NE(watch, 0U);
        if (moved) {
            ASSERT_TRUE(QDir().rename(folder, path(QStringLiteral("moved"))));
        } else {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        ASSERT_TRUE(QDir().mkpath(folder)); // a new folder under the old path
        // The path exists again by now, so checking that it exists would not reveal the change.
        // The watch was on the folder that went away.
        EXPECT_EQ(watcher.take(folder).watch, 0U) << "what happened in between is unknown";
        EXPECT_TRUE(watcher.folders().isEmpty());

        // A lost folder is not picked up again by itself in this sequence; it has to be set once
        // more. The new number must differ from the old one, or a reader still holding the old one
        // would take the new watch for its continuation and miss what happened between them.
        watcher.setFolders({folder});
        const std::uint64_t again = watcher.take(folder).watch;
        EXPECT_NE(again, 0U);
        EXPECT_NE(again, watch);
        QDir(path(QStringLiteral("moved"))).removeRecursively();
        QDir(folder).removeRecursively();
    }
}

TEST_F(FolderWatcherTest, watchesNoMoreFoldersThanAllowedAndForgetsThoseNoLongerWanted) {
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(QDir().mkpath(path(QString::fromLatin1(name))));
    }
    FolderWatcher watcher(2);
    // Four folders for two places: the two kept are the first by path, a and b, although c was
    // given first.
    watcher.setFolders({path(QStringLiteral("c")), path(QStringLiteral("b")), path(QStringLiteral("a")),
                        path(QStringLiteral("missing"))});
    EXPECT_EQ(watcher.folders(), (QStringList{path(QStringLiteral("a")), path(QStringLiteral("b"))}));
    EXPECT_EQ(watcher.take(path(QStringLiteral("c"))).watch, 0U);

    // The new list replaces the old one. Leaving a out frees the place that c needs under the
    // limit of two, and b stays.
    watcher.setFolders({path(QStringLiteral("b")), path(QStringLiteral("c"))});
    EXPECT_EQ(watcher.folders(), (QStringList{path(QStringLiteral("b")), path(QStringLiteral("c"))}));
    write(QStringLiteral("a/x.ics"), "1");
    EXPECT_EQ(watcher.take(path(QStringLiteral("a"))).watch, 0U);

    watcher.setMaxFolders(0);
    watcher.setFolders({path(QStringLiteral("d"))});
    EXPECT_TRUE(watcher.folders().isEmpty());
}

TEST_F(FolderWatcherTest, changesAreSignalledFromTheEventLoop) {
    FolderWatcher watcher;
    watcher.setFolders({m_dir.path()});
    // Compared with zero and not with an exact count, because creating, writing and closing one
    // file are separate events and may be reported more than once.
    int reports = 0;
    QObject::connect(&watcher, &FolderWatcher::changed, [&] { ++reports; });
    write(QStringLiteral("x.ics"), "1");
    EXPECT_TRUE(waitUntil([&] { return reports > 0; }));
    EXPECT_EQ(watcher.take(m_dir.path()).names, names({"x.ics"})) << "the loop's take kept the names";
}

// More events than the kernel queues: some were lost, so no watch can be trusted to have seen everything.
TEST_F(FolderWatcherTest, lostEventsRenumberEveryWatch) {
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    // The limit differs between machines, so it is read from the kernel. Text that is not a number
    // gives 0, which skips the test as too large a limit does.
    const int queued = limit.readAll().trimmed().toInt();
    if (queued <= 0 || queued > 65536) {
        GTEST_SKIP() << "the kernel queues too many events to run over them here";
    }
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("a"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("b"))));
    FolderWatcher watcher;
    watcher.setFolders({path(QStringLiteral("a")), path(QStringLiteral("b"))});
    // These takes also empty the queue, so the writes below start from nothing pending.
    const std::uint64_t a = watcher.take(path(QStringLiteral("a"))).watch;
    const std::uint64_t b = watcher.take(path(QStringLiteral("b"))).watch;
    // Alternating names, so that the kernel cannot merge them.
    QFile first(path(QStringLiteral("a/1.ics")));
    QFile second(path(QStringLiteral("a/2.ics")));
    // Unbuffered, so that each one-byte write reaches the kernel and makes an event of its own; a
    // buffer would gather them into a few.
    ASSERT_TRUE(first.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The bound is inclusive to go one past the limit: if 16384 events fit, i runs from 0 to 16384
    // and makes 16385 writes.
    for (int i = 0; i <= queued; ++i) {
        ASSERT_EQ((i % 2 == 0 ? first : second).write("x", 1), 1);
    }
    const auto changes = watcher.take(path(QStringLiteral("a")));
    EXPECT_NE(changes.watch, a);
    EXPECT_NE(changes.watch, 0U);
    // Nothing was written in b, yet its number changes too: the kernel reports that events were
    // lost, not which watch they belonged to.
    EXPECT_NE(watcher.take(path(QStringLiteral("b"))).watch, b);
}

// Events lost while the folder was removed and made again: the watch left behind follows the removed folder,
// so a file created later in the new one must not go unreported under a watch still trusted.
TEST_F(FolderWatcherTest, aFolderRemovedWhileEventsWereLostIsNotTrustedAfterwards) {
    QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const int queued = limit.readAll().trimmed().toInt();
    if (queued <= 0 || queued > 65536) {
        GTEST_SKIP() << "the kernel queues too many events to run over them here";
    }
    const QString folder = path(QStringLiteral("a"));
    ASSERT_TRUE(QDir().mkpath(folder));
    FolderWatcher watcher;
    watcher.setFolders({folder});
    ASSERT_NE(watcher.take(folder).watch, 0U);
    {
        QFile first(path(QStringLiteral("a/1.ics")));
        QFile second(path(QStringLiteral("a/2.ics")));
        ASSERT_TRUE(first.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        ASSERT_TRUE(second.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        for (int i = 0; i <= queued; ++i) {
            ASSERT_EQ((i % 2 == 0 ? first : second).write("x", 1), 1);
        }
    }
    ASSERT_TRUE(QDir(folder).removeRecursively()); // its end is among the events lost
    ASSERT_TRUE(QDir().mkpath(folder));
    // Nothing is taken between the removal and this call, so the watcher first learns of both the
    // loss and the new folder here.
    const auto afterLoss = watcher.take(folder);
    // Renumbered, or no longer watched: the reader checks the whole (new) folder now. Fine either way.
    write(QStringLiteral("a/new.ics"), "1");
    const auto later = watcher.take(folder);
    // Any one of three answers will do: zero, a number other than the last one, or the same number
    // together with the new file's name. The same number without the name would leave the reader
    // relying on an incomplete list.
    EXPECT_TRUE(later.watch == 0 || later.watch != afterLoss.watch || later.names.count("new.ics") == 1)
        << "a file created in the new folder is neither reported nor is the watch given up";
}

// The path comes to lead to another folder without an event on the watch itself: a folder above it renamed
// and the path made again, or a link repointed. The watch is set anew, at setFolders as at a take.
TEST_F(FolderWatcherTest, aPathLeadingToAnotherFolderGetsANewWatch) {
    for (const bool byLink : {false, true}) {
        SCOPED_TRACE(byLink ? "link repointed" : "parent replaced");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("root/calendar"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("first"))));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("second"))));
        if (byLink) {
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("root"))));
            ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("first")), folder));
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        // The second round goes on with the tree the first one left, so each round must lead the
        // path somewhere it does not lead already.
        for (const bool atTake : {true, false}) {
            SCOPED_TRACE(atTake ? "at a take" : "at setFolders");
            FolderWatcher watcher;
            watcher.setFolders({folder});
            const std::uint64_t watch = watcher.take(folder).watch;
            ASSERT_NE(watch, 0U);
            if (byLink) {
                // The link starts at first, the round at a take points it to second, and the round
                // at setFolders points it back to first.
                const QString target = atTake ? QStringLiteral("second") : QStringLiteral("first");
                ASSERT_TRUE(QFile::remove(folder));
                ASSERT_TRUE(QFile::link(dir.filePath(target), folder));
            } else {
                // Renaming the parent leaves the watched folder itself untouched, so its watch
                // stays silent. The two target names differ because old1 is still there in the
                // second round.
                ASSERT_TRUE(
                    QDir().rename(dir.filePath(QStringLiteral("root")),
                                  dir.filePath(atTake ? QStringLiteral("old1") : QStringLiteral("old2"))));
                ASSERT_TRUE(QDir().mkpath(folder));
            }
            // In the other round nothing is called here, so the take itself has to notice that the
            // path leads elsewhere.
            if (!atTake) {
                watcher.setFolders({folder});
            }
            ASSERT_TRUE(QFile(folder + QStringLiteral("/new.ics")).open(QIODevice::WriteOnly));
            // Whether new.ics is among these names is left open: the changed number already sends
            // the reader through the whole folder.
            const auto changes = watcher.take(folder);
            EXPECT_NE(changes.watch, watch) << "the old watch follows the old folder";
            EXPECT_NE(changes.watch, 0U);
            ASSERT_TRUE(QFile(folder + QStringLiteral("/later.ics")).open(QIODevice::WriteOnly));
            EXPECT_EQ(watcher.take(folder).names, names({"later.ics"}))
                << "the new folder is the one watched";
        }
    }
}

// Names are kept for a reader to take, and no more than that: a folder not taken under its watch keeps few,
// and one whose names run over sends its reader to check it whole.
TEST_F(FolderWatcherTest, theNamesKeptAreBounded) {
    const QString untaken = path(QStringLiteral("untaken"));
    const QString taken = path(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(untaken));
    ASSERT_TRUE(QDir().mkpath(taken));
    FolderWatcher watcher;
    watcher.setFolders({untaken, taken});
    // From this take on, the folder has a reader holding its number; untaken is never taken in
    // this test and so falls under the smaller bound.
    const std::uint64_t watch = watcher.take(taken).watch;
    // Creates 0.ics, 1.ics and so on, each closed at once. The names differ within one call, so
    // count files give count names to keep.
    auto touch = [&](const QString& folder, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(QFile(folder + QStringLiteral("/%1.ics").arg(i)).open(QIODevice::WriteOnly));
        }
    };
    touch(untaken, FolderWatcher::kMaxNamesUntaken + 10);
    EXPECT_EQ(watcher.take(path(QStringLiteral("elsewhere"))).watch, 0U); // the events taken from the kernel
    // More than zero shows that the events were really read. Only untaken has had files so far, so
    // the total is its share, with the ten names beyond the bound not kept.
    EXPECT_GT(watcher.pendingNames(), 0U);
    EXPECT_LE(watcher.pendingNames(), FolderWatcher::kMaxNamesUntaken);

    touch(taken, 10);
    const auto few = watcher.take(taken);
    EXPECT_EQ(few.watch, watch);
    EXPECT_EQ(few.names.size(), 10U);
    touch(taken, FolderWatcher::kMaxNames + 1);
    const auto many = watcher.take(taken);
    EXPECT_NE(many.watch, watch) << "too many names to keep: checked whole";
    EXPECT_NE(many.watch, 0U);
    // The names that ran over are not held back for a later take; what may remain is the share of
    // untaken.
    EXPECT_LE(watcher.pendingNames(), FolderWatcher::kMaxNamesUntaken);
}
