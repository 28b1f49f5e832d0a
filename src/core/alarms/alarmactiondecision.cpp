/*
 * Fills one decision step by step and returns early, so fields past a return stay false or empty,
 * while the haptic and the alarm to stop, set before the lookup, hold on every path.
 */
#include "core/alarms/alarmactiondecision.h"

#include "core/models/reminder.h"

#include <algorithm>

namespace brisvel::core {

AlarmActionDecision AlarmActionDecision::decide(AlarmAction action, std::string_view reminderID,
                                                std::string_view alarmID,
                                                const std::vector<Reminder>& reminders, Date now) {
    AlarmActionDecision decision;
    decision.playsHaptic = action != AlarmAction::snoozeOptions;
    const std::optional<Uuid> alarm = Uuid::parse(alarmID);
    decision.stoppedAlarm = alarm;

    const std::optional<Uuid> id = Uuid::parse(reminderID);
    // An unparsable id yields the same end iterator as a search without a match, so one test
    // covers both.
    const auto reminder = id ? std::find_if(reminders.begin(), reminders.end(),
                                            [&](const Reminder& candidate) { return candidate.id == *id; })
                             : reminders.end();
    if (reminder == reminders.end()) {
        decision.cancelledAlarm = alarm;
        return decision;
    }
    if (reminder->isCompleted()) {
        return decision;
    }
    // With dueDate equal to now the reminder counts as due, so an alarm missing from its records
    // can still snooze and sync.
    if (alarm && reminder->dueDate > now &&
        std::none_of(reminder->scheduledAlarms.begin(), reminder->scheduledAlarms.end(),
                     [&](const ScheduledAlarm& record) { return record.id == *alarm; })) {
        return decision;
    }
    if (action != AlarmAction::none) {
        decision.snoozedReminder = reminder->id;
        decision.opensOptions = action == AlarmAction::snoozeOptions;
    }
    decision.syncs = true;
    return decision;
}

} // namespace brisvel::core
