/*
 * Tests how the app's data folder is found, created and kept private. ensurePrivateFolder answers
 * yes or no, while openDataFolder and appDataFolder return a DataFolder that holds either a usable
 * path or an error text, and take a logger for conditions worth noting. A folder that cannot be
 * used must come back as an error with an empty path, so that data does not end up somewhere
 * unexpected. The last test needs root, because it has to act as a user who does not own the
 * folder.
 */
#include "platform/stores/appdatafolder.h"
#include "support/filemode.h"
#include "support/otheruser.h"
#include "support/recordinglogger.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brisvel::platform;
using brisvel::testing::fileMode;
using brisvel::testing::RecordingLogger;

TEST(AppDataFolder, privateFolderIsCreatedWithItsParentsAndNarrowed) {
    QTemporaryDir dir;
    const QString nested = dir.path() + QStringLiteral("/a/b/c");
    ASSERT_TRUE(ensurePrivateFolder(nested));
    EXPECT_EQ(fileMode(nested), 0700);

    // Here the folder exists beforehand with mode 0745. The call must narrow it and not just
    // accept it because it is there.
    const QString open = dir.path() + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(open));
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther | QFile::ReadGroup);
    ASSERT_TRUE(ensurePrivateFolder(open));
    EXPECT_EQ(fileMode(open), 0700);

    // A regular file in the way cannot become a folder.
    const QString file = dir.path() + QStringLiteral("/file");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ensurePrivateFolder(file));
    EXPECT_FALSE(ensurePrivateFolder(QString()));
}

TEST(AppDataFolder, isTheXdgDataLocationOfTheApp) {
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // With an empty variable the prefix checked below would be a bare slash, which any absolute
    // path has.
    ASSERT_FALSE(data.isEmpty());
    RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
    const DataFolder folder = appDataFolder(logger);
    ASSERT_TRUE(folder.usable()) << folder.error.toStdString();
    // The slash belongs to the prefix, so that a sibling folder whose name merely begins like the
    // data folder does not pass.
    EXPECT_TRUE(folder.path.startsWith(data + QLatin1Char('/'))) << folder.path.toStdString();
    EXPECT_EQ(fileMode(folder.path), 0700);
}

TEST(AppDataFolder, aFolderThatCannotBeUsedIsAnErrorNeverAnotherFolder) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/archivo");
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    struct Case {
        QString path;
        const char* error;
    };
    // Three ways to fail: no path at all, a regular file at the path, and a regular file as its
    // parent. The last one fails for root as well, since it does not depend on permissions. The
    // texts are fragments, as the full message may carry more.
    const Case cases[] = {
        {QString(), "No se encontró la carpeta de datos de la app."},
        {file, "no es una carpeta"},
        {file + QStringLiteral("/datos"), "No se pudo crear la carpeta de datos"},
    };
    for (const Case& c : cases) {
        RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        const DataFolder folder = openDataFolder(c.path, logger);
        EXPECT_FALSE(folder.usable()) << c.path.toStdString();
        // The path must be empty on failure, so that a caller who skips usable() has no folder
        // name to go on with.
        EXPECT_TRUE(folder.path.isEmpty());
        EXPECT_TRUE(folder.error.contains(QString::fromUtf8(c.error))) << folder.error.toStdString();
    }

    // The ordinary case for contrast: missing parents are created, the mode is 0700 and nothing is
    // logged, which keeps log lines for folders that are used despite a problem.
    RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
    const QString missing = dir.path() + QStringLiteral("/a/b");
    const DataFolder created = openDataFolder(missing, logger);
    EXPECT_TRUE(created.usable());
    EXPECT_EQ(created.path, missing);
    EXPECT_EQ(fileMode(missing), 0700);
    EXPECT_TRUE(logger.entries().isEmpty());
}

// A folder of another owner: its mode cannot be changed, yet it may be writable (kept, with a log line)
// or not (an error).
TEST(AppDataFolder, aFolderWhoseModeCannotChangeIsUsedAsItIsWhenWritable) {
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner alone. Without read and search permission for
    // others, the other user could not reach the two folders inside, and both would fail for the
    // wrong reason.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                      QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                      QFile::ExeOther));
    const QString shared = dir.path() + QStringLiteral("/compartida");
    const QString closed = dir.path() + QStringLiteral("/cerrada");
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(closed));
    // The modes are set with chmod because those given by mkpath depend on the umask. Other users
    // may write to the 0777 folder but not to the 0755 one.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0755), 0);
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a folder of another owner needs a run as root";
    }

    // The lambda reports its outcome as a number that tells which step failed: 1 for the writable
    // folder refused or swapped, 2 for the log, 3 for the closed folder accepted or refused with
    // another message, and 0 when all went well.
    const int result = brisvel::testing::runAsUnprivilegedUser([&] {
        RecordingLogger logger(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        const DataFolder used = openDataFolder(shared, logger);
        if (!used.usable() || used.path != shared) {
            return 1;
        }
        // The count is checked first, so first() is not called on an empty list.
        if (logger.entries().size() != 1 ||
            !logger.messages().first().contains(QStringLiteral("tal como está"))) {
            return 2;
        }
        const DataFolder refused = openDataFolder(closed, logger);
        if (refused.usable() || !refused.error.contains(QStringLiteral("No se puede escribir"))) {
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    // The shared folder must keep its mode: it was used as it is and not narrowed.
    EXPECT_EQ(fileMode(shared), 0777);
}
