#include "app/startup.h"

#include "core/foundation/calendarcontext.h"
#include "core/list/datelabels.h"
#include "platform/alarms/dbusnotificationcenter.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/app/urlintake.h"
#include "platform/foundation/fontconfigurationload.h"
#include "platform/foundation/logger.h"
#include "platform/stores/appdatafolder.h"
#include "platform/stores/atomicfile.h"
#include "services/stores/firstscreenfile.h"
#include "services/stores/reminderstore.h"
#include "ui/foundation/qttranslations.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <future>

namespace brisvel::app {

namespace {

QString remindersFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QString::fromUtf8(services::ReminderStore::kFileName));
}

} // namespace

EarlyReads::EarlyReads(const core::CalendarContext& time)
    : m_path(remindersFilePath()),
      // First: it makes this thread Qt's main thread before the other threads make Qt objects.
      m_reads(services::ReminderFileRead::readFirstScreenAhead(m_path, time.clock())),
      m_fonts(platform::startFontConfigurationLoad()),
      // The platform's objects connect to both buses first thing; the connections (a socket, the
      // authentication and the bus's greeting each) are made on the bus's own thread, which the main thread
      // would otherwise wait for. Started from here, they are made while the application starts.
      m_buses(std::async(std::launch::async,
                         [] {
                             QDBusConnection::sessionBus();
                             QDBusConnection::systemBus();
                         })),
      // The first calendar and date label of the process load the zone's rules and the locale's
      // calendar and date patterns; these stay loaded (and the formats made, cached) for the list's
      // first rows.
      m_dateFormats(std::async(std::launch::async, [&time] {
          const core::Calendar calendar = time.calendar();
          const core::Date now = time.clock().now();
          for (const double days : {0.0, 3.0, 400.0}) {
              core::relativeDateText(now.adding(days * 86400.0), now, calendar);
          }
      })) {}

void EarlyReads::waitForFonts() {
    m_fonts.wait();
    m_dateFormats.wait();
}

std::function<services::ReminderFileRead()> EarlyReads::reminders() {
    return [this]() -> services::ReminderFileRead {
        try {
            return m_reads.whole.get();
        } catch (const std::exception&) {
            return {};
        }
    };
}

std::function<std::optional<std::vector<core::Reminder>>(const QString&)> EarlyReads::firstScreen() {
    return [this](const QString& filePath) -> std::optional<std::vector<core::Reminder>> {
        if (QFileInfo(filePath).absoluteFilePath() != QFileInfo(m_path).absoluteFilePath()) {
            return std::nullopt;
        }
        try {
            return m_reads.firstScreen.get();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
}

void describeApplication() {
    QApplication::setApplicationName(QStringLiteral("brisvel-reminders"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brisvel"));
    QApplication::setDesktopFileName(QStringLiteral("brisvel-reminders"));
    QApplication::setQuitOnLastWindowClosed(false);
    ui::installQtTranslations();
}

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine command;
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--hidden")) {
            command.hidden = true;
        } else if (!argument.startsWith(QStringLiteral("--")) && command.url.isEmpty()) {
            command.url = argument;
        }
    }
    return command;
}

std::optional<int> handOverToRunningInstance(platform::UrlIntake& intake, const QString& url) {
    switch (intake.start(url)) {
    case platform::UrlIntake::Role::handedOver:
        return 0;
    case platform::UrlIntake::Role::refused:
        std::fprintf(stderr, "%s\n", platform::UrlIntake::refusalText().toLocal8Bit().constData());
        return 2;
    case platform::UrlIntake::Role::primary:
    case platform::UrlIntake::Role::failed:
        break;
    }
    return std::nullopt;
}

std::optional<QString> openDataFolder() {
    platform::QtLogger logger(QString::fromUtf8(kLogSubsystem), QStringLiteral("store"));
    const platform::DataFolder dataFolder = platform::appDataFolder(logger);
    if (!dataFolder.usable()) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), dataFolder.error);
        return std::nullopt;
    }
    platform::AtomicFile::removeStaleTemporaries(dataFolder.path,
                                                 {QString::fromUtf8(services::ReminderStore::kFileName),
                                                  QString::fromUtf8(services::FirstScreenFile::kFileName),
                                                  platform::LocalAlarmService::kFileName,
                                                  platform::DBusNotificationCenter::kFileName});
    return dataFolder.path;
}

} // namespace brisvel::app
