#pragma once

#include "core/foundation/json.h"
#include "core/foundation/uuid.h"

#include <functional>
#include <string>

namespace brisvel::core {

// What a reminder alarm carries with it: the reminder it rings for.
struct ReminderAlarmMetadata {
    Uuid reminderID;

    // {"reminderID": UUID text}. Reading needs the key and ignores any other.
    json::OrderedJson toJson() const;
    static ReminderAlarmMetadata fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const ReminderAlarmMetadata&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::ReminderAlarmMetadata> {
    std::size_t operator()(const brisvel::core::ReminderAlarmMetadata& metadata) const noexcept;
};
