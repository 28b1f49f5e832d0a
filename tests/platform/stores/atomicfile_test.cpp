/*
 * Tests AtomicFile, which replaces a file as a whole, copies one without overwriting and clears
 * away temporaries left by interrupted saves. Each test works in its own temporary folder and
 * checks contents, permission bits or the names present on disk, not just the value returned.
 * Files that it writes or copies must end up with mode 0600, whatever the mode of the old file or
 * of the source.
 */
#include "platform/stores/atomicfile.h"
#include "support/filemode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::AtomicFile;
using brisvel::testing::fileMode;

namespace {
const auto kOwnerReadWrite = QFile::ReadOwner | QFile::WriteOwner;

// The marker keeps a file that is missing or cannot be opened apart from an empty one, which gives
// no bytes.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
} // namespace

TEST(AtomicFile, writeReplacesTheWholeFileWithOwnerOnlyMode) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/reminders.json");
    ASSERT_TRUE(AtomicFile::write(path, "[1,2,3]"));
    EXPECT_EQ(contents(path), "[1,2,3]");
    EXPECT_EQ(fileMode(path), 0600);

    // An old file readable by others is replaced by a private one, shorter content leaves no tail.
    QFile::setPermissions(path, kOwnerReadWrite | QFile::ReadGroup | QFile::ReadOther);
    // Two bytes replace seven; written over the old ones without truncation they would leave
    // "[]2,3]"-like remains behind.
    ASSERT_TRUE(AtomicFile::write(path, "[]"));
    EXPECT_EQ(contents(path), "[]");
    EXPECT_EQ(fileMode(path), 0600);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("reminders.json")});
}

TEST(AtomicFile, failedWriteReportsWhyAndLeavesNoFile) {
    QTemporaryDir dir;
    // The parent is a regular file, so nothing can be created below it (whoever runs the test).
    const QString blocker = dir.path() + QStringLiteral("/blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    const auto result = AtomicFile::write(blocker + QStringLiteral("/reminders.json"), "[]");
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().description.contains(QStringLiteral("reminders.json")));
    // The file in the way must still be there and still be empty.
    EXPECT_EQ(contents(blocker), QByteArray());
}

TEST(AtomicFile, copyMakesAPrivateCopyAndNeverOverwrites) {
    QTemporaryDir dir;
    const QString from = dir.path() + QStringLiteral("/reminders.json");
    const QString to = dir.path() + QStringLiteral("/reminders.corrupt-1.json");
    ASSERT_TRUE(AtomicFile::write(from, "not json"));
    // The source gets mode 0604, so a copy that took over its permissions would fail the check for
    // 0600.
    QFile::setPermissions(from, kOwnerReadWrite | QFile::ReadOther);
    ASSERT_TRUE(AtomicFile::copy(from, to));
    EXPECT_EQ(contents(to), "not json");
    EXPECT_EQ(fileMode(to), 0600);

    // The source now differs from the earlier copy; with equal contents an overwrite would go
    // unnoticed.
    ASSERT_TRUE(AtomicFile::write(from, "other"));
    EXPECT_FALSE(AtomicFile::copy(from, to));
    EXPECT_EQ(contents(to), "not json");
    EXPECT_FALSE(
        AtomicFile::copy(dir.path() + QStringLiteral("/missing.json"), dir.path() + QStringLiteral("/x")));
}

TEST(AtomicFile, staleTemporariesOfTheGivenFilesAreRemovedAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ASSERT_TRUE in the lambda leaves just the lambda, so the test itself goes on after a failure
    // here.
    auto make = [&](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[]");
    };
    // A stale name is that of a given file, a dot and six letters or digits.
    const QStringList stale = {QStringLiteral("reminders.json.aB3xYz"),
                               QStringLiteral("reminders.json.000000"), QStringLiteral("alarms.json.Qw12Er")};
    // Each name misses the pattern in one way: no suffix, three characters, six with a dash and an
    // underscore, another form of name, a file that was not asked for, and seven characters.
    const QStringList kept = {
        QStringLiteral("reminders.json"),        QStringLiteral("reminders.json.bak"),
        QStringLiteral("reminders.json.ab-cd_"), QStringLiteral("reminders.corrupt-1.json"),
        QStringLiteral("notes.json.aB3xYz"),     QStringLiteral("alarms.json.aB3xYzw")};
    for (const QString& name : stale + kept) {
        make(name);
    }
    // "Folder" has six letters, so this name does fit the pattern and only its being a directory
    // saves it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("reminders.json.Folder"))); // not a file: kept

    // The result counts the files removed, which are the three stale ones.
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(
                  dir.path(), {QStringLiteral("reminders.json"), QStringLiteral("alarms.json")}),
              3);
    for (const QString& name : stale) {
        EXPECT_FALSE(QFile::exists(dir.filePath(name))) << name.toStdString();
    }
    for (const QString& name : kept + QStringList{QStringLiteral("reminders.json.Folder")}) {
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    }
}
