/*
 * Keeps one ring per calendar occurrence between syncs and moves it forward when it was stopped or
 * went silent. reconcile merges a fresh plan in five steps whose order matters; ringAgain handles
 * a single stop. Both go through reRing, so the id, fire date and count change together. This code
 * changes only the bookkeeping: it schedules no alarm, and it prunes, stores and reads
 * confirmations without adding new ones.
 */
#include "core/models/calendareventrings.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

namespace brisvel::core {

namespace {
// The re-ring of a ring: same occurrence and lead, a new id, one more in the count (which saturates
// rather than wrapping at the largest 64-bit value).
CalendarEventAlarm reRing(const CalendarEventAlarm& ring, Date fireDate, const std::function<Uuid()>& newID) {
    CalendarEventAlarm next = ring;
    // Step 5 of reconcile looks rings up by id, so the repeat needs one of its own to be told from
    // the alarm that has already rung.
    next.id = newID();
    next.fireDate = fireDate;
    if (next.ringIndex < std::numeric_limits<std::int64_t>::max()) {
        ++next.ringIndex;
    }
    return next;
}
} // namespace

void CalendarEventRings::reconcile(const std::vector<CalendarEventAlarm>& planned,
                                   const std::vector<CalendarEventSnapshot>& snapshots,
                                   const std::optional<std::unordered_set<Uuid>>& existingAlarmIDs, Date now,
                                   bool ringsAcknowledgedAtStart, const std::function<Uuid()>& newID) {
    // 1. Forget old confirmations.
    const Date oldest = now.adding(-kAcknowledgementLifetime);
    // A start exactly 48 hours old equals `oldest` and goes. The negated form also drops a date
    // that does not compare, such as NaN.
    std::erase_if(acknowledged, [&](const auto& entry) { return !(entry.second > oldest); });

    // 2. Drop the rings of occurrences that are gone (or now all-day or skipped).
    std::unordered_set<std::string> liveKeys;
    // The key holds the start time, so a moved event gets a new key: its old ring is dropped here
    // and the ring for the new time enters in step 4.
    for (const CalendarEventSnapshot& snapshot : snapshots) {
        if (!snapshot.isAllDay && !snapshot.isSkipped) {
            liveKeys.insert(snapshot.occurrenceKey());
        }
    }
    std::erase_if(current, [&](const auto& entry) { return !liveKeys.contains(entry.first); });

    // 3. At-start rings only while the option is on.
    if (!ringsAcknowledgedAtStart) {
        // This takes their re-rings too, since those keep lead 0. Step 4 does not look at the
        // option, so the plan itself must leave at-start rings out.
        std::erase_if(current, [](const auto& entry) { return entry.second.leadMinutes == 0; });
    }

    // 4. Track the plan.
    for (const CalendarEventAlarm& ring : planned) {
        const std::string key = ring.event.occurrenceKey();
        const bool confirmed = acknowledged.contains(key);
        if (confirmed != (ring.leadMinutes == 0)) {
            continue; // confirmed: at-start rings only; unconfirmed: lead rings only
        }
        const auto tracked = current.find(key);
        if (tracked == current.end()) {
            // Enters even when its fire date has passed; step 5 then handles it as due in the same
            // call.
            current.emplace(key, ring);
        } else if (tracked->second.ringIndex == 0 && tracked->second.fireDate > now) {
            // Picks up a changed title or lead. Replacing a due ring or a re-ring would set the
            // count back to 0 and lose the pending repeat.
            tracked->second = ring;
        }
    }

    // 5. Re-ring what has gone silent.
    if (existingAlarmIDs) {
        // Without the set of existing alarms, silence cannot be told from ringing, so the step is
        // skipped. One date serves the whole pass: now plus 60 seconds.
        const Date reRingDate = now.adding(kReRingDelay);
        for (auto& [key, ring] : current) {
            if (!(ring.fireDate > now) && !existingAlarmIDs->contains(ring.id)) {
                ring = reRing(ring, reRingDate, newID);
            }
        }
    }
}

void CalendarEventRings::ringAgain(Uuid alarmID, Date date, const std::function<Uuid()>& newID) {
    // The map is keyed by occurrence, so finding an alarm id takes a linear search that ends at
    // the first match.
    for (auto& [key, ring] : current) {
        if (ring.id == alarmID) {
            ring = reRing(ring, date.adding(kReRingDelay), newID);
            return;
        }
    }
}

std::optional<std::string> CalendarEventRings::keyOfRing(Uuid alarmID) const {
    for (const auto& [key, ring] : current) {
        if (ring.id == alarmID) {
            return key;
        }
    }
    return std::nullopt;
}

json::OrderedJson CalendarEventRings::toJson() const {
    json::OrderedJson currentJson = json::OrderedJson::object();
    for (const auto& [key, ring] : current) {
        currentJson[key] = ring.toJson();
    }
    json::OrderedJson acknowledgedJson = json::OrderedJson::object();
    for (const auto& [key, date] : acknowledged) {
        acknowledgedJson[key] = json::fromDate(date);
    }
    json::OrderedJson out = json::OrderedJson::object();
    out["current"] = std::move(currentJson);
    out["acknowledged"] = std::move(acknowledgedJson);
    return out;
}

CalendarEventRings CalendarEventRings::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    CalendarEventRings rings;
    // Checked up front because items() also walks an array, with its indexes as keys, and a list
    // would pass for a map.
    for (const char* member : {"current", "acknowledged"}) {
        if (!reader.required(member).is_object()) {
            throw json::DecodeError(reader.pathOf(member), "se esperaba un objeto");
        }
    }
    for (const auto& [key, ring] : reader.required("current").items()) {
        rings.current.emplace(key, CalendarEventAlarm::fromJson(ring, reader.pathOf("current") + "." + key));
    }
    for (const auto& [key, date] : reader.required("acknowledged").items()) {
        const auto parsed = json::asDate(date);
        if (!parsed) {
            throw json::DecodeError(reader.pathOf("acknowledged") + "." + key, "se esperaba una fecha");
        }
        rings.acknowledged.emplace(key, *parsed);
    }
    return rings;
}

} // namespace brisvel::core
