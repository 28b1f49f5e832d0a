#include "platform/stores/filestamp.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using brisvel::platform::FileStamp;

namespace {
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
} // namespace

// The stamp of an open file is the file read, not whatever the path names later: a file renamed into
// its place (of the same size) has another stamp, and the open file keeps its own.
TEST(FileStamp, anOpenFileKeepsItsStampWhenAnotherIsRenamedIntoItsPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reminders.json"));
    const QString replacement = dir.filePath(QStringLiteral("reminders.json.new"));
    ASSERT_TRUE(writeFile(path, "[1]"));
    const std::optional<FileStamp> before = FileStamp::of(path);
    ASSERT_TRUE(before);

    QFile open(path);
    ASSERT_TRUE(open.open(QIODevice::ReadOnly));
    ASSERT_TRUE(writeFile(replacement, "[2]"));
    ASSERT_EQ(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(path).constData()), 0);

    EXPECT_EQ(FileStamp::of(open), before);
    EXPECT_NE(FileStamp::of(path), before);
    EXPECT_FALSE(FileStamp::of(QFile(path))) << "a file not open has no stamp";
    EXPECT_FALSE(FileStamp::of(dir.filePath(QStringLiteral("missing.json"))));
}

// A change in place of the same file shows in its stamp (size or modification time).
TEST(FileStamp, aChangeInPlaceChangesTheStamp) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reminders.json"));
    ASSERT_TRUE(writeFile(path, "[1]"));
    const std::optional<FileStamp> before = FileStamp::of(path);
    ASSERT_TRUE(writeFile(path, "[1,2]"));
    const std::optional<FileStamp> after = FileStamp::of(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->inode, before->inode);
    EXPECT_NE(after, before);
}
