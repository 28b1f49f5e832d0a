#pragma once

#include "core/foundation/date.h"
#include "core/foundation/json.h"

#include <functional>
#include <string>

namespace brisvel::core {

// What a calendar-event alarm carries with it: the event's title as the calendar stores it (not
// trimmed, possibly empty) and its start.
struct CalendarEventAlarmMetadata {
    std::string eventTitle;
    Date eventStart;

    // {"eventTitle", "eventStart"}; the start as seconds since 2001. Reading needs both keys and
    // ignores any other.
    json::OrderedJson toJson() const;
    static CalendarEventAlarmMetadata fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const CalendarEventAlarmMetadata&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::CalendarEventAlarmMetadata> {
    std::size_t operator()(const brisvel::core::CalendarEventAlarmMetadata& metadata) const noexcept;
};
