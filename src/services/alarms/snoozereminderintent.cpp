#include "services/alarms/snoozereminderintent.h"

#include "services/alarms/alarmactions.h"

#include <utility>

namespace brisvel::services {

SnoozeReminderIntent::SnoozeReminderIntent(core::Uuid reminder, core::Uuid alarm)
    : reminderID(QString::fromStdString(reminder.toString())), alarmID(QString::fromStdString(alarm.toString())) {}

SnoozeReminderIntent::SnoozeReminderIntent(QString reminder, QString alarm)
    : reminderID(std::move(reminder)), alarmID(std::move(alarm)) {}

QCoro::Task<> SnoozeReminderIntent::perform(AlarmActions& actions) const {
    co_await actions.handleAlarmAction(core::AlarmAction::snooze, reminderID, alarmID);
}

} // namespace brisvel::services
