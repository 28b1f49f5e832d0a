/*
 * Checks the bookkeeping of which ring is current for each calendar occurrence and which
 * occurrences were confirmed. Both maps use the occurrence key. reconcile() merges a fresh plan
 * into them, drops what no longer applies and re-rings due alarms the system has lost; ringAgain()
 * does the re-ringing for one stopped ring. Times are offsets from a fixed kNow, so each boundary
 * can be tested to the second.
 */
#include "core/models/calendareventrings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel::core;

namespace calendareventrings_test {

namespace {
constexpr double kNow = 800000000.0; // seconds since 2001

Date at(double offset) {
    return Date{kNow + offset};
}

CalendarEventSnapshot event(const std::string& id, double startOffset, bool allDay = false,
                            bool skipped = false) {
    CalendarEventSnapshot snapshot;
    snapshot.eventID = id;
    snapshot.title = "Reunión " + id;
    snapshot.startDate = at(startOffset);
    snapshot.isAllDay = allDay;
    snapshot.isSkipped = skipped;
    snapshot.calendarID = "trabajo";
    return snapshot;
}

// Lead and fire date are set independently, unlike in a planned alarm, because a re-ring keeps its
// original lead although it fires at another time.
CalendarEventAlarm ring(const CalendarEventSnapshot& snapshot, std::int64_t lead, double fireOffset,
                        std::int64_t ringIndex = 0) {
    CalendarEventAlarm alarm;
    alarm.id = Uuid::random();
    alarm.event = snapshot;
    alarm.leadMinutes = lead;
    alarm.fireDate = at(fireOffset);
    alarm.ringIndex = ringIndex;
    return alarm;
}

// Ids handed out in order, so re-ring ids can be told apart and predicted.
struct IdSequence {
    std::vector<Uuid> handedOut;
    Uuid operator()() {
        handedOut.push_back(Uuid::random());
        return handedOut.back();
    }
};
} // namespace

TEST(CalendarEventRings, confirmationsAreForgottenFortyEightHoursAfterTheStart) {
    CalendarEventRings rings;
    // Forty-eight hours are 172800 seconds. A start exactly that old is forgotten and one a second
    // younger is kept, as is one still to come.
    rings.acknowledged["a|1"] = at(-172800.0);
    rings.acknowledged["b|2"] = at(-172799.0);
    rings.acknowledged["c|3"] = at(3600.0);
    rings.reconcile({}, {}, std::nullopt, at(0), true);
    EXPECT_EQ(rings.acknowledged.size(), 2u);
    EXPECT_FALSE(rings.acknowledged.contains("a|1"));
    EXPECT_TRUE(rings.acknowledged.contains("b|2"));
}

TEST(CalendarEventRings, ringsOfVanishedAllDayOrSkippedOccurrencesAreDropped) {
    const auto kept = event("kept", 600);
    const auto allDay = event("allday", 600, true);
    const auto skipped = event("skipped", 600, false, true);
    const auto gone = event("gone", 600);
    CalendarEventRings rings;
    for (const auto& snapshot : {kept, allDay, skipped, gone}) {
        rings.current[snapshot.occurrenceKey()] = ring(snapshot, 5, -30); // due, so no plan replaces it
    }
    const auto keptRing = rings.current[kept.occurrenceKey()];
    // The vanished event is the one missing from this snapshot list. The all-day and skipped ones
    // are listed and still lose their rings, so being present is not enough.
    rings.reconcile({}, {kept, allDay, skipped}, std::nullopt, at(0), true);
    ASSERT_EQ(rings.current.size(), 1u);
    EXPECT_EQ(rings.current.at(kept.occurrenceKey()), keptRing); // kept although nothing was planned for it

    // An empty snapshot list drops everything, whatever the system still holds.
    rings.reconcile({}, {}, std::unordered_set<Uuid>{keptRing.id}, at(0), true);
    EXPECT_TRUE(rings.current.empty());
}

TEST(CalendarEventRings, atStartRingsGoWhenTheOptionIsOff) {
    const auto pending = event("pending", 600);
    const auto reRinging = event("rering", -100);
    const auto lead = event("lead", 900);
    CalendarEventRings rings;
    rings.current[pending.occurrenceKey()] = ring(pending, 0, 600);
    // Having a lead of 0 marks a ring as an at-start ring, whatever its ring index, so a re-ring
    // already under way goes as well.
    rings.current[reRinging.occurrenceKey()] = ring(reRinging, 0, 30, 2);
    rings.current[lead.occurrenceKey()] = ring(lead, 10, 300);
    rings.reconcile({}, {pending, reRinging, lead}, std::nullopt, at(0), false);
    ASSERT_EQ(rings.current.size(), 1u);
    EXPECT_TRUE(rings.current.contains(lead.occurrenceKey()));
}

TEST(CalendarEventRings, confirmationDecidesBetweenLeadAndAtStartRings) {
    const auto snapshot = event("e", 3600);
    const auto leadRing = ring(snapshot, 5, 3300);
    const auto startRing = ring(snapshot, 0, 3600);

    CalendarEventRings unconfirmed;
    // Both rings share one key and the last planned one would win, so getting leadRing proves that
    // the at-start ring is held back until the occurrence is confirmed.
    unconfirmed.reconcile({leadRing, startRing}, {snapshot}, std::nullopt, at(0), true);
    ASSERT_EQ(unconfirmed.current.size(), 1u);
    EXPECT_EQ(unconfirmed.current.at(snapshot.occurrenceKey()), leadRing);

    CalendarEventRings confirmed;
    // Confirming stores the start date under the occurrence key. From then on the lead ring is
    // passed over and the at-start ring takes its place.
    confirmed.acknowledged[snapshot.occurrenceKey()] = snapshot.startDate;
    confirmed.reconcile({leadRing, startRing}, {snapshot}, std::nullopt, at(0), true);
    ASSERT_EQ(confirmed.current.size(), 1u);
    EXPECT_EQ(confirmed.current.at(snapshot.occurrenceKey()), startRing);
}

TEST(CalendarEventRings, planReplacesOnlyAFirstRingThatIsStillAhead) {
    const auto snapshot = event("e", 3600);
    const auto key = snapshot.occurrenceKey();
    const auto planned = ring(snapshot, 5, 3300);
    struct Case {
        const char* name;
        double trackedFire;
        std::int64_t trackedIndex;
        bool replaced;
    };
    // A tracked ring gives way only if its index is 0 and it fires strictly after now. A due ring
    // may be sounding, and a re-ring belongs to an alarm that has already rung, so a new plan must
    // not reset either of them.
    const Case cases[] = {
        {"first ring ahead", 1200, 0, true},
        {"first ring due exactly now", 0, 0, false},
        {"first ring past", -60, 0, false},
        {"re-ring ahead", 1200, 1, false},
    };
    for (const Case& c : cases) {
        CalendarEventRings rings;
        const auto tracked = ring(snapshot, 5, c.trackedFire, c.trackedIndex);
        rings.current[key] = tracked;
        rings.reconcile({planned}, {snapshot}, std::nullopt, at(0), true);
        EXPECT_EQ(rings.current.at(key), c.replaced ? planned : tracked) << c.name;
    }

    // Several planned rings for one occurrence: the last one stays.
    const auto later = ring(snapshot, 5, 3400);
    CalendarEventRings rings;
    rings.reconcile({planned, later}, {snapshot}, std::nullopt, at(0), true);
    EXPECT_EQ(rings.current.at(key), later);
}

TEST(CalendarEventRings, dueRingsTheSystemNoLongerHoldsRingAgainAMinuteLater) {
    const auto held = event("held", -30);
    const auto silent = event("silent", -30);
    const auto ahead = event("ahead", 600);
    CalendarEventRings start;
    start.current[held.occurrenceKey()] = ring(held, 5, -330);
    start.current[silent.occurrenceKey()] = ring(silent, 5, -330, 3);
    start.current[ahead.occurrenceKey()] = ring(ahead, 5, 300);
    // Only the id of "held" is in the set, so "silent" is due and unknown to the system, while
    // "ahead" is unknown but not yet due.
    const std::unordered_set<Uuid> existing{start.current[held.occurrenceKey()].id};

    // Without a set, nothing is re-rung.
    CalendarEventRings withoutSet = start;
    withoutSet.reconcile({}, {held, silent, ahead}, std::nullopt, at(0), true);
    // No set means the system's alarms are not known, which differs from an empty set saying that
    // it holds none.
    EXPECT_EQ(withoutSet, start);

    IdSequence ids;
    CalendarEventRings rings = start;
    // std::ref passes the sequence itself; a copy would record the ids in its own vector and
    // handedOut would stay empty here.
    rings.reconcile({}, {held, silent, ahead}, existing, at(0), true, std::ref(ids));
    EXPECT_EQ(rings.current.at(held.occurrenceKey()), start.current.at(held.occurrenceKey()));
    EXPECT_EQ(rings.current.at(ahead.occurrenceKey()), start.current.at(ahead.occurrenceKey()));
    const auto& reRung = rings.current.at(silent.occurrenceKey());
    ASSERT_EQ(ids.handedOut.size(), 1u);
    EXPECT_EQ(reRung.id, ids.handedOut.front());
    // The new ring fires 60 seconds after now, not after the old fire date of -330. The index goes
    // from 3 to 4, while lead and event stay as they were.
    EXPECT_EQ(reRung.fireDate, at(60));
    EXPECT_EQ(reRung.ringIndex, 4);
    EXPECT_EQ(reRung.leadMinutes, 5);
    EXPECT_EQ(reRung.event, silent);

    // An empty set re-rings every due ring.
    CalendarEventRings all = start;
    all.reconcile({}, {held, silent, ahead}, std::unordered_set<Uuid>{}, at(0), true);
    EXPECT_EQ(all.current.at(held.occurrenceKey()).ringIndex, 1);
    EXPECT_EQ(all.current.at(ahead.occurrenceKey()), start.current.at(ahead.occurrenceKey()));
}

TEST(CalendarEventRings, ringAgainReplacesTheStoppedRingOnly) {
    const auto snapshot = event("e", -120);
    const auto other = event("f", 600);
    CalendarEventRings rings;
    rings.current[snapshot.occurrenceKey()] = ring(snapshot, 5, -420);
    rings.current[other.occurrenceKey()] = ring(other, 5, 300);
    const CalendarEventRings before = rings;

    // An id that belongs to no current ring must leave everything as it is.
    rings.ringAgain(Uuid::random(), at(0));
    EXPECT_EQ(rings, before);

    // The id has to be copied before ringing again, because the entry it is read from gets a new
    // one.
    const Uuid stopped = rings.current[snapshot.occurrenceKey()].id;
    EXPECT_EQ(rings.keyOfRing(stopped), snapshot.occurrenceKey());
    rings.ringAgain(stopped, at(10));
    const auto& reRung = rings.current.at(snapshot.occurrenceKey());
    EXPECT_NE(reRung.id, stopped);
    // Now is 10 in this call, so the minute ends at 70.
    EXPECT_EQ(reRung.fireDate, at(70));
    EXPECT_EQ(reRung.ringIndex, 1);
    EXPECT_EQ(rings.current.at(other.occurrenceKey()), before.current.at(other.occurrenceKey()));
    // The old id no longer leads to a key once it is replaced, so stopping the same ring twice
    // cannot ring it again twice.
    EXPECT_FALSE(rings.keyOfRing(stopped));

    // The count saturates instead of wrapping.
    rings.current.at(snapshot.occurrenceKey()).ringIndex = std::numeric_limits<std::int64_t>::max();
    rings.ringAgain(rings.current.at(snapshot.occurrenceKey()).id, at(20));
    EXPECT_EQ(rings.current.at(snapshot.occurrenceKey()).ringIndex, std::numeric_limits<std::int64_t>::max());
}

TEST(CalendarEventRings, jsonRoundTripsAndNeedsBothMaps) {
    // The slash ends up in the occurrence key, so the round trip also covers escaping in a map
    // key.
    const auto snapshot = event("e/1", 600);
    CalendarEventRings rings;
    rings.current[snapshot.occurrenceKey()] = ring(snapshot, 5, 300.25, 2);
    rings.acknowledged["x|5"] = at(-10.5);
    const std::string text = json::write(rings.toJson());
    const auto parsed = json::parse(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(CalendarEventRings::fromJson(*parsed), rings);

    auto withExtra = *parsed;
    withExtra["extra"] = 1;
    EXPECT_EQ(CalendarEventRings::fromJson(withExtra), rings);

    // Unlike the settings, this state is read strictly: a missing map, a map of the wrong type or
    // one bad entry rejects the whole document instead of falling back to empty maps.
    for (const char* bad :
         {R"({"current":{}})", R"({"acknowledged":{}})", R"({"current":[],"acknowledged":{}})",
          R"({"current":{},"acknowledged":{"a|1":"yesterday"}})",
          R"({"current":{"a|1":{"id":"not-a-uuid"}},"acknowledged":{}})", "[]"}) {
        EXPECT_THROW(CalendarEventRings::fromJson(json::Json::parse(bad)), json::DecodeError) << bad;
    }
    EXPECT_EQ(CalendarEventRings::fromJson(json::Json::parse(R"({"current":{},"acknowledged":{}})")),
              CalendarEventRings{});
}

} // namespace calendareventrings_test
