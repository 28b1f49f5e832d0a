/*
 * Stops the alarm if its id parses as a UUID, then in either case hands the id text to
 * AlarmActions.
 */
#include "services/alarms/calendareventringstopintent.h"

#include "services/alarms/alarmactions.h"

namespace brisvel::services {

QCoro::Task<> CalendarEventRingStopIntent::perform(AlarmActions& actions) const {
    if (const auto id = core::Uuid::parse(alarmID.toStdString())) {
        actions.alarmService().stop(*id); // a failure is ignored
    }
    co_await actions.stopCalendarEventRing(alarmID);
}

} // namespace brisvel::services
