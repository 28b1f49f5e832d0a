/*
 * Finds the desktop entry that handles calendar files and starts its program. The path runs from
 * the handler's name, through the first data folder whose entry has an Exec line, to a list of
 * program and arguments. launch() and canLaunch() both rely on command(), which looks everything
 * up afresh on each call, so a changed default handler is noticed without a restart.
 */
#include "platform/calendar/calendarapplauncher.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace brisvel::platform {

namespace {

// The handler xdg-mime names; empty when it names none or cannot run within a second.
QString xdgMimeDefault() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty()) {
        return {};
    }
    QProcess process;
    process.start(program,
                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/calendar")});
    // waitForFinished also gives false when the program did not start, so that case ends here too.
    if (!process.waitForFinished(1000) || process.exitCode() != 0) {
        process.kill();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The Exec value of the [Desktop Entry] group of a desktop file.
std::optional<QString> execOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    QTextStream stream(&file);
    bool inEntry = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches this off, so the Exec line of a group such as
            // [Desktop Action new] is passed over.
            inEntry = line == QStringLiteral("[Desktop Entry]");
        } else if (inEntry && line.startsWith(QStringLiteral("Exec="))) {
            return line.mid(5);
        }
    }
    return std::nullopt;
}

} // namespace

CalendarAppLauncher::CalendarAppLauncher(QStringList dataFolders, std::function<QString()> defaultHandler)
    : m_dataFolders(std::move(dataFolders)), m_defaultHandler(std::move(defaultHandler)) {}

CalendarAppLauncher CalendarAppLauncher::standard() {
    return CalendarAppLauncher(QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation),
                               &xdgMimeDefault);
}

std::optional<QStringList> CalendarAppLauncher::command() const {
    const QString handler = m_defaultHandler ? m_defaultHandler() : QString();
    // A desktop id is a plain file name; anything with a path in it is not one.
    if (!handler.endsWith(QStringLiteral(".desktop")) || handler.contains(QLatin1Char('/'))) {
        return std::nullopt;
    }
    for (const QString& folder : m_dataFolders) {
        const auto exec = execOf(folder + QStringLiteral("/applications/") + handler);
        // An entry that is missing here, or has no Exec line, leaves the search to the next
        // folder.
        if (!exec) {
            continue;
        }
        const QStringList command = commandOfExec(*exec);
        // The first Exec line found decides, even if nothing is left of it. A returned list
        // therefore has at least one element, which launch() needs for first().
        if (command.isEmpty()) {
            return std::nullopt;
        }
        return command;
    }
    return std::nullopt;
}

bool CalendarAppLauncher::launch() const {
    const auto found = command();
    if (!found) {
        return false;
    }
    return QProcess::startDetached(found->first(), found->mid(1));
}

QStringList CalendarAppLauncher::commandOfExec(const QString& exec) {
    QStringList command;
    for (const QString& argument : QProcess::splitCommand(exec)) {
        // Only an argument that is exactly a field code is dropped: "app --new %U 100%%" gives
        // app, --new and 100%.
        if (argument.size() == 2 && argument[0] == QLatin1Char('%') && argument[1] != QLatin1Char('%')) {
            continue; // a field code: no file, URL, icon or name is passed
        }
        QString plain = argument;
        plain.replace(QStringLiteral("%%"), QStringLiteral("%"));
        command.append(plain);
    }
    return command;
}

} // namespace brisvel::platform
