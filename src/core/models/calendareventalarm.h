#pragma once

#include "core/foundation/date.h"
#include "core/foundation/json.h"
#include "core/foundation/uuid.h"
#include "core/models/calendareventsnapshot.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// One planned ring of a calendar-event occurrence: a first ring, an at-start ring or a re-ring.
struct CalendarEventAlarm {
    Uuid id; // also the id of the system alarm or notification scheduled for it
    CalendarEventSnapshot event;
    std::int64_t leadMinutes = 0; // minutes before the start; 0 is the at-start ring
    Date fireDate;
    std::int64_t ringIndex = 0; // 0 = first ring; n >= 1 = the n-th re-ring

    // One ring per snapshot that is neither all-day nor skipped and whose ring time (start minus
    // leadMinutes) lies within [from, to], bounds included. Ids are stableUUID of
    // occurrence key + "|" + lead + "|" + title as stored + "|" + suffix; a repeated id keeps its first
    // snapshot. Sorted by fire date, then by id. Snapshots whose start does not fit in 64-bit seconds
    // since 1970 are left out, and a lead whose seconds do not fit in 64 bits plans nothing.
    static std::vector<CalendarEventAlarm> buildAlarms(const std::vector<CalendarEventSnapshot>& snapshots,
                                                       Date from, Date to, std::string_view suffix,
                                                       std::int64_t leadMinutes);

    // The ringing alarm's title: the trimmed event title ("Evento" when blank) followed by
    // " · sin confirmar" for a re-ring, " · en N min" for a lead ring, " · ahora" for an at-start ring.
    std::string alertTitle() const;

    // The stable order of rings: fire date, then the id (its text, equally its bytes).
    static bool precedes(const CalendarEventAlarm& a, const CalendarEventAlarm& b);

    // {"id", "event", "leadMinutes", "fireDate", "ringIndex"}: all written, all required.
    json::OrderedJson toJson() const;
    static CalendarEventAlarm fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const CalendarEventAlarm&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::CalendarEventAlarm> {
    std::size_t operator()(const brisvel::core::CalendarEventAlarm& alarm) const noexcept;
};
