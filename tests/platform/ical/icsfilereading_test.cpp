#include "platform/ical/icsfilereading.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace brisvel;
using brisvel::platform::IcsFileReading;
using brisvel::test::utcDate;

namespace {

// A file with what a reading carries: a series with an override and an exception in a zone, an all-day event,
// an invitation with attendees, texts with bytes of every kind, an event without a start and a refused
// series.
const std::string kCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Equipo\r\n"
    "DTSTART;TZID=Europe/Madrid:20250303T100000\r\n"
    "DTEND;TZID=Europe/Madrid:20250303T110000\r\nRRULE:FREQ=WEEKLY\r\n"
    "EXDATE;TZID=Europe/Madrid:20250324T100000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:weekly\r\nSUMMARY:Equipo (jueves)\r\n"
    "RECURRENCE-ID;TZID=Europe/Madrid:20250407T100000\r\n"
    "DTSTART;TZID=Europe/Madrid:20250410T160000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:holiday\r\nSUMMARY:Fiesta\r\nDTSTART;VALUE=DATE:20250402\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:invitation\r\nSUMMARY:Comité: 12 ñ\\n2\r\nSTATUS:TENTATIVE\r\n"
    "DTSTART:20250403T090000Z\r\nLOCATION:Sala 1\r\nDESCRIPTION:Orden del día\r\n"
    "ATTENDEE;PARTSTAT=ACCEPTED:mailto:jefa@example.com\r\n"
    "ATTENDEE;PARTSTAT=DECLINED:mailto:Ana@Example.com\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:nostart\r\nSUMMARY:Sin inicio\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:often\r\nDTSTART:20250401T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

IcsFileReading reading() {
    return IcsFileReading::read(kCalendar, true, false, utcDate(2025, 3, 17), utcDate(2025, 4, 11), 86400.0,
                                core::Calendar("Europe/Madrid", "es_ES"));
}

} // namespace

// What the reader program sends back decodes to exactly the reading it encoded.
TEST(IcsFileReadingTest, anEncodedReadingDecodesToItself) {
    const IcsFileReading read = reading();
    ASSERT_TRUE(read.error.empty());
    ASSERT_TRUE(read.expansion);
    EXPECT_EQ(read.expansion->occurrences.size(), 5U);
    EXPECT_EQ(read.refusals.size(), 1U);
    EXPECT_EQ(read.eventsWithoutStart, 1U);
    IcsFileReading refused;
    refused.error = "componentes anidados a más de 16 niveles";
    for (const IcsFileReading& original : {read, refused, IcsFileReading{}}) {
        EXPECT_EQ(IcsFileReading::decode(original.encoded()), original);
    }
}

// Anything but an encoded reading is refused: cut anywhere, with bytes after it, or with a number, a length,
// a count or a value out of its bounds.
TEST(IcsFileReadingTest, anythingButAnEncodedReadingIsRefused) {
    const std::string text = reading().encoded();
    for (std::size_t size = 0; size < text.size(); ++size) {
        ASSERT_FALSE(IcsFileReading::decode(text.substr(0, size))) << "cut at " << size;
    }
    EXPECT_FALSE(IcsFileReading::decode(text + " "));
    const std::string header = "brisvel-ics-reading 1\n";
    auto noTitles = [](int count) {
        std::string titles;
        for (int i = 0; i < count; ++i) {
            titles += "0 ";
        }
        return titles;
    };
    const std::string occurrence = "0:0 0 0 1 0 0 1 0 0 1 0:0 0 0 0 0 ";
    const std::vector<std::pair<std::string, bool>> bodies = {
        {"0:0 0 0 0 ", true},                        // the shortest reading
        {"0:00 0 0 0 ", false},                      // a leading zero
        {"0:0 0 0 ", false},                         // a field missing
        {"5:ab0 0 0 0 ", false},                     // a text longer than what is left
        {"0:99999999999999999999999 0 0 0 ", false}, // more than 64 bits
        {"0:-1 0 0 0 ", false},                      // a sign
        {"0:0 10 10 " + noTitles(10) + "0 ", true},  // as many titles as are kept
        {"0:0 11 11 " + noTitles(11) + "0 ", false}, // more titles than are kept
        {"0:0 0 1 0 0 ", false},                     // more titles than events without start
        {"0:0 0 0 2 ", false},                       // a flag that is neither
        {"0:0 0 0 1 0 0 1 0 0 1000 ", false},        // more occurrences than bytes left
        {occurrence + "3 0 0 0 ", true},             // the last status
        {occurrence + "4 0 0 0 ", false},            // past the statuses
        {occurrence + "0 1 1:a7 0 0 ", true},        // the last answer of an attendee
        {occurrence + "0 1 1:a8 0 0 ", false},       // past the answers
    };
    for (const auto& [body, valid] : bodies) {
        EXPECT_EQ(IcsFileReading::decode(header + body).has_value(), valid) << body;
    }
    EXPECT_FALSE(IcsFileReading::decode("brisvel-ics-reading 2\n0:0 0 0 0 "));
}
