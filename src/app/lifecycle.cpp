#include "app/lifecycle.h"

#include "app/desktopplatform.h"
#include "app/screensroot.h"
#include "app/servicesroot.h"
#include "platform/app/urlintake.h"
#include "services/stores/reminderstore.h"
#include "ui/list/reminderrowsview.h"

#include <QApplication>

namespace brisvel::app {

Lifecycle::Lifecycle(QApplication& application, DesktopPlatform& platform, ServicesRoot& services,
                     ScreensRoot& screens, platform::UrlIntake& intake) {
    ui::BrisvelRemindersApp& app = screens.app();
    // A later start's link (or its mere start) reaches the app.
    QObject::connect(&intake, &platform::UrlIntake::messageReceived, &app,
                     &ui::BrisvelRemindersApp::handleMessage);

    // What is not on disk yet is written before the process ends or the machine sleeps: at "Salir", at
    // logout (the session manager's request, or the SIGTERM that ends the session) and before suspend.
    const auto writePending = [&platform, &services] {
        services.services().reminders().flush();
        platform.writePending();
    };
    QObject::connect(&application, &QCoreApplication::aboutToQuit, writePending);
    QObject::connect(&application, &QGuiApplication::commitDataRequest, writePending);
    QObject::connect(&platform.timeEvents(), &platform::SystemTimeEvents::suspending, writePending);
    QObject::connect(&m_termination, &platform::TerminationSignals::terminationRequested, &app,
                     &ui::BrisvelRemindersApp::quit);

    if (qEnvironmentVariableIsSet(ui::FirstFrameReporter::kVariable)) {
        m_firstFrame = std::make_unique<ui::FirstFrameReporter>(*app.window(), QStringLiteral("first-frame"),
                                                                [] { return true; });
        const ui::ReminderRowsView* rows = app.window()->rowsView();
        m_firstRows = std::make_unique<ui::FirstFrameReporter>(
            *rows->viewport(), QStringLiteral("first-rows"), [rows] { return rows->paintedRows() > 0; });
        m_firstRows->setScreenshotPath(qEnvironmentVariable(ui::FirstFrameReporter::kShotVariable));
        // Then the first frame whose rows come from every reminder: the first rows may come from the first
        // screen's reminders alone.
        const services::ReminderStore& store = services.services().reminders();
        QObject::connect(m_firstRows.get(), &ui::FirstFrameReporter::reported, m_firstRows.get(),
                         [this, rows, &store] {
                             m_wholeList = std::make_unique<ui::FirstFrameReporter>(
                                 *rows->viewport(), QStringLiteral("whole-list"),
                                 [rows, &store] { return store.isLoaded() && rows->paintedRows() > 0; });
                             m_wholeList->checkNow();
                         });
    }

    // Once the first frame is shown: the alarms file starts to be read (ScreensRoot::Platform::alarmsRead:
    // an alarm due meanwhile rings when it is taken in; the first alarm pass waits for it), the motion
    // settings are asked for, and the sound module loads on the alarms' sound thread, so that neither the
    // first frame nor the first ring waits for it.
    QObject::connect(&app, &ui::BrisvelRemindersApp::firstFrameShown, &app,
                     [&platform] { platform.startAfterFirstFrame(); });
}

} // namespace brisvel::app
