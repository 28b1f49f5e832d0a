// A click on a widget starts the real app with the widget's link: a running instance (listening in a
// private runtime folder) receives the link, and with none running the started app becomes the instance.
// The started app sees only private folders and no session bus.
#include "platform/app/urlintake.h"
#include "support/eventloop.h"
#include "support/widgetstime.h"
#include "widgets/applauncher.h"
#include "widgets/brisvelwidgetsbundle.h"
#include "widgets/widgetswindow.h"
#include "widgets/widgetview.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace brisvel::widgets;
using brisvel::platform::UrlIntake;
using brisvel::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

// Clicks in a real window launch the built app, and the tests watch the outcome from two sides: as
// the instance that takes the link, or as a client of the instance the app has become. The socket
// path and the child's environment come from the same temporary runtime folder, which is how the
// two processes meet. A test that wants a running instance must start its UrlIntake before it
// clicks, or the started app takes that role itself. The process helpers read /proc, so they need
// Linux.
class AppLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no app starts without its
        // private folders.
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_home.isValid());
    }

    // The started app's world: its runtime folder (where the instance's socket lives), a home and XDG
    // folders of its own, no display server and no session bus.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) {
            env.remove(QString::fromLatin1(name));
        }
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("HOME"), m_home.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            env.insert(QString::fromLatin1(name), m_home.filePath(QString::fromLatin1(name)));
        }
        // The address is set again after its removal because D-Bus clients can look for a default
        // bus when it is absent. A path where nothing listens makes the connection fail instead.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-bus")));
        // With the display variables gone, the child needs a platform plugin that draws without a
        // server.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QString socketPath() const { return m_runtime.filePath(QStringLiteral("brisvel-reminders.socket")); }

    std::unique_ptr<WidgetsWindow> window(WidgetFamily family) const {
        auto window =
            std::make_unique<WidgetsWindow>(BrisvelWidgetsBundle::body(), family,
                                            AppLauncher(QStringLiteral(BRISVEL_APP_PROGRAM), environment()),
                                            brisvel::testing::fixedWidgetsTime());
        window->show();
        // ASSERT macros return void and cannot be used in a function that returns a pointer, so a
        // failure here is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_home;
};

// Each argument ends in a null byte, so "app\0link\0" splits into app, link and an empty tail,
// which is dropped. An empty argument would be dropped too, and an unreadable process gives an
// empty list.
QStringList commandLine(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList parts;
    for (const QByteArray& part : file.readAll().split('\0')) {
        if (!part.isEmpty()) {
            parts << QString::fromLocal8Bit(part);
        }
    }
    return parts;
}

bool gone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    // "pid (name) state ...": a zombie has ended.
    const QByteArray text = stat.readAll();
    // The name may itself hold spaces and brackets, so the last bracket is the one that ends it.
    // In "12 (a) b) Z 1" the state letter stands two places after that bracket.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

} // namespace

TEST_F(AppLauncherTest, aClickHandsTheWidgetsLinkToTheRunningInstance) {
    UrlIntake running(socketPath());
    ASSERT_EQ(running.start(QString()), UrlIntake::Role::primary);
    QStringList received;
    QObject::connect(&running, &UrlIntake::messageReceived, [&received](const QString& m) { received << m; });

    for (const WidgetFamily family : {WidgetFamily::rectangular, WidgetFamily::circular}) {
        received.clear();
        const auto shown = window(family);
        ASSERT_EQ(shown->views().size(), 2U);
        QSignalSpy failed(shown.get(), &WidgetsWindow::launchFailed);
        // The voice widget comes first, then the home widget.
        for (WidgetView* view : shown->views()) {
            // Each click starts a separate process, so the test waits for its link before the next
            // click. Without the wait the two links could arrive in either order and the
            // comparison below would be unstable.
            const auto before = received.size();
            QTest::mouseClick(view, Qt::LeftButton, {}, view->rect().center());
            ASSERT_TRUE(waitUntil([&] { return received.size() > before; }, 30s));
        }
        EXPECT_EQ(received, (QStringList{"brisvel://voice-recording", "brisvel://home"}));
        EXPECT_TRUE(failed.isEmpty());
    }
}

TEST_F(AppLauncherTest, aClickWithNoInstanceRunningStartsOneOnTheLink) {
    const auto shown = window(WidgetFamily::rectangular);
    QSignalSpy started(shown.get(), &WidgetsWindow::appStarted);
    QTest::mouseClick(shown->views().front(), Qt::LeftButton, {}, shown->views().front()->rect().center());
    // The signal must come during the click itself, as nothing here runs the event loop before the
    // count.
    ASSERT_EQ(started.size(), 1);
    const qint64 pid = started.at(0).at(1).toLongLong();
    // kill() with zero or a negative number signals whole process groups, so the guard below may
    // only be built with a real pid.
    ASSERT_GT(pid, 0);
    struct Stop {
        qint64 pid;
        // This also runs when a later assertion leaves the test early. Waiting for the end keeps
        // the temporary folders in place until the app has stopped using them, or until ten
        // seconds have passed.
        ~Stop() {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            waitUntil([this] { return gone(pid); }, 10s);
        }
    } stop{pid};

    EXPECT_EQ(commandLine(pid), (QStringList{BRISVEL_APP_PROGRAM, "brisvel://voice-recording"}));
    // The started app listens on the instance's socket and takes the next start's link.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Every attempt uses a fresh socket and sends nothing; it only finds out whether the
            // app is listening yet.
            QLocalSocket probe;
            probe.connectToServer(socketPath());
            return probe.waitForConnected(200);
        },
        30s));
    UrlIntake later(socketPath());
    EXPECT_EQ(later.start(QStringLiteral("brisvel://home")), UrlIntake::Role::handedOver);
}

TEST(AppLauncher, aMissingProgramIsAFailureNotASilentSuccess) {
    // A new temporary folder is empty, so the path "missing" in it surely names no program.
    QTemporaryDir dir;
    EXPECT_FALSE(AppLauncher(QString()).open(QUrl(QStringLiteral("brisvel://home"))));
    EXPECT_FALSE(
        AppLauncher(dir.filePath(QStringLiteral("missing"))).open(QUrl(QStringLiteral("brisvel://home"))));
}
