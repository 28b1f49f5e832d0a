/*
 * Turns the Exec line of a desktop entry into a program with its arguments, and finds that entry
 * from the id of the default handler. The first test gives Exec lines straight to the parser. The
 * second writes an entry into a temporary data folder and passes the launcher a function that
 * returns the id, then reads command() and canLaunch(), which have to agree. No application is
 * started.
 */
#include "platform/calendar/calendarapplauncher.h"
#include "support/icsfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::CalendarAppLauncher;
using brisvel::testing::writeFile;

namespace {

TEST(CalendarAppLauncher, execLinesLoseTheirFieldCodes) {
    struct Case {
        QString exec;
        QStringList command;
    };
    // In the third case the quotes keep the space inside the program's path, %f is a word of its
    // own and disappears, and the %c inside --name=%c stays as written. A doubled %% becomes one
    // %. A line holding nothing but %F leaves an empty command.
    const QList<Case> cases{
        {QStringLiteral("gnome-calendar --gapplication-service"),
         {QStringLiteral("gnome-calendar"), QStringLiteral("--gapplication-service")}},
        {QStringLiteral("korganizer %U"), {QStringLiteral("korganizer")}},
        {QStringLiteral("\"/opt/My Cal/cal\" -x %f --name=%c"),
         {QStringLiteral("/opt/My Cal/cal"), QStringLiteral("-x"), QStringLiteral("--name=%c")}},
        {QStringLiteral("cal --percent=100%%"), {QStringLiteral("cal"), QStringLiteral("--percent=100%")}},
        {QStringLiteral("%F"), {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CalendarAppLauncher::commandOfExec(c.exec), c.command) << c.exec.toStdString();
    }
}

TEST(CalendarAppLauncher, theDefaultHandlerIsFoundInTheDataFolders) {
    QTemporaryDir dir;
    // The entry lies in b while a is never created, so the search has to go on past a folder that
    // does not exist. The second Exec belongs to an action's group and must not replace cal-app.
    writeFile(dir.filePath(QStringLiteral("b/applications/cal.desktop")),
              QStringLiteral(
                  "[Desktop Entry]\nName=Cal\nExec=cal-app %u\n[Desktop Action new]\nExec=cal-app --new\n"));
    const QStringList folders{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))};
    struct Case {
        QString handler;
        std::optional<QStringList> command;
    };
    const QList<Case> cases{
        {QStringLiteral("cal.desktop"), QStringList{QStringLiteral("cal-app")}},
        {QString(), std::nullopt},                                       // no handler
        {QStringLiteral("missing.desktop"), std::nullopt},               // no entry
        {QStringLiteral("../b/applications/cal.desktop"), std::nullopt}, // not a desktop id
    };
    for (const Case& c : cases) {
        const CalendarAppLauncher launcher(folders, [&c] { return c.handler; });
        EXPECT_EQ(launcher.command(), c.command) << c.handler.toStdString();
        EXPECT_EQ(launcher.canLaunch(), c.command.has_value());
    }
}

} // namespace
