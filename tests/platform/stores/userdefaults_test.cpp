/*
 * Tests SettingsUserDefaults, a store of keys with bytes or numbers in one private file. Most
 * checks write through one instance and read through another on the same path, so that what is
 * compared has been on disk. The last test covers a file that cannot be parsed: it must be copied
 * aside before a change may replace it, and while no copy can be made, changes are held in memory
 * and the file is left alone.
 */
#include "platform/stores/settingsuserdefaults.h"
#include "support/filemode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::SettingsUserDefaults;
using brisvel::testing::fileMode;

namespace {
// Every test gets a new fixture and so an empty folder. The two folders in path() do not exist at
// first, which leaves their creation to the store unless the test makes them itself.
class SettingsUserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    const brisvel::core::SystemClock m_clock;
    QString path() const { return m_dir.path() + QStringLiteral("/config/brisvel/defaults.conf"); }
};
} // namespace

TEST_F(SettingsUserDefaultsTest, valuesSurviveANewInstanceAndKeepTheirKind) {
    const QByteArray json = R"({"current":{},"acknowledged":{"a|1":5.5}})";
    // The length is explicit because the first byte is zero, which would end a plain C string. The
    // eight bytes are the seven written out and the closing zero of the literal. They include a
    // line break, an equals sign, brackets and a backslash, which a text format has to escape.
    const QByteArray binary("\x00\xff\n=[]\\", 8);
    {
        SettingsUserDefaults defaults(path(), m_clock);
        defaults.setData(QStringLiteral("calendarEventRings.v1"), json);
        defaults.setData(QStringLiteral("odd/key with spaces"), binary);
        defaults.setNumber(QStringLiteral("reminderActionSheet.contentHeight"), 412.5);
        // Set and removed within one session, so the key must not reach the next instance.
        defaults.setData(QStringLiteral("gone"), "x");
        defaults.removeValue(QStringLiteral("gone"));
    }
    // The first instance is gone by now, so these values can come from nowhere but the file.
    SettingsUserDefaults reopened(path(), m_clock);
    EXPECT_EQ(reopened.data(QStringLiteral("calendarEventRings.v1")), json);
    EXPECT_EQ(reopened.data(QStringLiteral("odd/key with spaces")), binary);
    EXPECT_EQ(reopened.number(QStringLiteral("reminderActionSheet.contentHeight")), 412.5);
    // A number is not bytes, bytes are not a number, and missing keys give nothing.
    EXPECT_FALSE(reopened.data(QStringLiteral("reminderActionSheet.contentHeight")));
    // Asking for the wrong kind gives nothing and no converted value.
    EXPECT_FALSE(reopened.number(QStringLiteral("calendarEventRings.v1")));
    EXPECT_FALSE(reopened.data(QStringLiteral("gone")));
    EXPECT_FALSE(reopened.data(QStringLiteral("appSettings.v1")));
}

TEST_F(SettingsUserDefaultsTest, fileIsPrivateToItsOwner) {
    SettingsUserDefaults defaults(path(), m_clock);
    defaults.setData(QStringLiteral("appSettings.v1"), "{}");
    // The store is still alive here, so the file must have been written without waiting for its
    // destruction.
    EXPECT_EQ(fileMode(path()), 0600);
    EXPECT_EQ(fileMode(QFileInfo(path()).absolutePath()), 0700);
}

TEST(SettingsUserDefaults, standardPathIsInTheXdgConfigFolder) {
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    // An empty variable would reduce the prefix below to a slash, and any absolute path would
    // pass.
    ASSERT_FALSE(config.isEmpty());
    EXPECT_TRUE(SettingsUserDefaults::standardFilePath().startsWith(config + QLatin1Char('/')));
    EXPECT_TRUE(SettingsUserDefaults::standardFilePath().endsWith(QStringLiteral("/defaults.conf")));
}

TEST_F(SettingsUserDefaultsTest, anUnreadableFileIsCopiedAsideBeforeAChangeReplacesIt) {
    // The section header is not closed and the last line has no equals sign.
    const QByteArray broken = "[General\nappSettings.v1=whatever\nno equals sign\n";
    // Makes the folder as well, because no store has run yet the first time. Later it puts the
    // broken bytes back over a repaired file.
    const auto writeBroken = [&] {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(broken);
    };
    const auto read = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    };
    const QDir folder(QFileInfo(path()).absolutePath());
    const QStringList pattern{QStringLiteral("defaults.corrupt-*")};

    // A free name: the copy is made at once, and a change then replaces the file.
    writeBroken();
    {
        SettingsUserDefaults defaults(path(), m_clock);
        EXPECT_FALSE(defaults.isWaitingForCopy());
        defaults.setNumber(QStringLiteral("n"), 1);
    }
    QStringList copies = folder.entryList(pattern, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies.front().endsWith(QStringLiteral(".conf")));
    EXPECT_EQ(read(folder.filePath(copies.front())), broken);
    EXPECT_EQ(SettingsUserDefaults(path(), m_clock).number(QStringLiteral("n")), 1.0);
    // The first copy is removed so that the count of one further down refers to the second part
    // alone.
    QFile::remove(folder.filePath(copies.front()));

    // Every name taken (folders in the way, for any second the test may run in): the file stays as it
    // is while changes live in this session; once a name is free, the next change makes the copy.
    writeBroken();
    const auto now = static_cast<qint64>(m_clock.now().unixSeconds());
    QStringList blockers;
    // A copy's name holds the second it is made in, and from the second attempt on also a number:
    // for second 1000, "defaults.corrupt-1000.conf" and then "defaults.corrupt-1000-1.conf".
    // Blocking the current second and the next five covers the time until the store below tries.
    for (qint64 second = now; second <= now + 5; ++second) {
        for (int attempt = 0; attempt < SettingsUserDefaults::kCopyAttempts; ++attempt) {
            blockers << folder.filePath(
                QStringLiteral("defaults.corrupt-%1%2.conf")
                    .arg(second)
                    .arg(attempt == 0 ? QString() : QStringLiteral("-%1").arg(attempt)));
            // Folders serve as blockers because a file cannot take their place, and the listing by
            // QDir::Files further down does not count them.
            QDir().mkpath(blockers.back());
        }
    }
    SettingsUserDefaults defaults(path(), m_clock);
    EXPECT_TRUE(defaults.isWaitingForCopy());
    defaults.setData(QStringLiteral("appSettings.v1"), "{}");
    // The new value can be read although the file still holds the broken bytes, so it comes from
    // memory.
    EXPECT_EQ(defaults.data(QStringLiteral("appSettings.v1")), QByteArray("{}"));
    EXPECT_EQ(read(path()), broken);

    for (const QString& blocker : blockers) {
        QDir(blocker).removeRecursively();
    }
    // This change makes the store try the copy again. With the names free it succeeds, and the
    // file can then be replaced.
    defaults.setNumber(QStringLiteral("n"), 2);
    EXPECT_FALSE(defaults.isWaitingForCopy());
    copies = folder.entryList(pattern, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(read(folder.filePath(copies.front())), broken);
    // Reads while the earlier store is still alive. Both values must be there: the one just set
    // and the one that had been waiting in memory since before the copy.
    SettingsUserDefaults reopened(path(), m_clock);
    EXPECT_EQ(reopened.number(QStringLiteral("n")), 2.0);
    EXPECT_EQ(reopened.data(QStringLiteral("appSettings.v1")), QByteArray("{}"));
}
