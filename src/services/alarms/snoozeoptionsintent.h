#pragma once

#include "services/alarms/alarmintent.h"

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Snoozes the reminder of a ringing alarm by the default amount and opens its options in the list (the
// `snoozeOptions` action). Brings the app's window to the front.
class SnoozeOptionsIntent : public ReminderAlarmIntent {
public:
    using ReminderAlarmIntent::ReminderAlarmIntent;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
