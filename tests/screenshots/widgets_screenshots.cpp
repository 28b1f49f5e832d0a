// Draws the launcher window in its three forms (cards, round badges, one line) and each widget alone in
// each of its forms, and writes the PNG files into the folder given as the first argument, named with
// the scale they were drawn at. Run by tools/widgets-screenshots.sh (offscreen, at scales 1 and 2).
#include "widgets/applauncher.h"
#include "widgets/brisvelwidgetsbundle.h"
#include "widgets/widgetsoptions.h"
#include "widgets/widgetswindow.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

using namespace brisvel::widgets;

namespace {

// The widgets' time in these tests: a fixed moment (they show no data).
StaticWidgetProvider fixedTime() {
    return StaticWidgetProvider([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC); });
}

void save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not shown\n");
        std::exit(1);
    }
    const QPixmap pixmap = window.grab();
    const QString path =
        QDir(folder).filePath(QStringLiteral("%1@%2x.png").arg(name).arg(qRound(pixmap.devicePixelRatio())));
    if (!pixmap.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::printf("%s\n", qPrintable(path));
}

void draw(const QStringList& arguments, const QString& folder, const QString& name) {
    const auto options = std::get<WidgetsOptions>(WidgetsOptions::parse(arguments));
    const auto widgets =
        std::get<std::vector<WidgetConfiguration>>(options.shownWidgets(BrisvelWidgetsBundle::body()));
    WidgetsWindow window(widgets, options.family, AppLauncher(QString()), fixedTime());
    save(window, folder, name);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);
    for (const QString family : {"rectangular", "circular", "inline"}) {
        draw({"--family", family}, folder, QStringLiteral("widgets-%1").arg(family));
    }
    for (const QString widget : {"voice", "home"}) {
        for (const QString family : {"rectangular", "circular"}) {
            draw({"--widget", widget, "--family", family}, folder,
                 QStringLiteral("widget-%1-%2").arg(widget, family));
        }
    }
    return 0;
}
