#pragma once

#include "services/alarms/alarmintent.h"

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Snoozes the reminder of a ringing alarm by the default amount (the `snooze` action). Runs in the
// background: the app's window stays where it is.
class SnoozeReminderIntent : public ReminderAlarmIntent {
public:
    using ReminderAlarmIntent::ReminderAlarmIntent;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
