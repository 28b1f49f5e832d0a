#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace brisvel::services {

class AlarmSyncService;

// Plans the calendar-event rings that must exist now, for one pass of either channel: given the pass's
// settings, the ids of every alarm the alarm service holds (the alarm channel; absent for the
// notification channel) and the pass's now. Returns them by fire date, then by id text. May update the
// ring bookkeeping.
using CalendarRingPlanner = std::function<std::vector<core::CalendarEventAlarm>(
    AlarmSyncService& service, const core::AppSettings& settings,
    const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs, core::Date now)>;

// The planner the channels use unless given another. Calendar events are not read yet, so it plans no
// rings; the channels already schedule, keep and cancel any rings a planner gives them.
CalendarRingPlanner standardCalendarRingPlanner();

} // namespace brisvel::services
