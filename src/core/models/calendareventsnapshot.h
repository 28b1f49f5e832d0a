#pragma once

#include "core/foundation/date.h"
#include "core/foundation/json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace brisvel::core {

// A copy of one occurrence of a calendar event.
struct CalendarEventSnapshot {
    std::string eventID;
    std::string title; // as the calendar stores it: may be empty or padded
    Date startDate;
    bool isAllDay = false;
    bool isSkipped = false; // cancelled or declined: never rings
    std::string calendarID;
    std::optional<Date> endDate;
    std::optional<std::string> location; // trimmed; absent when empty
    std::optional<std::string> notes;    // trimmed; absent when empty

    // The start as whole seconds since 1970-01-01 00:00:00 UTC, truncated toward zero (2.9 gives 2,
    // -0.5 gives 0). Absent when the start is not finite or the count does not fit in 64 bits.
    std::optional<std::int64_t> startSecondsSince1970() const;
    // The name of this occurrence: eventID, "|", the start's whole seconds since 1970. A start whose
    // seconds do not fit in 64 bits counts as the nearest representable value (no calendar or event
    // store produces one; ring planning leaves such occurrences out).
    std::string occurrenceKey() const;

    // "eventID", "title", "startDate", "isAllDay", "isSkipped", "calendarID" always written and required;
    // "endDate", "location", "notes" written when present, read as absent when absent or null.
    json::OrderedJson toJson() const;
    static CalendarEventSnapshot fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const CalendarEventSnapshot&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::CalendarEventSnapshot> {
    std::size_t operator()(const brisvel::core::CalendarEventSnapshot& snapshot) const noexcept;
};
