#pragma once

#include "core/alarms/alarmchannelplan.h"
#include "core/foundation/calendarcontext.h"
#include "services/alarms/alarmsyncservice.h"

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

namespace brisvel::services {

class ReminderStore;

// The alarm channel's half of a sync pass (`syncAlarms`): brings the alarm service's alarms in
// step with every ring date of every open reminder and the planned calendar rings.
//
// Without alarm permission it only empties the service's scheduled event rings. Otherwise it reads the
// alarm list once and, within the service's capacity, gives the slots to the rings that come first
// (main and calendar rings by date, then follow-ups by date): it keeps the alarms among them that still
// match, cancels every other alarm (also a matching one that no longer fits), schedules what is missing
// in that order, one call at a time, until the service refuses one for its limit, and writes the result
// back: each open reminder's records, the scheduled event rings, `lastError` (the last scheduling
// failure other than the limit) and `limitReached` (some rings were left out).
class AlarmChannel final : public AlarmSyncService::ChannelPass {
public:
    struct Dependencies {
        ReminderStore& reminders;
        const core::CalendarContext& time;           // the pass's "now" and the rings' calendar
        AlarmSyncService::RingSource planRings = {}; // empty: the service's planCalendarEventAlarms
    };

    explicit AlarmChannel(Dependencies dependencies);

    QCoro::Task<> run(AlarmSyncService& service, core::AppSettings settings) override;

private:
    Dependencies m_dependencies;
    // Kept from pass to pass: what lets a pass in which nothing changed do little.
    core::AlarmChannelPlan::Memo m_memo;
    std::vector<core::Uuid> m_listedIDs;                         // the ids of the last list read, in order
    std::optional<std::unordered_set<core::Uuid>> m_existingIDs; // the same ids, for the ring planner
};

} // namespace brisvel::services
