/*
 * Checks the path from calendar event snapshots to planned alarms, their JSON and the events shown
 * for them. buildAlarms() subtracts the lead from each start, keeps fire dates inside a window and
 * derives each id from the alarm's contents, so planning the same input twice gives equal alarms.
 * The helper plan() goes through that planner, while ring() builds a single alarm directly for
 * tests of titles, JSON and display. All dates hang on the fixed kNow, so no result depends on the
 * clock.
 */
#include "core/models/calendaralarmsettings.h"
#include "core/models/calendareventalarm.h"
#include "core/models/stableuuid.h"
#include "core/models/syncedcalendarevent.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

using namespace brisvel::core;
using brisvel::test::utcDate;

namespace {

const Date kNow = utcDate(2025, 3, 10, 12);
// The window opens one second after kNow and closes 604800 seconds, or seven days, after it. Both
// ends belong to it.
const Date kWindowStart = kNow.adding(1);
const Date kWindowEnd = kNow.adding(604800);

CalendarEventSnapshot event(const std::string& id, const std::string& title, Date start) {
    CalendarEventSnapshot snapshot;
    snapshot.eventID = id;
    snapshot.title = title;
    snapshot.startDate = start;
    snapshot.calendarID = "trabajo";
    return snapshot;
}

// The default suffix has the form of the default alarm signature with "|4" added. It becomes the
// end of each id text, so another suffix gives other ids.
std::vector<CalendarEventAlarm> plan(const std::vector<CalendarEventSnapshot>& snapshots,
                                     std::int64_t lead = 5,
                                     std::string_view suffix = "snooze|snoozeOptions|10minute|bell|true|4") {
    return CalendarEventAlarm::buildAlarms(snapshots, kWindowStart, kWindowEnd, suffix, lead);
}

// The start is worked out backwards from the fire date: a ring at kNow - 120 with a lead of 5
// belongs to an event at kNow + 180. Ids are random here, so two rings with equal contents still
// differ.
CalendarEventAlarm ring(Date fireDate, std::int64_t lead = 5, std::int64_t ringIndex = 0) {
    return CalendarEventAlarm{Uuid::random(),
                              event("ev", "Reunión", fireDate.adding(static_cast<double>(lead) * 60)), lead,
                              fireDate, ringIndex};
}

} // namespace

TEST(StableUuid, matchesTheWorkedValuesAndIsVersionEightWithTheRfcVariant) {
    EXPECT_EQ(stableUUID("").toString(), "CBF29CE4-8422-8325-8422-2325CBF29CE4");
    EXPECT_EQ(stableUUID("abc").toString(), "E71FA219-0541-874B-BBAB-84F7414251AC");
    for (const char* text : {"", "abc", "ev|1741608000|5|Reunión|x", "\xff"}) {
        // Version and variant are fixed bits laid over the hash. For "" byte 6 is 0x83, whose
        // upper half is 8, and byte 8 is 0x84, which gives 0x80 under the mask. The "\xff" case
        // shows that text which is not valid UTF-8 is accepted too.
        const Uuid::Bytes bytes = stableUUID(text).bytes();
        EXPECT_EQ(bytes[6] >> 4, 8) << text;
        EXPECT_EQ(bytes[8] & 0xC0, 0x80) << text;
    }
    // The bytes are taken as they are: no normalisation.
    EXPECT_NE(stableUUID("Caf\u00e9"), stableUUID("Cafe\u0301"));
}

TEST(CalendarEventSnapshot, occurrenceKeyTruncatesTowardZero) {
    struct Case {
        double unixSeconds;
        const char* key;
    };
    // Rounding is toward zero, not down: -0.5 gives 0 and -2.9 gives -2, where a floor would give
    // -1 and -3. Starts of one event that truncate to the same second therefore share a key.
    const Case cases[] = {{2.9, "ev|2"}, {-0.5, "ev|0"}, {-2.9, "ev|-2"}, {1741608000.0, "ev|1741608000"}};
    for (const auto& c : cases) {
        EXPECT_EQ(event("ev", "", Date::fromUnix(c.unixSeconds)).occurrenceKey(), c.key) << c.unixSeconds;
    }
    // Starts beyond 64-bit seconds still give a key, but have no whole-second count.
    const auto far = event("ev", "", Date{1e300});
    EXPECT_FALSE(far.startSecondsSince1970());
    // The seconds in the key stop at the limits of a signed 64-bit integer, so distinct starts
    // beyond them share a key.
    EXPECT_EQ(far.occurrenceKey(), "ev|9223372036854775807");
    EXPECT_EQ(event("ev", "", Date{-1e300}).occurrenceKey(), "ev|-9223372036854775808");
}

