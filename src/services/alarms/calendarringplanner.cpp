/*
 * Turns the events of the chosen calendars into the rings a sync pass should schedule and keeps
 * the stored bookkeeping in step. A plan reads events, builds candidate rings, reconciles them
 * with a copy of the stored state and writes that copy back if it differs. Confirmations go
 * through the same store, so the next plan starts from them.
 */
#include "services/alarms/calendarringplanner.h"

#include "core/alarms/alarmsignature.h"
#include "core/models/calendareventrings.h"
#include "services/stores/calendareventringstore.h"

#include <algorithm>
#include <utility>

namespace brisvel::services {

// The store is held by reference and must outlive the planner.
CalendarRingPlanner::CalendarRingPlanner(CalendarEventRingStore& rings, EventReader events,
                                         std::function<core::Uuid()> newID)
    : m_rings(rings), m_events(std::move(events)), m_newID(std::move(newID)) {}

// A settings change that alters this suffix gives the rings built by the next plan other ids.
std::string CalendarRingPlanner::ringSuffix(const core::AppSettings& settings) {
    return core::alarmSignatureSuffix(settings);
}

std::vector<core::CalendarEventAlarm>
CalendarRingPlanner::plan(const core::AppSettings& settings,
                          const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs,
                          core::Date now) {
    const core::CalendarAlarmSettings& choices = settings.calendarAlarms;
    const core::CalendarEventRings& stored = m_rings.stored();
    // Confirmations are dropped along with the rings, so choosing a calendar again starts from
    // nothing. The inner check avoids a save on every pass while the bookkeeping is already empty.
    if (choices.calendarIDs.empty()) {
        if (!stored.current.empty() || !stored.acknowledged.empty()) {
            m_rings.setStored({});
            m_rings.save();
        }
        return {};
    }

    const core::Date windowEnd = now.adding(kHorizon);
    // The query reaches back to the start of the oldest occurrence that still has a ring, so that an
    // unconfirmed event that has begun is still read and keeps its ring.
    core::Date queryStart = now;
    // With now at 10:05 and a stored ring for an event that began at 10:00, the query starts at
    // 10:00; a ring for an event at 11:00 leaves it at 10:05.
    for (const auto& [key, ring] : stored.current) {
        if (ring.event.startDate < queryStart) {
            queryStart = ring.event.startDate;
        }
    }
    const std::optional<std::vector<core::CalendarEventSnapshot>> read =
        m_events(choices.calendarIDs, queryStart, windowEnd);
    if (!read) {
        // No finished read yet: the rings stay as they are until one has finished.
        std::vector<core::CalendarEventAlarm> kept;
        for (const auto& [key, ring] : stored.current) {
            kept.push_back(ring);
        }
        // The rings were collected in the container's order, so ring order has to be restored
        // here.
        std::stable_sort(kept.begin(), kept.end(), &core::CalendarEventAlarm::precedes);
        return kept;
    }
    const std::vector<core::CalendarEventSnapshot>& events = *read;

    const std::string suffix = ringSuffix(settings);
    const core::Date earliestFire = now.adding(kEarliestFireDelay);
    std::vector<core::CalendarEventAlarm> planned =
        core::CalendarEventAlarm::buildAlarms(events, earliestFire, windowEnd, suffix, choices.leadMinutes);
    // With a lead of 10 minutes, an event at 15:00 has a candidate at 14:50, and this second build
    // with lead 0 adds one at 15:00. Both go to reconcile in one list.
    if (choices.ringsAcknowledgedAtStart) {
        std::vector<core::CalendarEventAlarm> atStart =
            core::CalendarEventAlarm::buildAlarms(events, earliestFire, windowEnd, suffix, 0);
        planned.insert(planned.end(), std::make_move_iterator(atStart.begin()),
                       std::make_move_iterator(atStart.end()));
    }

    // Reconciling works on a copy so that the result can be compared with what is stored.
    core::CalendarEventRings next = stored;
    next.reconcile(planned, events, existingAlarmIDs, now, choices.ringsAcknowledgedAtStart, m_newID);
    if (next != stored) {
        m_rings.setStored(next);
        m_rings.save();
    }

    std::vector<core::CalendarEventAlarm> result;
    result.reserve(next.current.size());
    for (const auto& [key, ring] : next.current) {
        result.push_back(ring);
    }
    std::stable_sort(result.begin(), result.end(), &core::CalendarEventAlarm::precedes);
    return result;
}

// A confirmation is recorded even when the occurrence has no current ring; the result is then
// absent. Confirming again with the same start changes nothing and saves nothing.
std::optional<core::Uuid> CalendarRingPlanner::acknowledge(const core::CalendarEventSnapshot& event) {
    const std::string key = event.occurrenceKey();
    core::CalendarEventRings next = m_rings.stored();
    std::optional<core::Uuid> dropped;
    if (const auto ring = next.current.find(key); ring != next.current.end()) {
        dropped = ring->second.id;
        next.current.erase(ring);
    }
    next.acknowledged[key] = event.startDate;
    if (next != m_rings.stored()) {
        m_rings.setStored(std::move(next));
        m_rings.save();
    }
    return dropped;
}

std::vector<core::CalendarEventAlarm>
CalendarRingPlanner::ringsWithIDs(const std::vector<core::CalendarEventAlarm>& rings,
                                  const std::unordered_set<core::Uuid>& ids) {
    std::vector<core::CalendarEventAlarm> result;
    for (const core::CalendarEventAlarm& ring : rings) {
        if (ids.contains(ring.id)) {
            result.push_back(ring);
        }
    }
    return result;
}

} // namespace brisvel::services
