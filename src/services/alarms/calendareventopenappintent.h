#pragma once

#include "core/foundation/uuid.h"

#include <QString>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Stops a ringing calendar-event alarm as the stop button does and opens the event's detail in the list.
// Brings the app's window to the front.
// Run in-process only, by the alarm window's buttons and the notification layer.
class CalendarEventOpenAppIntent {
public:
    static constexpr const char* kTitle = "Abrir app";
    static constexpr bool kOpensApp = true;
    static constexpr const char* kAlarmIDTitle = "Alarma";

    // The id empty: no alarm.
    CalendarEventOpenAppIntent() = default;
    explicit CalendarEventOpenAppIntent(core::Uuid alarm);
    explicit CalendarEventOpenAppIntent(QString alarm);

    // UUID text: the ring's id, which is also its alarm's.
    QString alarmID;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