TEST(CalendarEventAlarm, plansWithinTheInclusiveWindowAndSkipsAllDayAndSkippedEvents) {
    const double lead = 5 * 60;
    auto allDay = event("allday", "Festivo", kNow.adding(3600));
    allDay.isAllDay = true;
    auto skipped = event("skipped", "Cancelada", kNow.adding(3600));
    skipped.isSkipped = true;
    // The window applies to the fire date, not the start. With a lead of 300 seconds, "atStart"
    // fires exactly on the first instant and "atEnd" on the last, and a millisecond outside either
    // end is enough to drop an event.
    const auto alarms = plan({
        event("atStart", "A", kWindowStart.adding(lead)),
        event("atEnd", "B", kWindowEnd.adding(lead)),
        event("beforeStart", "C", kWindowStart.adding(lead - 0.001)),
        event("afterEnd", "D", kWindowEnd.adding(lead + 0.001)),
        allDay,
        skipped,
    });
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[0].event.eventID, "atStart");
    EXPECT_EQ(alarms[0].fireDate, kWindowStart);
    EXPECT_EQ(alarms[0].leadMinutes, 5);
    EXPECT_EQ(alarms[0].ringIndex, 0);
    EXPECT_EQ(alarms[1].event.eventID, "atEnd");
    EXPECT_TRUE(plan({}).empty());
    EXPECT_TRUE(plan({event("late", "E", kWindowEnd.adding(86400))}).empty());
}

TEST(CalendarEventAlarm, idsAreDeterministicAndDuplicatesCollapse) {
    const Date start = kNow.adding(7200);
    const auto once = plan({event("ev", "Reunión", start), event("ev", "Reunión", start)});
    ASSERT_EQ(once.size(), 1u);
    // The id text is event id, start in whole Unix seconds, lead, title and suffix, joined by "|".
    // Changing the order or a separator changes the id of each planned alarm.
    const auto idText = "ev|" + std::to_string(static_cast<std::int64_t>(start.unixSeconds())) +
                        "|5|Reunión|snooze|snoozeOptions|10minute|bell|true|4";
    EXPECT_EQ(once[0].id, stableUUID(idText));

    // The title is part of the id, so the same occurrence under two titles is not a duplicate and
    // yields two alarms.
    const auto renamed = plan({event("ev", "Reunión", start), event("ev", "Reunión movida", start)});
    ASSERT_EQ(renamed.size(), 2u);
    EXPECT_NE(renamed[0].id, renamed[1].id);

    EXPECT_EQ(plan({event("ev", "Reunión", start)}), once);
    EXPECT_NE(plan({event("ev", "Reunión", start)}, 5, "other")[0].id, once[0].id);
    EXPECT_NE(plan({event("ev", "Reunión", start)}, 0)[0].id, once[0].id);
}

TEST(CalendarEventAlarm, sortsByFireDateThenIdBytes) {
    const Date start = kNow.adding(7200);
    std::vector<CalendarEventSnapshot> snapshots;
    for (int i = 0; i < 6; ++i) {
        snapshots.push_back(event("ev" + std::to_string(i), "T", start));
    }
    snapshots.push_back(event("early", "T", start.adding(-60)));
    const auto alarms = plan(snapshots);
    ASSERT_EQ(alarms.size(), 7u);
    EXPECT_EQ(alarms[0].event.eventID, "early");
    // Entries 1 to 6 fire at the same moment, so only the id orders them; comparing starts at 2
    // because "early" comes first by date. Ids print as fixed-width upper-case hex, so text order
    // equals byte order.
    for (std::size_t i = 2; i < alarms.size(); ++i) {
        EXPECT_LT(alarms[i - 1].id.toString(), alarms[i].id.toString());
    }
}

