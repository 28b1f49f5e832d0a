/*
 * Converts a scheduled alarm to and from JSON and hashes it. Writing and reading name the same
 * three keys, so a renamed key must change on both sides. The hash takes in the three fields that
 * equality compares.
 */
#include "core/models/scheduledalarm.h"

#include "core/models/timeamount.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

json::OrderedJson ScheduledAlarm::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    // Room for the three keys below, so that adding them does not reallocate the object's storage.
    out.get_ref<json::OrderedJson::object_t&>().reserve(3);
    out["id"] = id.toString();
    out["fireDate"] = json::fromDate(fireDate);
    out["signature"] = signature;
    return out;
}

ScheduledAlarm ScheduledAlarm::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    ScheduledAlarm alarm;
    alarm.id = reader.requiredUuid("id");
    alarm.fireDate = reader.requiredDate("fireDate");
    alarm.signature = reader.requiredString("signature");
    return alarm;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::ScheduledAlarm>::operator()(
    const brisvel::core::ScheduledAlarm& alarm) const noexcept {
    std::size_t seed = std::hash<brisvel::core::Uuid>{}(alarm.id);
    brisvel::core::hashCombine(seed, std::hash<double>{}(alarm.fireDate.secondsSinceReference));
    brisvel::core::hashCombine(seed, std::hash<std::string>{}(alarm.signature));
    return seed;
}
