// main() of the widget test suites: every test runs with a QApplication (offscreen, from the test's
// environment), and with XDG folders of its own so that nothing a test does can read or touch the
// user's real files.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        const QByteArray path = QFile::encodeName(home.path() + QLatin1Char('/') + QLatin1String(variable));
        qputenv(variable, path);
    }
    // Also when the suite is run by hand or listed by the build, never on the user's display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The offscreen screen is a small laptop's, 1024 x 600: shorter than the sheets would like to be, so
    // that the tests see every sheet fit the screen.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile screens(home.path() + QStringLiteral("/offscreen-screens.json"));
        if (screens.open(QIODevice::WriteOnly) &&
            screens.write(R"({"screens": [{"name": "Test", "x": 0, "y": 0, "width": 1024, "height": 600,)"
                          R"( "logicalDpi": 96}]})") > 0) {
            screens.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisvel-reminders-tests"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
