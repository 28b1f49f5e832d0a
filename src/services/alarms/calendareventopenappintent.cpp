/*
 * Raises the app window, stops the alarm if its id parses, then in either case hands the id text
 * to AlarmActions.
 */
#include "services/alarms/calendareventopenappintent.h"

#include "services/alarms/alarmactions.h"

namespace brisvel::services {

QCoro::Task<> CalendarEventOpenAppIntent::perform(AlarmActions& actions) const {
    actions.bringAppToFront();
    if (const auto id = core::Uuid::parse(alarmID.toStdString())) {
        actions.alarmService().stop(*id); // a failure is ignored
    }
    co_await actions.openCalendarEventAlarm(alarmID);
}

} // namespace brisvel::services
