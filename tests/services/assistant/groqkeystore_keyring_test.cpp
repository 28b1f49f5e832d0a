// The key store against a real Secret Service: gnome-keyring on a private session bus, unlocked with a
// test password, in folders of the test's own. Each step runs in a child process (keyring_key_store).
#include "support/eventloop.h"
#include "support/privatebus.h"

#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
namespace bt = brisvel::testing;

namespace {

// Every start of the daemon uses the same password, so a restarted one can open the keyring the
// first one created.
const QByteArray kPassword = "contraseña-de-prueba";

// Gives each test its own home folder, message bus and keyring daemon, so the developer's real
// keyring is neither read nor changed. The daemon and the child processes get the same environment
// and meet on the private bus.
class KeyringKeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
            // Skipping here bypasses the test body, but TearDown still runs, so stopKeyring() has
            // to cope with a daemon and a connection that were never set up.
            GTEST_SKIP() << "gnome-keyring-daemon is not installed (./dev installs it)";
        }
        ASSERT_TRUE(m_home.isValid());
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.problem().toStdString();
        for (const char* folder : {"data", "config", "cache", "run"}) {
            ASSERT_TRUE(QDir(m_home.path()).mkpath(QLatin1String(folder)));
        }
        // A runtime directory has to be accessible to its owner alone.
        QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        m_environment.insert(QStringLiteral("HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        // Without these the child cannot reach the real display, and the fixed desktop name below
        // keeps its choice of keyring from depending on the desktop the tests run on.
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_environment.remove(QStringLiteral("KDE_SESSION_VERSION"));
        m_environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        // Needed before startKeyring(), which watches the bus through this connection.
        m_busConnection = std::make_unique<QDBusConnection>(m_bus.connect());
        startKeyring();
    }

    void TearDown() override { stopKeyring(); }

    void startKeyring() {
        m_keyring.setProcessEnvironment(m_environment);
        m_keyring.setProgram(QStringLiteral("gnome-keyring-daemon"));
        m_keyring.setArguments({QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                                QStringLiteral("--unlock")});
        m_keyring.start();
        ASSERT_TRUE(m_keyring.waitForStarted(5000));
        m_keyring.write(kPassword);
        // The daemon reads the password from standard input up to its end, so the channel must be
        // closed for the unlock to go on.
        m_keyring.closeWriteChannel();
        // A started process is not yet a ready service; a step run before the name is registered
        // would find no keyring.
        const bool owned = bt::waitUntil(
            [&] {
                return m_busConnection->interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                    .value();
            },
            std::chrono::seconds(20));
        ASSERT_TRUE(owned) << "gnome-keyring did not take the bus name: "
                           << m_keyring.readAllStandardError().toStdString();
    }

    void stopKeyring() {
        if (m_keyring.state() != QProcess::NotRunning) {
            m_keyring.terminate();
            if (!m_keyring.waitForFinished(5000)) {
                m_keyring.kill();
                m_keyring.waitForFinished(5000);
            }
        }
        // Waits for the name to leave the bus, so that the next step meets a missing service and
        // not one still shutting down.
        if (m_busConnection) {
            bt::waitUntil([&] {
                return !m_busConnection->interface()
                            ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                            .value();
            });
        }
    }

    // One step in a child process; its one line of output.
    QString step(const QStringList& arguments) {
        QProcess tool;
        tool.setProcessEnvironment(m_environment);
        tool.start(QStringLiteral(BRISVEL_TEST_TOOLS_DIR "/keyring_key_store"), arguments);
        EXPECT_TRUE(tool.waitForFinished(60000)) << arguments.join(QLatin1Char(' ')).toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    QString read() { return step({QStringLiteral("read")}); }
    // The tool prints keys in hexadecimal, which keeps stray whitespace visible: a key stored with
    // its line break would end in 0a, whereas in plain text trimmed() would hide it.
    static QString stored(const QByteArray& key) {
        return QStringLiteral("key ") + QString::fromLatin1(key.toHex());
    }

    // True when some file under the test's home holds the bytes in the clear.
    bool anyFileHolds(const QByteArray& bytes) const {
        // Hidden entries are included, since a daemon or library may keep its data in dot folders.
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(bytes)) {
                return true;
            }
        }
        return false;
    }

    QTemporaryDir m_home;
    bt::PrivateBus m_bus;
    std::unique_ptr<QDBusConnection> m_busConnection;
    QProcessEnvironment m_environment;
    // Declared last, so it is destroyed before the bus and the home folder it uses.
    QProcess m_keyring;
};

} // namespace

TEST_F(KeyringKeyStoreTest, saveReplaceFailedSaveAndRemove) {
    EXPECT_EQ(read(), QStringLiteral("none"));

    EXPECT_EQ(step({QStringLiteral("save"), QStringLiteral("gsk_primera")}), QStringLiteral("saved"));
    EXPECT_EQ(read(), stored("gsk_primera"));

    // Replaced in place, stored trimmed.
    EXPECT_EQ(step({QStringLiteral("save"), QStringLiteral("  gsk_segunda\n")}), QStringLiteral("saved"));
    EXPECT_EQ(read(), stored("gsk_segunda"));
    EXPECT_FALSE(anyFileHolds("gsk_segunda"));

    // With the keyring gone, a save fails with the keyring library's error number and keeps nothing new.
    stopKeyring();
    // The bus itself is still running; only the service behind the name is gone.
    const QString failed = step({QStringLiteral("save"), QStringLiteral("gsk_tercera")});
    EXPECT_TRUE(failed.startsWith(QStringLiteral("failed No se pudo guardar la clave en el llavero (error ")))
        << failed.toStdString();
    EXPECT_TRUE(failed.endsWith(QStringLiteral(").")));
    // Looks for the prefix alone, so that even part of the key in the message would fail the test.
    EXPECT_FALSE(failed.contains(QStringLiteral("gsk_")));
    startKeyring();
    // The restarted daemon reads the same home folder, so this shows that the second key reached
    // the disk and the failed save did not replace it.
    EXPECT_EQ(read(), stored("gsk_segunda"));

    EXPECT_EQ(step({QStringLiteral("remove")}), QStringLiteral("removed"));
    EXPECT_EQ(read(), QStringLiteral("none"));
    // Removing a key that is not there also counts as success, so callers need not check first.
    EXPECT_EQ(step({QStringLiteral("remove")}), QStringLiteral("removed"));
}
