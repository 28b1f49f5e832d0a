/*
 * Opens the desktop's notification or sound settings by trying a fixed list of programs in order.
 * openFirst() looks each one up in the executable path and stops at the first that starts.
 * canOpenNotificationSettings() does the same lookup without starting anything.
 */
#include "ui/app/systemsettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace brisvel::ui {

namespace {

// A program and its single argument; a null argument starts the program without one.
struct Candidate {
    const char* program;
    const char* argument;
};

// The order is the preference. With only systemsettings5 installed, the first two entries are
// skipped and it starts with kcm_notifications.
constexpr Candidate kCandidates[] = {{"gnome-control-center", "notifications"},
                                     {"systemsettings", "kcm_notifications"},
                                     {"systemsettings5", "kcm_notifications"},
                                     {"xfce4-notifyd-config", nullptr}};

constexpr Candidate kSoundCandidates[] = {{"gnome-control-center", "sound"},
                                          {"systemsettings", "kcm_pulseaudio"},
                                          {"systemsettings5", "kcm_pulseaudio"},
                                          {"pavucontrol", "--tab=4"}};

// Starts the first installed program of the list.
template <std::size_t N> void openFirst(const Candidate (&candidates)[N]) {
    for (const auto& candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(candidate.program));
        if (program.isEmpty()) {
            continue;
        }
        QStringList arguments;
        if (candidate.argument != nullptr) {
            arguments << QString::fromLatin1(candidate.argument);
        }
        // Detached, so the program lives on after the app. A failed start moves on to the next
        // candidate.
        if (QProcess::startDetached(program, arguments)) {
            return;
        }
    }
}

} // namespace

bool canOpenNotificationSettings() {
    for (const auto& candidate : kCandidates) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(candidate.program)).isEmpty()) {
            return true;
        }
    }
    return false;
}

void openNotificationSettings() {
    openFirst(kCandidates);
}

void openSoundSettings() {
    openFirst(kSoundCandidates);
}

} // namespace brisvel::ui
