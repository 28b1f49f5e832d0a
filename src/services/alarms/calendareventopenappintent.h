#pragma once

#include "services/alarms/alarmintent.h"

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Stops a ringing calendar-event alarm as the stop button does and opens the event's detail in the list.
// Brings the app's window to the front.
class CalendarEventOpenAppIntent : public CalendarEventAlarmIntent {
public:
    using CalendarEventAlarmIntent::CalendarEventAlarmIntent;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
