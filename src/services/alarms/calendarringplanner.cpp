#include "services/alarms/calendarringplanner.h"

namespace brisvel::services {

CalendarRingPlanner standardCalendarRingPlanner() {
    return [](AlarmSyncService&, const core::AppSettings&, const std::optional<std::unordered_set<core::Uuid>>&,
              core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
}

} // namespace brisvel::services
