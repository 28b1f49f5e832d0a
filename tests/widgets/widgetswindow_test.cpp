// The launcher window: the bundle's widgets in order, one form, above other windows and frameless; a
// start that fails is told in Spanish, never passed over; closing it is announced (the program ends).
#include "support/widgetstime.h"
#include "widgets/applauncher.h"
#include "widgets/brisvelwidgetsbundle.h"
#include "widgets/widgetswindow.h"
#include "widgets/widgetview.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace brisvel::widgets;

// The window is built with a launcher that has no program, so a click takes the failure path
// without starting a process. The time is fixed as well, and the tests look at the window through
// its views, its signals and its child message boxes. A click goes from the view to the launcher
// and ends in either launchFailed or appStarted.
TEST(WidgetsWindow, showsTheWidgetsInOrderInOneFormAboveOtherWindows) {
    WidgetsWindow window(BrisvelWidgetsBundle::body(), WidgetFamily::circular, AppLauncher(QString()),
                         brisvel::testing::fixedWidgetsTime());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    ASSERT_EQ(window.views().size(), 2U);
    EXPECT_EQ(window.views()[0]->url(), QUrl(QStringLiteral("brisvel://voice-recording")));
    EXPECT_EQ(window.views()[1]->url(), QUrl(QStringLiteral("brisvel://home")));
    for (const WidgetView* view : window.views()) {
        EXPECT_EQ(view->family(), WidgetFamily::circular);
    }
    // The tooltip is the description from the widget's configuration.
    EXPECT_EQ(window.views()[1]->toolTip(), QStringLiteral("Abre Brisvel en la lista de recordatorios."));
    EXPECT_EQ(window.timeline().entries.size(), 1U);
}

TEST(WidgetsWindow, aStartThatFailsIsToldAndClosingIsAnnounced) {
    WidgetsWindow window(BrisvelWidgetsBundle::body(), WidgetFamily::rectangular, AppLauncher(QString()),
                         brisvel::testing::fixedWidgetsTime());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy failed(&window, &WidgetsWindow::launchFailed);
    QSignalSpy started(&window, &WidgetsWindow::appStarted);

    // The last view is the home widget, so its link is the one expected in the signal.
    QTest::mouseClick(window.views().back(), Qt::LeftButton, {}, window.views().back()->rect().center());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toUrl(), QUrl(QStringLiteral("brisvel://home")));
    EXPECT_TRUE(started.isEmpty());
    // The box is found as a child of the window after the click has returned, so it must be opened
    // without blocking; a modal exec() would hold the test inside the click.
    const auto boxes = window.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), QStringLiteral("No se pudo abrir Brisvel."));
    EXPECT_EQ(boxes[0]->informativeText(),
              QStringLiteral("No se encuentra el programa brisvel-reminders. ¿Está instalado?"));
    boxes[0]->close();

    QSignalSpy closed(&window, &WidgetsWindow::closed);
    // The window lives on the stack here, so closing it must not delete it.
    window.close();
    EXPECT_EQ(closed.size(), 1);
}
