/*
 * Tests IcsZoneCopies::withoutKnownZones, which takes calendar text and gives back a shorter one
 * without the VTIMEZONE blocks of zones the system knows, or nothing when the text is to be used
 * as it stands. The helpers build the text from the inside out: zone definitions and events go
 * into a calendar wrapper. Where a shorter text comes back, both texts are parsed and asked for
 * their occurrences over the same windows, and the answers must be equal. The windows cross the
 * change to summer time, where a wrongly resolved zone would show as a shift of the hours.
 */
#include "platform/ical/icsdocument.h"
#include "platform/ical/icszonecopies.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using brisvel::core::Calendar;
using brisvel::core::Date;
using brisvel::platform::IcsDocument;
using brisvel::platform::IcsZoneCopies;
using brisvel::test::utcDate;

namespace icszonecopies_test {

namespace {

// The summer offset goes in twice, as the target of the spring change and as the origin of the
// autumn one, so that the two halves agree. The default +0200 gives the rules of Europe/Madrid;
// with +0300 the same dates lead to another summer time, which no system zone could stand in for
// under that name.
std::string zone(const std::string& id, const std::string& summerOffset = "+0200") {
    return "BEGIN:VTIMEZONE\r\nTZID:" + id +
           "\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:" + summerOffset +
           "\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
           "BEGIN:STANDARD\r\nTZOFFSETFROM:" +
           summerOffset +
           "\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
           "END:STANDARD\r\nEND:VTIMEZONE\r\n";
}

// The body must end in its own line break, or be empty, because END:VCALENDAR is appended straight
// after it. Two results can be joined into one text with two calendars.
std::string calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n" + body + "END:VCALENDAR\r\n";
}

// A weekly meeting at 10:00 in the zone across the change to summer time, one week moved.
std::string weekly(const std::string& zoneId) {
    // Starts on Monday 3 March 2025 and has no end. The 10th is excluded and the 24th moves to the
    // 25th at 12:00, so March gives the 3rd, 17th, 25th and 31st, the last one after the change on
    // the 30th. EXDATE and RECURRENCE-ID name the zone too, so exclusion and move both depend on
    // how it is resolved.
    return "BEGIN:VEVENT\r\nUID:w-" + zoneId + "\r\nDTSTART;TZID=" + zoneId +
           ":20250303T100000\r\nDTEND;TZID=" + zoneId +
           ":20250303T110000\r\nRRULE:FREQ=WEEKLY\r\nEXDATE;TZID=" + zoneId +
           ":20250310T100000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:w-" + zoneId +
           "\r\nRECURRENCE-ID;TZID=" + zoneId + ":20250324T100000\r\nDTSTART;TZID=" + zoneId +
           ":20250325T120000\r\nEND:VEVENT\r\n";
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed parse
// therefore returns null, and the caller must check before using the document.
std::unique_ptr<IcsDocument> parse(const std::string& text) {
    std::string error;
    auto document = IcsDocument::parse(text, error);
    EXPECT_NE(document, nullptr) << error;
    return document;
}

} // namespace

TEST(IcsZoneCopies, copiesOfZonesTheSystemKnowsAreLeftOutAndTheRestReadsTheSame) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> zonesLeft; // TZIDs whose copies stay; none at all: nothing left out
        // Whether a shorter text is expected at all; false means the function must return nothing.
        bool leavesOut;
    };
    // The zone of the file's own shows why a definition may matter: at +0300, 10:00 on 31 March is
    // 07:00 UTC, while Madrid's +0200 makes it 08:00. The last two cases do name a known zone, yet
    // expect no result, since text with a doubtful structure is left whole.
    const Case cases[] = {
        {"a known zone", calendar(zone("Europe/Madrid") + weekly("Europe/Madrid")), {}, true},
        {"a known zone and one of the file's own, whose summer offset differs",
         calendar(zone("Europe/Madrid") + zone("Mi zona", "+0300") + weekly("Europe/Madrid") +
                  weekly("Mi zona")),
         {"Mi zona"},
         true},
        {"two calendars with a copy each",
         calendar(zone("Europe/Madrid") + weekly("Europe/Madrid")) + calendar(zone("Europe/Madrid")),
         {},
         true},
        {"only the file's own zone",
         calendar(zone("Mi zona", "+0300") + weekly("Mi zona")),
         {"Mi zona"},
         false},
        {"a zone with two TZIDs (the reader goes by the first)",
         calendar("BEGIN:VTIMEZONE\r\nTZID:Europe/Madrid\r\nTZID:Mi "
                  "zona\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+0300\r\n"
                  "TZOFFSETTO:+0300\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n" +
                  weekly("Europe/Madrid")),
         {"Europe/Madrid"},
         false},
        {"text not plainly structured",
         calendar(zone("Europe/Madrid") + weekly("Europe/Madrid") + "BEGIN:X-THING\r\nEND:X-THING\r\n"),
         {"Europe/Madrid"},
         false},
    };
    // Occurrences are asked for from the point of view of several local zones, one of them on
    // another continent, so that agreement does not depend on the reader living in the event's
    // zone.
    const std::vector<Calendar> zones = {Calendar("UTC", "en"), Calendar("Europe/Madrid", "es_ES"),
                                         Calendar("America/New_York", "en")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto lighter = IcsZoneCopies::withoutKnownZones(c.text);
        // Stops the test on a mismatch, since the rest reads the value inside the optional.
        ASSERT_EQ(lighter.has_value(), c.leavesOut);
        if (!lighter) {
            continue;
        }
        EXPECT_LT(lighter->size(), c.text.size());
        for (const std::string& id : c.zonesLeft) {
            EXPECT_NE(lighter->find("TZID:" + id + "\r\n"), std::string::npos) << id;
        }
        // The search matches definitions and not events: a definition writes TZID with a colon,
        // while event properties write it with an equals sign.
        EXPECT_EQ(lighter->find("TZID:Europe/Madrid\r\n"), std::string::npos);
        const auto whole = parse(c.text);
        const auto light = parse(*lighter);
        ASSERT_TRUE(whole && light);
        EXPECT_EQ(light->eventCount(), whole->eventCount());
        // Counts what the whole text yields, because two empty lists would also compare equal.
        std::size_t found = 0;
        for (const Calendar& local : zones) {
            // Windows of seven days start every three days, so neighbours overlap by four and an
            // occurrence near the edge of one window lies well inside another. The last one starts
            // on 30 April.
            for (Date from = utcDate(2025, 3, 1); from < utcDate(2025, 5, 1);
                 from = from.adding(3 * 86400.0)) {
                const auto occurrences = whole->occurrences(from, from.adding(7 * 86400.0), local);
                found += occurrences.size();
                EXPECT_EQ(light->occurrences(from, from.adding(7 * 86400.0), local), occurrences)
                    << from.unixSeconds();
            }
        }
        EXPECT_GT(found, 0u);
    }
}

} // namespace icszonecopies_test