TEST(CalendarEventAlarm, overflowingLeadOrFarStartPlansNothing) {
    // The smallest lead whose seconds do not fit: 153722867280912931 minutes is
    // 9223372036854775860 seconds, 53 above the limit. The window is as wide as 1e300 so that it
    // is not what rejects the event.
    const std::int64_t tooLong = std::numeric_limits<std::int64_t>::max() / 60 + 1;
    EXPECT_TRUE(
        CalendarEventAlarm::buildAlarms({event("ev", "T", kNow)}, Date{-1e300}, Date{1e300}, "", tooLong)
            .empty());
    EXPECT_TRUE(
        CalendarEventAlarm::buildAlarms({event("ev", "T", Date{1e300})}, Date{-1e300}, Date{1e300}, "", 5)
            .empty());
    // A negative lead is allowed and fires after the start, here 30 minutes later.
    EXPECT_EQ(
        CalendarEventAlarm::buildAlarms({event("ev", "T", kNow)}, Date{-1e300}, Date{1e300}, "", -30).size(),
        1u);
}

TEST(CalendarEventAlarm, alertTitleEndings) {
    struct Case {
        const char* title;
        std::int64_t lead;
        std::int64_t ringIndex;
        const char* expected;
    };
    // A ring index above 0 decides the ending whatever the lead is, then a lead of 0 gives
    // "ahora", and other leads print their minutes, negative ones included. The title is trimmed
    // first, and a blank one becomes "Evento".
    const Case cases[] = {
        {"Reunión", 5, 0, "Reunión \u00B7 en 5 min"},
        {"  Reunión\n", 10, 2, "Reunión \u00B7 sin confirmar"},
        {"Reunión", 0, 0, "Reunión \u00B7 ahora"},
        {"Reunión", 0, 1, "Reunión \u00B7 sin confirmar"},
        {"Reunión", -3, 0, "Reunión \u00B7 en -3 min"},
        {" \t\n", 0, 0, "Evento \u00B7 ahora"},
        {"", 15, 0, "Evento \u00B7 en 15 min"},
    };
    for (const auto& c : cases) {
        CalendarEventAlarm alarm = ring(kNow, c.lead, c.ringIndex);
        alarm.event.title = c.title;
        EXPECT_EQ(alarm.alertTitle(), c.expected) << c.title;
    }
    // A title of spaces still goes into the id untrimmed.
    const auto spaces = plan({event("ev", "   ", kNow.adding(3600))});
    EXPECT_EQ(spaces[0].alertTitle(), "Evento \u00B7 en 5 min");
    EXPECT_NE(spaces[0].id, plan({event("ev", "", kNow.adding(3600))})[0].id);
}

TEST(CalendarEventAlarm, jsonRoundTripsAndIsStrict) {
    // The quarter second shows that fire dates are stored with their fraction.
    CalendarEventAlarm alarm = ring(kNow.adding(0.25), 10, 3);
    alarm.event.endDate = kNow.adding(3600);
    alarm.event.location = "Sala 2/B";
    alarm.event.isSkipped = true;
    const auto text = json::write(alarm.toJson());
    EXPECT_EQ(CalendarEventAlarm::fromJson(json::Json::parse(text)), alarm);

    CalendarEventSnapshot bare = event("ev", "T", kNow);
    // Dates are written as seconds since 2001: 763300800 plus 978307200 is Unix time 1741608000,
    // which is kNow. Optional fields without a value are left out, not written as null.
    EXPECT_EQ(
        json::write(bare.toJson()),
        R"({"eventID":"ev","title":"T","startDate":763300800,"isAllDay":false,"isSkipped":false,"calendarID":"trabajo"})");
    // Reading is looser than writing: null in an optional field counts as absent, and an unknown
    // key is ignored.
    auto withNulls = json::Json::parse(json::write(bare.toJson()));
    withNulls["endDate"] = nullptr;
    withNulls["notes"] = nullptr;
    withNulls["extra"] = 1;
    EXPECT_EQ(CalendarEventSnapshot::fromJson(withNulls), bare);

    for (const char* key : {"eventID", "title", "startDate", "isAllDay", "isSkipped", "calendarID"}) {
        auto missing = json::Json::parse(json::write(bare.toJson()));
        missing.erase(key);
        EXPECT_THROW(CalendarEventSnapshot::fromJson(missing), json::DecodeError) << key;
    }
    auto alarmJson = json::Json::parse(text);
    alarmJson.erase("ringIndex");
    try {
        (void)CalendarEventAlarm::fromJson(alarmJson, "current.x");
        FAIL();
    } catch (const json::DecodeError& error) {
        // The caller passes in its own place in the document, and the missing key is appended to
        // it. EXPECT_THROW would only prove the type, hence the try block.
        EXPECT_EQ(error.path(), "current.x.ringIndex");
    }
}

