/*
 * Fills the id fields of the alarm intents: a core::Uuid is turned into text with toString(),
 * while text is moved in as it stands and gets parsed only where an action needs the id.
 */
#include "services/alarms/alarmintent.h"

#include <utility>

namespace brisvel::services {

ReminderAlarmIntent::ReminderAlarmIntent(core::Uuid reminder, core::Uuid alarm)
    : reminderID(QString::fromStdString(reminder.toString())),
      alarmID(QString::fromStdString(alarm.toString())) {}

ReminderAlarmIntent::ReminderAlarmIntent(QString reminder, QString alarm)
    : reminderID(std::move(reminder)), alarmID(std::move(alarm)) {}

CalendarEventAlarmIntent::CalendarEventAlarmIntent(core::Uuid alarm)
    : alarmID(QString::fromStdString(alarm.toString())) {}

CalendarEventAlarmIntent::CalendarEventAlarmIntent(QString alarm) : alarmID(std::move(alarm)) {}

} // namespace brisvel::services
