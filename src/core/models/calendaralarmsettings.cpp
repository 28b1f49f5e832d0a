/*
 * Stores and restores the choices for calendar-event alarms as JSON, and hashes them. Reading
 * starts from a default-built value and overwrites what the JSON supplies, so the initialisers in
 * the struct serve both defaults() and fromJson. The hash folds in the members that the defaulted
 * equality compares, which gives equal settings equal hashes.
 */
#include "core/models/calendaralarmsettings.h"

#include "core/models/timeamount.h"

#include <nlohmann/json.hpp>

namespace brisvel::core {

const CalendarAlarmSettings& CalendarAlarmSettings::defaults() {
    // Built on the first call and shared from then on; C++ makes this initialisation thread-safe.
    static const CalendarAlarmSettings settings;
    return settings;
}

json::OrderedJson CalendarAlarmSettings::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["calendarIDs"] = calendarIDs;
    out["leadMinutes"] = leadMinutes;
    out["ringsAcknowledgedAtStart"] = ringsAcknowledgedAtStart;
    return out;
}

CalendarAlarmSettings CalendarAlarmSettings::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    CalendarAlarmSettings settings;
    if (reader.hasValue("calendarIDs")) {
        const json::Json& ids = *reader.find("calendarIDs");
        const std::string idsPath = reader.pathOf("calendarIDs");
        if (!ids.is_array()) {
            throw json::DecodeError(idsPath, "se esperaba una lista");
        }
        std::size_t index = 0;
        for (const auto& id : ids) {
            if (!id.is_string()) {
                // The first element that is not text aborts the whole read; the index places it in
                // the error path.
                throw json::DecodeError(json::indexPath(idsPath, index), "se esperaba un texto");
            }
            settings.calendarIDs.push_back(id.get<std::string>());
            ++index;
        }
    }
    settings.leadMinutes = reader.optionalInt("leadMinutes").value_or(settings.leadMinutes);
    settings.ringsAcknowledgedAtStart =
        reader.optionalBool("ringsAcknowledgedAtStart").value_or(settings.ringsAcknowledgedAtStart);
    return settings;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::CalendarAlarmSettings>::operator()(
    const brisvel::core::CalendarAlarmSettings& settings) const noexcept {
    // The ids are combined in list order, matching the ordered comparison of vectors in equality.
    std::size_t seed = settings.calendarIDs.size();
    for (const auto& id : settings.calendarIDs) {
        brisvel::core::hashCombine(seed, std::hash<std::string>{}(id));
    }
    brisvel::core::hashCombine(seed, std::hash<std::int64_t>{}(settings.leadMinutes));
    brisvel::core::hashCombine(seed, std::hash<bool>{}(settings.ringsAcknowledgedAtStart));
    return seed;
}