TEST(CalendarAlarmSettings, toleratesMissingKeysButNotWrongTypes) {
    // Missing and null both mean the default, but a wrong type throws here. AppSettings turns such
    // a failure into the default calendarAlarms object.
    const auto decode = [](const char* text) {
        return CalendarAlarmSettings::fromJson(json::Json::parse(text));
    };
    EXPECT_EQ(decode("{}"), CalendarAlarmSettings::defaults());
    EXPECT_EQ(decode(R"({"calendarIDs":null,"leadMinutes":null})"), CalendarAlarmSettings::defaults());
    EXPECT_EQ(decode(R"({"leadMinutes":10})"), (CalendarAlarmSettings{{}, 10, true}));
    EXPECT_EQ(decode(R"({"calendarIDs":["b","a"],"ringsAcknowledgedAtStart":false})"),
              (CalendarAlarmSettings{{"b", "a"}, 5, false}));
    for (const char* bad : {R"({"leadMinutes":"10"})", R"({"calendarIDs":["a",1]})", R"({"calendarIDs":"a"})",
                            R"({"ringsAcknowledgedAtStart":1})", "[]"}) {
        EXPECT_THROW(decode(bad), json::DecodeError) << bad;
    }
    const CalendarAlarmSettings custom{{"x/y"}, 1, false};
    EXPECT_EQ(json::write(custom.toJson()),
              R"({"calendarIDs":["x\/y"],"leadMinutes":1,"ringsAcknowledgedAtStart":false})");
    EXPECT_EQ(CalendarAlarmSettings::fromJson(json::Json::parse(json::write(custom.toJson()))), custom);
}

TEST(SyncedCalendarEvent, showsAnOccurrenceWhileARingIsAheadOrRinging) {
    EXPECT_FALSE(SyncedCalendarEvent::make({}, kNow, {}));
    const auto past = ring(kNow.adding(-120));
    const auto atNow = ring(kNow);
    // A ring due exactly at kNow is not ahead any more. Unless its id or another ring's is in the
    // ringing set, there is nothing to show.
    EXPECT_FALSE(SyncedCalendarEvent::make({past, atNow}, kNow, {}));
    // One ringing id is enough, and the result then carries both rings, including the one that is
    // neither ahead nor ringing.
    const auto ringing = SyncedCalendarEvent::make({past, atNow}, kNow, {past.id});
    ASSERT_TRUE(ringing);
    EXPECT_EQ(ringing->alarms.size(), 2u);

    auto later = ring(kNow.adding(60), 0);
    later.event.title = "Otro título";
    auto sameTime = ring(kNow.adding(60), 5, 1);
    // Rings are ordered by fire date, so past moves to the front, but the event shown is that of
    // later, the first ring still ahead. Its lead of 0 is what makes hasStartAlarm() true.
    const auto shown = SyncedCalendarEvent::make({later, past, sameTime}, kNow, {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->event, later.event);
    EXPECT_EQ(shown->alarms, (std::vector<CalendarEventAlarm>{past, later, sameTime}));
    EXPECT_TRUE(shown->hasStartAlarm());
    EXPECT_FALSE(ringing->hasStartAlarm());
    EXPECT_EQ(shown->id(), later.event.occurrenceKey());
}
