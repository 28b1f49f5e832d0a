/*
 * Turns calendar occurrences into planned rings, orders them, words their alert titles and moves
 * them to and from JSON. buildAlarms filters the snapshots, derives a fire date and an id for
 * each, and sorts with precedes; its rings start at ringIndex 0. The id comes from the occurrence,
 * lead, title and suffix, not from the window or the position in the list.
 */
#include "core/models/calendareventalarm.h"

#include "core/foundation/checkedmath.h"
#include "core/foundation/text.h"
#include "core/models/stableuuid.h"
#include "core/models/timeamount.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace brisvel::core {

std::vector<CalendarEventAlarm>
CalendarEventAlarm::buildAlarms(const std::vector<CalendarEventSnapshot>& snapshots, Date from, Date to,
                                std::string_view suffix, std::int64_t leadMinutes) {
    std::vector<CalendarEventAlarm> alarms;
    // Empty on overflow, which gives an empty plan instead of wrapped times; 5 minutes give 300
    // seconds.
    const auto leadSeconds = checkedMul(leadMinutes, 60);
    if (!leadSeconds) {
        return alarms;
    }
    const std::string lead = std::to_string(leadMinutes);
    std::unordered_set<Uuid> seen;
    for (const auto& snapshot : snapshots) {
        if (snapshot.isAllDay || snapshot.isSkipped) {
            continue;
        }
        const auto startSeconds = snapshot.startSecondsSince1970();
        // Also keeps NaN starts out of the sort below, where they would break the strict ordering
        // that stable_sort needs.
        if (!startSeconds) {
            continue;
        }
        // The window applies to this time, not to the start: with a lead of 5, an event at 10:03
        // fires at 09:58 and fits a window ending at 10:00.
        const Date fireDate = snapshot.startDate.adding(-static_cast<double>(*leadSeconds));
        if (fireDate < from || fireDate > to) {
            continue;
        }
        std::string idText;
        // 48 covers four separators and two 64-bit numbers of up to 20 characters each, 44 in
        // total, so the appends need no reallocation.
        idText.reserve(snapshot.eventID.size() + snapshot.title.size() + suffix.size() + 48);
        // These pieces spell the snapshot's occurrenceKey(). Event E1 at 1700000000 with lead 5,
        // title Gym and suffix s gives "E1|1700000000|5|Gym|s"; a new layout would change the ids.
        idText.append(snapshot.eventID).append("|").append(std::to_string(*startSeconds));
        idText.append("|").append(lead).append("|").append(snapshot.title).append("|").append(suffix);
        const Uuid id = stableUUID(idText);
        if (!seen.insert(id).second) {
            continue;
        }
        alarms.push_back(CalendarEventAlarm{id, snapshot, leadMinutes, fireDate, 0});
    }
    std::stable_sort(alarms.begin(), alarms.end(), precedes);
    return alarms;
}

bool CalendarEventAlarm::precedes(const CalendarEventAlarm& a, const CalendarEventAlarm& b) {
    if (a.fireDate != b.fireDate) {
        return a.fireDate < b.fireDate;
    }
    // Events that start together tie on the fire date; the id settles their order whatever the
    // input order.
    return a.id < b.id;
}

std::string CalendarEventAlarm::alertTitle() const {
    std::string title = text::trimmed(event.title);
    if (title.empty()) {
        title = "Evento";
    }
    // Tested before the lead because a re-ring keeps the lead of the ring it came from and would
    // otherwise still announce "en 5 min".
    if (ringIndex >= 1) {
        return title + " \u00B7 sin confirmar";
    }
    if (leadMinutes != 0) {
        return title + " \u00B7 en " + std::to_string(leadMinutes) + " min";
    }
    return title + " \u00B7 ahora";
}

json::OrderedJson CalendarEventAlarm::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["id"] = id.toString();
    out["event"] = event.toJson();
    out["leadMinutes"] = leadMinutes;
    out["fireDate"] = json::fromDate(fireDate);
    out["ringIndex"] = ringIndex;
    return out;
}

CalendarEventAlarm CalendarEventAlarm::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    CalendarEventAlarm alarm;
    alarm.id = reader.requiredUuid("id");
    // The nested path lets an error inside the event name its full place.
    alarm.event = CalendarEventSnapshot::fromJson(reader.required("event"), reader.pathOf("event"));
    alarm.leadMinutes = reader.requiredInt("leadMinutes");
    alarm.fireDate = reader.requiredDate("fireDate");
    alarm.ringIndex = reader.requiredInt("ringIndex");
    return alarm;
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::CalendarEventAlarm>::operator()(
    const brisvel::core::CalendarEventAlarm& alarm) const noexcept {
    using brisvel::core::hashCombine;
    std::size_t seed = std::hash<brisvel::core::Uuid>{}(alarm.id);
    hashCombine(seed, std::hash<brisvel::core::CalendarEventSnapshot>{}(alarm.event));
    hashCombine(seed, std::hash<std::int64_t>{}(alarm.leadMinutes));
    hashCombine(seed, std::hash<double>{}(alarm.fireDate.secondsSinceReference));
    hashCombine(seed, std::hash<std::int64_t>{}(alarm.ringIndex));
    return seed;
}
