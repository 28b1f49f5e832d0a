// brisvel-reminders: the app's table of contents. The platform services of this desktop, the stores and
// services over them, the screens (the alarm window and the resident app with its list window), and the
// wiring of the app's life; each built once, in that order, by a file of its own in src/app.
//
//   brisvel-reminders                           start (or bring up the running instance)
//   brisvel-reminders brisvel://voice-recording  the same, then follow the link
//   brisvel-reminders --hidden                   start in the tray (the login's autostart entry)
#include "app/desktopplatform.h"
#include "app/lifecycle.h"
#include "app/screensroot.h"
#include "app/servicesroot.h"
#include "app/startup.h"
#include "app/systemcalendarcontext.h"
#include "platform/app/urlintake.h"
#include "ui/list/reminderlistview.h"

#include <QApplication>

using namespace brisvel;

int main(int argc, char** argv) {
    // The application's name first: it names the data folder the reminders file is read from.
    QCoreApplication::setApplicationName(QStringLiteral("brisvel-reminders"));
    // The machine's time and calendar, the one source of "now" for every layer.
    const app::SystemCalendarContext time;
    // The reminders file and the font configuration are read while the application connects to the
    // display and loads its plugins, fonts and styles.
    app::EarlyReads early(time);
    QApplication application(argc, argv);
    early.waitForFonts();
    app::describeApplication();
    const app::CommandLine command = app::CommandLine::parse(QApplication::arguments().mid(1));

    // One instance per user: a later start hands its link over and ends here.
    platform::UrlIntake intake(platform::UrlIntake::defaultSocketPath());
    if (const std::optional<int> status = app::handOverToRunningInstance(intake, command.url)) {
        return *status;
    }
    const std::optional<QString> folder = app::openDataFolder();
    if (!folder) {
        return 1;
    }

    // The platform, the services over it, the screens over both, and the app's life around them.
    app::DesktopPlatform platform(*folder, time);
    app::ServicesRoot services(platform.forServices(early));
    app::ScreensRoot screens(platform.forScreens(), services, time,
                             {.version = BRISVEL_VERSION, .commit = BRISVEL_COMMIT});
    app::Lifecycle lifecycle(application, platform, services, screens, intake);

    screens.app().start(command.hidden);
    if (!command.url.isEmpty()) {
        screens.app().window()->handleOpenURL(command.url);
    }
    return QApplication::exec();
}
