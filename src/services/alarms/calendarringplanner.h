#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"
#include "core/models/calendareventsnapshot.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace brisvel::services {

class CalendarEventRingStore;

// Plans the rings of calendar events on every sync pass and records the user's confirmations, over the
// ring bookkeeping of a CalendarEventRingStore. The alarm sync service runs it (planCalendarEventAlarms,
// acknowledge); the channels schedule what it plans.
class CalendarRingPlanner {
public:
    // The snapshots of the events of the given calendars that touch [from, to]: the calendar source's
    // `finishedEvents`. Absent while no finished read covers them: the plan then keeps the rings it has.
    using EventReader = std::function<std::optional<std::vector<core::CalendarEventSnapshot>>(
        const std::vector<std::string>&, core::Date, core::Date)>;

    // Rings are planned for the coming seven days ...
    static constexpr double kHorizon = 604800.0;
    // ... from a second after the pass's time.
    static constexpr double kEarliestFireDelay = 1.0;

    // `newID` gives the ids of re-rings (random by default).
    CalendarRingPlanner(CalendarEventRingStore& rings, EventReader events,
                        std::function<core::Uuid()> newID = &core::Uuid::random);

    // The rings that must exist now, in ring order (fire date, then id): the events of the chosen
    // calendars for the coming seven days get a ring `leadMinutes` before their start (and one at their
    // start when `ringsAcknowledgedAtStart` is on), merged with what has rung and been confirmed;
    // `existingAlarmIDs` (the alarms the alarm service holds; absent for notifications) lets rings
    // that went silent ring again a minute later. With no calendar chosen, the bookkeeping is emptied.
    // Saves the bookkeeping only when it changed.
    std::vector<core::CalendarEventAlarm>
    plan(const core::AppSettings& settings,
         const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs, core::Date now);

    // Records that the user confirmed the occurrence: its current ring is dropped and its start kept
    // as confirmed (saved when that changed anything). Gives the id of the dropped ring, whose delivered
    // notification must go.
    std::optional<core::Uuid> acknowledge(const core::CalendarEventSnapshot& event);

    // The suffix mixed into every ring id: the settings' alarm signature, "|", the signature revision
    // (AlarmSyncService::alarmSignatureRevision).
    static std::string ringSuffix(const core::AppSettings& settings);

    // The rings whose id is in the set, in the order of the list.
    static std::vector<core::CalendarEventAlarm>
    ringsWithIDs(const std::vector<core::CalendarEventAlarm>& rings,
                 const std::unordered_set<core::Uuid>& ids);

private:
    CalendarEventRingStore& m_rings;
    EventReader m_events;
    std::function<core::Uuid()> m_newID;
};

} // namespace brisvel::services
