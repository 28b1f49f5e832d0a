#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

// What the user is told while the alarms cannot be saved: the banner's title and detail, and the
// notification's title and body.
inline constexpr const char* kAlarmsUnsavedTitle = "No se pueden guardar las alarmas";
inline constexpr const char* kAlarmsUnsavedDetail =
    "Las alarmas siguen sonando mientras la app esté abierta, pero no se pudieron guardar en el disco. "
    "Se volverá a intentar.";

// The alarm permission as the banners read it.
enum class AlarmAuthorization { notDetermined, denied, authorized };

// What the banners depend on: the delivery channel, its permission, whether the alarms can be saved, the
// alarm limit and the reminders file's last failure. Nothing else (not the search, not whether the list has
// items).
struct StatusBannerInputs {
    bool ignoresSilentMode = true; // true: alarm channel; false: notification channel
    AlarmAuthorization alarmAuthorization = AlarmAuthorization::authorized;
    bool notificationsAuthorized = true;
    bool limitReached = false;
    bool alarmsUnsaved = false; // the alarms file cannot be written (they ring from memory meanwhile)
    std::optional<std::string> fileError;
    // Whether a settings program is there to open; without one a banner offers no button.
    bool canOpenSystemSettings = true;

    bool operator==(const StatusBannerInputs&) const = default;
};

// One warning at the top of the list, with the way out when there is one.
struct StatusBanner {
    enum class Kind { allowAlarms, alarmsOff, notificationsOff, alarmsUnsaved, limitReached, fileError };
    enum class Action { none, requestAlarmAuthorization, openSystemSettings };

    Kind kind = Kind::allowAlarms;
    std::string title;          // shown with `symbol` before it
    std::string symbol;         // symbol name of the icon
    bool isAlert = false;       // title and icon in red
    bool titleIsButton = false; // the title line itself runs `action`
    bool isFootnote = false;    // the title in the footnote font
    std::string detail;         // footnote text under the title, secondary; empty when none
    std::string buttonText;     // a text button under it; empty when none
    Action action = Action::none;
    std::string footer; // text under the banner; empty when none

    bool operator==(const StatusBanner&) const = default;
};

// The banners for the state, in this order, each only when its condition holds:
// 1. the channel's permission: on the alarm channel "Permitir alarmas" while undecided or "Las alarmas
//    están desactivadas" when denied; on the notification channel "Las notificaciones están
//    desactivadas" when no notification server is there to show them (the other channel's permission
//    is not consulted); either offers the system's settings only when they can be opened;
// 2. "No se pueden guardar las alarmas" while the alarms file cannot be written;
// 3. the limit of scheduled alerts;
// 4. the reminders file's failure, its text shown as is.
std::vector<StatusBanner> statusBanners(const StatusBannerInputs& inputs);

} // namespace brisvel::core
