#pragma once

#include "core/foundation/date.h"
#include "core/foundation/json.h"
#include "core/foundation/uuid.h"
#include "core/models/calendareventalarm.h"
#include "core/models/calendareventsnapshot.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

// The memory of calendar-event rings across syncs and launches: the live ring of each occurrence and
// the occurrences the user has confirmed. Both maps are keyed by occurrence key
// (CalendarEventSnapshot::occurrenceKey); every ring in `current` is kept under its own event's key.
struct CalendarEventRings {
    // Confirmations are forgotten this long after the occurrence's start.
    static constexpr double kAcknowledgementLifetime = 172800.0; // 48 hours
    // A stopped or silent ring rings again this long after.
    static constexpr double kReRingDelay = 60.0;

    std::map<std::string, CalendarEventAlarm> current;
    std::map<std::string, Date> acknowledged; // the start of each confirmed occurrence

    // Merges a new plan into the bookkeeping, in this order: forgets confirmations whose start is 48 h
    // or more before `now`; drops the rings of occurrences no longer among the (not all-day, not
    // skipped) snapshots; without `ringsAcknowledgedAtStart`, drops every at-start ring; tracks each
    // planned ring (a confirmed occurrence takes only at-start rings, an unconfirmed one only lead
    // rings; a planned ring replaces a tracked first ring that is still ahead, never a due one or a
    // re-ring); and, when `existingAlarmIDs` is given, re-rings one minute after `now` every due ring
    // whose alarm is not among them. `newID` gives the ids of re-rings.
    void reconcile(const std::vector<CalendarEventAlarm>& planned,
                   const std::vector<CalendarEventSnapshot>& snapshots,
                   const std::optional<std::unordered_set<Uuid>>& existingAlarmIDs, Date now,
                   bool ringsAcknowledgedAtStart, const std::function<Uuid()>& newID = Uuid::random);

    // After a stop at `date`: the current ring with the alarm id becomes a re-ring one minute later
    // with a new id and the next ring index. Nothing changes when no current ring has the id.
    void ringAgain(Uuid alarmID, Date date, const std::function<Uuid()>& newID = Uuid::random);

    // The occurrence key of the first current ring (in key order) whose id is the alarm id.
    std::optional<std::string> keyOfRing(Uuid alarmID) const;

    // {"current": {key: ring}, "acknowledged": {key: date}}. Both members are required on reading;
    // other members are ignored. Throws json::DecodeError.
    json::OrderedJson toJson() const;
    static CalendarEventRings fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const CalendarEventRings&) const = default;
};

} // namespace brisvel::core
