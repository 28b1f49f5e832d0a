#pragma once

#include "core/models/appsettings.h"

#include <string_view>

namespace brisvel::core {

// What the user did with a notification.
enum class NotificationAnswer {
    tap,       // clicked the notification itself
    dismissal, // closed it by hand; expiry and closing by the app are not answers
    action,    // chose one of its buttons
};

// Where a notification's answer goes: the same handlers as the matching alarm buttons.
struct NotificationRoute {
    enum class Target { nothing, handleAlarmAction, stopCalendarEventRing, openCalendarEventAlarm };

    Target target = Target::nothing;
    AlarmAction action = AlarmAction::none; // for handleAlarmAction

    // Calendar event: a tap or "options" opens the event, a dismissal stops the ring. Reminder:
    // "snooze" snoozes, "options" and a tap snooze and open the reminder's options, a dismissal does
    // what the alarm's stop button does (`stopAction`). Anything else does nothing.
    static NotificationRoute route(bool isCalendarEvent, NotificationAnswer answer, std::string_view actionIdentifier,
                                   AlarmAction stopAction);

    bool operator==(const NotificationRoute&) const = default;
};

} // namespace brisvel::core
