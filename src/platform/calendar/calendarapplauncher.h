#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace brisvel::platform {

// Starts the desktop's calendar application on its own, without a file: the default handler of
// text/calendar. (Handing it an event's file would make it offer to import, and so duplicate, the event.)
class CalendarAppLauncher {
public:
    // `dataFolders`: the XDG data folders whose "applications/" hold desktop entries; `defaultHandler`
    // names the desktop entry ("org.gnome.Calendar.desktop"), by default as xdg-mime reports it.
    CalendarAppLauncher(QStringList dataFolders, std::function<QString()> defaultHandler);
    static CalendarAppLauncher standard();

    // The program and arguments of the handler's Exec line, its field codes (%f, %u, ...) removed;
    // absent when there is no handler or its entry cannot be read.
    std::optional<QStringList> command() const;
    bool canLaunch() const { return command().has_value(); }
    // Starts the handler detached; false when there is none or it could not start.
    bool launch() const;

    // The command of an Exec value: split as a desktop entry quotes it, field codes dropped, "%%" as "%".
    static QStringList commandOfExec(const QString& exec);

private:
    QStringList m_dataFolders;
    std::function<QString()> m_defaultHandler;
};

} // namespace brisvel::platform
