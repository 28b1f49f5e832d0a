#pragma once

#include "services/stores/reminderfileread.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <optional>
#include <vector>

namespace brisvel::core {
class CalendarContext;
}
namespace brisvel::platform {
class UrlIntake;
}

namespace brisvel::app {

// The subsystem of the app's log lines; their categories are "store", "alarms", "calendar"...
inline constexpr char kLogSubsystem[] = "BrisvelReminders";

// What is read before the application exists, alongside its connection to the display and the loading
// of its plugins, fonts and styles, each on a thread of its own: the reminders at the top of the list
// (the first-screen file), or when it has none to show the whole reminders file; the font configuration;
// the connections to the session and system buses; and the user's time zone, calendar and date formats
// (the data the list's date labels are written with).
class EarlyReads {
public:
    // Starts the reads; the application's name must be set (it names the data folder). `time` must
    // outlive this.
    explicit EarlyReads(const core::CalendarContext& time);

    // Waits for the font configuration and the date formats (before the first window is built: the date
    // formats' cache is not shared between threads). The buses need no wait: a first use waits for its
    // connection.
    void waitForFonts();
    // The reminders file's reading, for the store to take when it is built or, with a first screen,
    // when it reads the whole file (it reads the file itself when there is no reading, or the folder or
    // the file turn out different). A reading that failed in an unexpected way is simply not used.
    // Valid while this lives.
    std::function<services::ReminderFileRead()> reminders();
    // The reminders of the first-screen file when it matches the reminders file at the path asked for
    // (nothing otherwise, or when its reading failed), for the store to show until it takes the whole
    // file in. Valid while this lives.
    std::function<std::optional<std::vector<core::Reminder>>(const QString& filePath)> firstScreen();

private:
    QString m_path; // the reminders file's
    services::ReminderFileRead::FirstScreenFirst m_reads;
    std::future<void> m_fonts;
    std::future<void> m_buses;
    std::future<void> m_dateFormats;
};

// The application's names, its windows' behaviour (closing the last one does not quit: the app stays
// resident for its alarms), and Qt's own dialogs (the file chooser) in the user's language.
void describeApplication();

// The command line:
//   brisvel-reminders                           start (or bring up the running instance)
//   brisvel-reminders brisvel://voice-recording  the same, then follow the link
//   brisvel-reminders --hidden                   start in the tray (the login's autostart entry)
struct CommandLine {
    bool hidden = false;
    QString url;

    // The arguments after the program's name; the first one that is not an option is the link.
    static CommandLine parse(const QStringList& arguments);
};

// One instance per user: a later start hands its link over and ends. The exit status when this start
// ends here (handed over: 0; refused, its reason on the standard error: 2); none when it goes on as the
// one instance (also when the intake could not be set up: the app then runs without it).
std::optional<int> handOverToRunningInstance(platform::UrlIntake& intake, const QString& url);

// The app's data folder, created when missing, with what a killed write left in it removed (this is
// the one instance: no write of its files is under way). None when it cannot be used: the user has
// then been told why in a critical message box, since nothing can be kept anywhere else without the
// user losing sight of it.
std::optional<QString> openDataFolder();

} // namespace brisvel::app
