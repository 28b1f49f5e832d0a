#pragma once

#include "services/alarms/alarmintent.h"

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Stops a ringing calendar-event alarm; the ring comes back a minute later until the event is confirmed.
// Runs in the background.
class CalendarEventRingStopIntent : public CalendarEventAlarmIntent {
public:
    using CalendarEventAlarmIntent::CalendarEventAlarmIntent;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
