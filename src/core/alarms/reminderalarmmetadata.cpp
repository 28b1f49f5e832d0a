/*
 * Converts the metadata of a reminder alarm to and from JSON and hashes it for unordered
 * containers.
 */
#include "core/alarms/reminderalarmmetadata.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

json::OrderedJson ReminderAlarmMetadata::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["reminderID"] = reminderID.toString();
    return out;
}

ReminderAlarmMetadata ReminderAlarmMetadata::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    return ReminderAlarmMetadata{reader.requiredUuid("reminderID")};
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::ReminderAlarmMetadata>::operator()(
    const brisvel::core::ReminderAlarmMetadata& metadata) const noexcept {
    // Equality compares just this one field, so equal values hash alike; a new field must keep
    // that true.
    return std::hash<brisvel::core::Uuid>{}(metadata.reminderID);
}
