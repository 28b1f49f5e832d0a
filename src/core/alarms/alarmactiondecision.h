#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"

#include <optional>
#include <string_view>
#include <vector>

namespace brisvel::core {

struct Reminder;

// What answering a button of a reminder alarm (or the matching notification action) does, decided
// from the ids the button carries, the reminders and the time:
//
// - the ringing alarm is stopped whenever its id is a UUID;
// - a reminder id that is not a UUID or names no reminder: the alarm is cancelled too, nothing else;
// - a completed reminder: nothing else;
// - an alarm the reminder no longer owns while the reminder is due later: nothing else (an alarm id
//   that is not a UUID skips this check);
// - otherwise snooze snoozes by the default amount, snoozeOptions snoozes and opens the reminder's
//   options, none changes nothing; then one full sync pass is awaited.
//
// The success haptic plays for every action but snoozeOptions.
struct AlarmActionDecision {
    bool playsHaptic = false;
    std::optional<Uuid> stoppedAlarm;
    std::optional<Uuid> cancelledAlarm;
    std::optional<Uuid> snoozedReminder; // without an undo record
    bool opensOptions = false;           // after the snooze, for the snoozed reminder
    bool syncs = false;

    static AlarmActionDecision decide(AlarmAction action, std::string_view reminderID,
                                      std::string_view alarmID, const std::vector<Reminder>& reminders,
                                      Date now);

    bool operator==(const AlarmActionDecision&) const = default;
};

} // namespace brisvel::core
