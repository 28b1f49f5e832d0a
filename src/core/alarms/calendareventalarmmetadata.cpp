/*
 * Converts the record carried by a calendar-event alarm to and from JSON, and hashes it for
 * unordered containers; the key names must match in both directions.
 */
#include "core/alarms/calendareventalarmmetadata.h"

#include "core/models/timeamount.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

json::OrderedJson CalendarEventAlarmMetadata::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["eventTitle"] = eventTitle;
    out["eventStart"] = json::fromDate(eventStart);
    return out;
}

CalendarEventAlarmMetadata CalendarEventAlarmMetadata::fromJson(const json::Json& value,
                                                                const std::string& path) {
    const json::ObjectReader reader(value, path);
    CalendarEventAlarmMetadata metadata;
    metadata.eventTitle = reader.requiredString("eventTitle");
    metadata.eventStart = reader.requiredDate("eventStart");
    return metadata;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::CalendarEventAlarmMetadata>::operator()(
    const brisvel::core::CalendarEventAlarmMetadata& metadata) const noexcept {
    std::size_t seed = std::hash<std::string>{}(metadata.eventTitle);
    // Mixes in the second of the two fields that equality compares, so equal records hash alike. A
    // field added here must also take part in equality.
    brisvel::core::hashCombine(seed, std::hash<double>{}(metadata.eventStart.secondsSinceReference));
    return seed;
}
