/*
 * Builds the displayed form of one occurrence from its rings, looks for a start ring and hashes
 * the result. The decision to show comes first, so nothing is copied or sorted for an occurrence
 * that is left out.
 */
#include "core/models/syncedcalendarevent.h"

#include "core/models/timeamount.h"

#include <algorithm>

namespace brisvel::core {

std::optional<SyncedCalendarEvent> SyncedCalendarEvent::make(const std::vector<CalendarEventAlarm>& alarms,
                                                             Date now,
                                                             const std::unordered_set<Uuid>& alertingIDs) {
    // One qualifying ring keeps the past ones in the result too. An empty list has none, so
    // front() below has an element.
    const bool shown = std::any_of(alarms.begin(), alarms.end(), [&](const CalendarEventAlarm& alarm) {
        return alarm.fireDate > now || alertingIDs.count(alarm.id) > 0;
    });
    if (!shown) {
        return std::nullopt;
    }
    SyncedCalendarEvent result{alarms.front().event, alarms};
    std::stable_sort(
        result.alarms.begin(), result.alarms.end(),
        [](const CalendarEventAlarm& a, const CalendarEventAlarm& b) { return a.fireDate < b.fireDate; });
    return result;
}

bool SyncedCalendarEvent::hasStartAlarm() const {
    return std::any_of(alarms.begin(), alarms.end(),
                       [](const CalendarEventAlarm& alarm) { return alarm.leadMinutes == 0; });
}

} // namespace brisvel::core

std::size_t std::hash<brisvel::core::SyncedCalendarEvent>::operator()(
    const brisvel::core::SyncedCalendarEvent& event) const noexcept {
    std::size_t seed = std::hash<brisvel::core::CalendarEventSnapshot>{}(event.event);
    // The rings are combined in list order, which equality also depends on.
    brisvel::core::hashCombine(seed, event.alarms.size());
    for (const auto& alarm : event.alarms) {
        brisvel::core::hashCombine(seed, std::hash<brisvel::core::CalendarEventAlarm>{}(alarm));
    }
    return seed;
}
