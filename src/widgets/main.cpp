// brisvel-widgets: the launcher widgets. Wiring only: the command line, the bundle's widgets in the form
// asked for, and the window that starts the app on their links.
//
//   brisvel-widgets                      both widgets, voice first, as cards
//   brisvel-widgets --family circular    as round badges (also: inline, the voice widget only)
//   brisvel-widgets --widget voice       one widget alone (also: home)
#include "ui/artwork/appicondrawing.h"
#include "widgets/applauncher.h"
#include "widgets/brisvelwidgetsbundle.h"
#include "widgets/staticwidgetprovider.h"
#include "widgets/widgetsoptions.h"
#include "widgets/widgetswindow.h"
#include "widgets/widgetview.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

using namespace brisvel;
using namespace brisvel::widgets;

namespace {

QIcon windowIcon() {
    QIcon icon;
    for (const int side : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        ui::paintAppIcon(painter, QRectF(0, 0, side, side));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return QIcon::fromTheme(QStringLiteral("brisvel-reminders"), icon);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brisvel-widgets"));
    QApplication::setApplicationDisplayName(QStringLiteral("Widgets de Brisvel"));
    QApplication::setDesktopFileName(QStringLiteral("brisvel-widgets"));

    const auto parsed = WidgetsOptions::parse(QApplication::arguments().mid(1));
    if (const auto* error = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "%s\n\n%s", qUtf8Printable(*error), qUtf8Printable(WidgetsOptions::usage()));
        return 2;
    }
    const auto& options = std::get<WidgetsOptions>(parsed);
    if (options.help) {
        std::fputs(qUtf8Printable(WidgetsOptions::usage()), stdout);
        return 0;
    }
    const auto shown = options.shownWidgets(BrisvelWidgetsBundle::body());
    if (const auto* error = std::get_if<QString>(&shown)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*error));
        return 2;
    }

    installWidgetViewAccessibility();
    QApplication::setWindowIcon(windowIcon());
    WidgetsWindow window(std::get<std::vector<WidgetConfiguration>>(shown), options.family,
                         AppLauncher(AppLauncher::findAppProgram()),
                         StaticWidgetProvider(&QDateTime::currentDateTimeUtc));
    // A tool window does not end the program when closed; this one is the program.
    QObject::connect(&window, &WidgetsWindow::closed, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    return QApplication::exec();
}
