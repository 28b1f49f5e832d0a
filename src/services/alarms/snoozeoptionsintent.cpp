/*
 * Asks for the app's window first, then awaits the action, so the window does not wait for the
 * snooze.
 */
#include "services/alarms/snoozeoptionsintent.h"

#include "services/alarms/alarmactions.h"

namespace brisvel::services {

QCoro::Task<> SnoozeOptionsIntent::perform(AlarmActions& actions) const {
    actions.bringAppToFront();
    co_await actions.handleAlarmAction(core::AlarmAction::snoozeOptions, reminderID, alarmID);
}

} // namespace brisvel::services
