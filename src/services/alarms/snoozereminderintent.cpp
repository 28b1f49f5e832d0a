/*
 * Passes the alarm's two ids to the common action handler and completes when that handler does.
 */
#include "services/alarms/snoozereminderintent.h"

#include "services/alarms/alarmactions.h"

namespace brisvel::services {

QCoro::Task<> SnoozeReminderIntent::perform(AlarmActions& actions) const {
    co_await actions.handleAlarmAction(core::AlarmAction::snooze, reminderID, alarmID);
}

} // namespace brisvel::services
