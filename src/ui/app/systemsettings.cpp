#include "ui/app/systemsettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace brisvel::ui {

void openNotificationSettings() {
    const struct {
        const char* program;
        const char* argument;
    } candidates[] = {{"gnome-control-center", "notifications"},
                      {"systemsettings", "kcm_notifications"},
                      {"systemsettings5", "kcm_notifications"},
                      {"xfce4-notifyd-config", nullptr}};
    for (const auto& candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
        if (program.isEmpty()) {
            continue;
        }
        QStringList arguments;
        if (candidate.argument != nullptr) {
            arguments << QString::fromLatin1(candidate.argument);
        }
        if (QProcess::startDetached(program, arguments)) {
            return;
        }
    }
}

} // namespace brisvel::ui
