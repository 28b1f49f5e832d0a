#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/calendareventalarm.h"
#include "core/models/calendareventsnapshot.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

// An occurrence with its pending rings, as the list and the event detail show it. Not persisted.
struct SyncedCalendarEvent {
    CalendarEventSnapshot event;
    std::vector<CalendarEventAlarm> alarms; // sorted by fire date

    // The rings of one occurrence, shown while one of them fires strictly after `now` or is ringing
    // (its id in `alertingIDs`). The event is that of the first ring given; the rings, all of them,
    // are sorted by fire date keeping the given order of equal dates. Absent when nothing qualifies.
    static std::optional<SyncedCalendarEvent> make(const std::vector<CalendarEventAlarm>& alarms, Date now,
                                                   const std::unordered_set<Uuid>& alertingIDs);

    // The occurrence key of the event: the row and sheet identity.
    std::string id() const { return event.occurrenceKey(); }
    // One of the rings is an at-start ring (leadMinutes 0).
    bool hasStartAlarm() const;

    bool operator==(const SyncedCalendarEvent&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::SyncedCalendarEvent> {
    std::size_t operator()(const brisvel::core::SyncedCalendarEvent& event) const noexcept;
};
