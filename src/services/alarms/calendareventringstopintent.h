#pragma once

#include "core/foundation/uuid.h"

#include <QString>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Stops a ringing calendar-event alarm; the ring comes back a minute later until the event is confirmed.
// Runs in the background.
// Run in-process only, by the alarm window's buttons and the notification layer.
class CalendarEventRingStopIntent {
public:
    static constexpr const char* kTitle = "Detener alarma de evento";
    static constexpr bool kOpensApp = false;
    static constexpr const char* kAlarmIDTitle = "Alarma";

    // The id empty: no alarm.
    CalendarEventRingStopIntent() = default;
    explicit CalendarEventRingStopIntent(core::Uuid alarm);
    explicit CalendarEventRingStopIntent(QString alarm);

    // UUID text: the ring's id, which is also its alarm's.
    QString alarmID;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
