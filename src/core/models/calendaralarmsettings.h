#pragma once

#include "core/foundation/json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace brisvel::core {

// The user's choices for calendar-event alarms.
struct CalendarAlarmSettings {
    std::vector<std::string> calendarIDs; // in the order chosen; empty turns the feature off
    std::int64_t leadMinutes = 5;         // minutes before the start of the first ring
    bool ringsAcknowledgedAtStart = true; // ring once more at the start of a confirmed event

    static const CalendarAlarmSettings& defaults();

    // All three keys always written. Reading: an absent or null key takes its default; a key of the
    // wrong type throws json::DecodeError.
    json::OrderedJson toJson() const;
    static CalendarAlarmSettings fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const CalendarAlarmSettings&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::CalendarAlarmSettings> {
    std::size_t operator()(const brisvel::core::CalendarAlarmSettings& settings) const noexcept;
};
