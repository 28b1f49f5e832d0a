#pragma once

#include "core/models/appsettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// A button of a notification.
struct NotificationActionSpec {
    std::string identifier;
    std::string title;
    bool opensApp = false; // brings the app's window to the front

    bool operator==(const NotificationActionSpec&) const = default;
};

// A kind of notification with its buttons; a dismissal of one is reported when `customDismissAction`.
struct NotificationCategorySpec {
    std::string identifier;
    std::vector<NotificationActionSpec> actions;
    bool customDismissAction = false;

    bool operator==(const NotificationCategorySpec&) const = default;
};

// The sound of a notification.
struct NotificationSoundChoice {
    enum class Kind { silent, systemDefault, file };

    Kind kind = Kind::systemDefault;
    std::string fileName; // for `file`

    bool operator==(const NotificationSoundChoice&) const = default;
};

// What notifications look like and offer, from the settings in force.
struct NotificationPresentation {
    static constexpr std::string_view kSnoozeAction = "snooze";
    static constexpr std::string_view kOptionsAction = "options";

    // "reminder": "Abrir app" (opens the app; only when the secondary action is snoozeOptions), then
    // "Posponer " + the default snooze; "calendarEvent": "Abrir app". Both report dismissals.
    static std::vector<NotificationCategorySpec> categories(const AppSettings& settings);
    // The settings' sound file; the default sound for `system`; none at all for `silent`.
    static NotificationSoundChoice sound(AlarmSound sound);
};

} // namespace brisvel::core
