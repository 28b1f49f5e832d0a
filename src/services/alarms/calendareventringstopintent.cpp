#include "services/alarms/calendareventringstopintent.h"

#include "services/alarms/alarmactions.h"

#include <utility>

namespace brisvel::services {

CalendarEventRingStopIntent::CalendarEventRingStopIntent(core::Uuid alarm)
    : alarmID(QString::fromStdString(alarm.toString())) {}

CalendarEventRingStopIntent::CalendarEventRingStopIntent(QString alarm) : alarmID(std::move(alarm)) {}

QCoro::Task<> CalendarEventRingStopIntent::perform(AlarmActions& actions) const {
    if (const auto id = core::Uuid::parse(alarmID.toStdString())) {
        actions.alarmService().stop(*id); // a failure is ignored
    }
    co_await actions.stopCalendarEventRing(alarmID);
}

} // namespace brisvel::services
