/*
 * Maps an answer to a notification onto a handler, first by the kind of notification, then by the
 * answer. It keeps no state and calls no handler itself; the caller acts on the returned target.
 */
#include "core/alarms/notificationroute.h"

#include "core/alarms/notificationpresentation.h"

namespace brisvel::core {

NotificationRoute NotificationRoute::route(bool isCalendarEvent, NotificationAnswer answer,
                                           std::string_view actionIdentifier, AlarmAction stopAction) {
    using Target = NotificationRoute::Target;
    // The identifier counts only for a button answer, so text that comes with a tap or dismissal
    // is ignored.
    const bool options = answer == NotificationAnswer::action && actionIdentifier == NotificationPresentation::kOptionsAction;
    const bool snooze = answer == NotificationAnswer::action && actionIdentifier == NotificationPresentation::kSnoozeAction;
    if (isCalendarEvent) {
        if (answer == NotificationAnswer::dismissal) {
            return {Target::stopCalendarEventRing, AlarmAction::none};
        }
        if (options || answer == NotificationAnswer::tap) {
            return {Target::openCalendarEventAlarm, AlarmAction::none};
        }
        // A "snooze" button on a calendar event also ends here and does nothing.
        return {};
    }
    if (snooze) {
        return {Target::handleAlarmAction, AlarmAction::snooze};
    }
    if (options || answer == NotificationAnswer::tap) {
        return {Target::handleAlarmAction, AlarmAction::snoozeOptions};
    }
    if (answer == NotificationAnswer::dismissal) {
        return {Target::handleAlarmAction, stopAction};
    }
    return {};
}

} // namespace brisvel::core
