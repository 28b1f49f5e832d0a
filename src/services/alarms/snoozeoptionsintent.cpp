#include "services/alarms/snoozeoptionsintent.h"

#include "services/alarms/alarmactions.h"

#include <utility>

namespace brisvel::services {

SnoozeOptionsIntent::SnoozeOptionsIntent(core::Uuid reminder, core::Uuid alarm)
    : reminderID(QString::fromStdString(reminder.toString())), alarmID(QString::fromStdString(alarm.toString())) {}

SnoozeOptionsIntent::SnoozeOptionsIntent(QString reminder, QString alarm)
    : reminderID(std::move(reminder)), alarmID(std::move(alarm)) {}

QCoro::Task<> SnoozeOptionsIntent::perform(AlarmActions& actions) const {
    actions.bringAppToFront();
    co_await actions.handleAlarmAction(core::AlarmAction::snoozeOptions, reminderID, alarmID);
}

} // namespace brisvel::services
