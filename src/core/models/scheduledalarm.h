#pragma once

#include "core/foundation/date.h"
#include "core/foundation/json.h"
#include "core/foundation/uuid.h"

#include <functional>
#include <string>

namespace brisvel::core {

// One alarm or notification the alarm sync has scheduled for a reminder. Written only by the sync.
struct ScheduledAlarm {
    Uuid id;
    Date fireDate;
    // The title and alarm-relevant settings it was scheduled with; a mismatch makes the sync replace it.
    std::string signature;

    // {"id", "fireDate", "signature"}: all written, all required on reading.
    json::OrderedJson toJson() const;
    static ScheduledAlarm fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const ScheduledAlarm&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::ScheduledAlarm> {
    std::size_t operator()(const brisvel::core::ScheduledAlarm& alarm) const noexcept;
};
