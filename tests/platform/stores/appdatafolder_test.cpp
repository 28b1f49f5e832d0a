#include "platform/stores/appdatafolder.h"
#include "support/filemode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel::platform;
using brisvel::testing::fileMode;

TEST(AppDataFolder, privateFolderIsCreatedWithItsParentsAndNarrowed) {
    QTemporaryDir dir;
    const QString nested = dir.path() + QStringLiteral("/a/b/c");
    ASSERT_TRUE(ensurePrivateFolder(nested));
    EXPECT_EQ(fileMode(nested), 0700);

    const QString open = dir.path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(open));
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther | QFile::ReadGroup);
    ASSERT_TRUE(ensurePrivateFolder(open));
    EXPECT_EQ(fileMode(open), 0700);

    // A regular file in the way cannot become a folder.
    const QString file = dir.path() + QStringLiteral("/file");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ensurePrivateFolder(file));
    EXPECT_FALSE(ensurePrivateFolder(QString()));
}

TEST(AppDataFolder, isTheXdgDataLocationOfTheApp) {
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    ASSERT_FALSE(data.isEmpty());
    const QString folder = appDataFolder();
    EXPECT_TRUE(folder.startsWith(data + QLatin1Char('/'))) << folder.toStdString();
    EXPECT_EQ(fileMode(folder), 0700);
}
