/*
 * Compares a quick scan of calendar text with a full parse of the same text, over a table of small
 * calendars. The builders turn lines into texts, and each table entry pairs a text with whether
 * the scan must answer and, if so, with dates its span must and must not touch. The test runs both
 * readers on each text. Where there is a span, the parsed document is expanded over many ranges in
 * four time zones, and wherever the span rules a range out the expansion has to be empty.
 */
#include "platform/ical/icsdocument.h"
#include "platform/ical/icsfilespan.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using brisvel::core::Calendar;
using brisvel::core::Date;
using brisvel::platform::IcsDocument;
using brisvel::platform::IcsFileSpan;
using brisvel::platform::IcsOccurrence;
using brisvel::test::utcDate;

namespace icsfilespan_test {

namespace {

// Clocks change on the last Sundays of March and October. In 2025 summer time begins on 30 March,
// so 10:00 in Madrid is 09:00 UTC on 24 March but 08:00 UTC on 31 March. The weekly series below
// has UNTIL=20250331T080000Z, exactly its last occurrence; with the winter offset that occurrence
// would be at 09:00 UTC, past the end.
constexpr const char* kMadridZone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Madrid\r\nBEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\n"
    "TZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\nBEGIN:STANDARD\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// A zone no system knows, as far from UTC as the format's offsets go.
constexpr const char* kFarZone =
    "BEGIN:VTIMEZONE\r\nTZID:Lejos\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+2359\r\n"
    "TZOFFSETTO:+235959\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// Ends each entry with CRLF. The extra text goes in before the entries as it stands, so it must
// bring its own line ends, as the zone constants do. An entry may hold a whole component with
// CRLFs inside, which is how the results of event are passed.
std::string calendar(const std::vector<std::string>& lines, const std::string& extra = {}) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n" + extra;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// The CRLF after END:VEVENT is left off because calendar adds one to each entry; with one here
// too, a blank line would follow each event, and a blank line is itself a case without a span. A
// fixture that uses an event outside calendar adds the line end itself.
std::string event(const std::vector<std::string>& lines) {
    std::string text = "BEGIN:VEVENT\r\n";
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    return text + "END:VEVENT";
}

// The dates are left out where hasSpan is false, since the test moves on before using them. Where
// it is true, a touched equal to Date{} means that the span must be empty, as for a file that
// holds only tasks and journal entries.
struct Case {
    const char* what;
    std::string text;
    bool hasSpan; // plainly simple: the scan answers for it
    // For a file with a span: a range its events touch (so the span is not empty) and one it cannot touch
    // (so files are really left unparsed).
    Date touched{};
    // Starts a window of seven days, while touched starts a window of one, so a new fixture needs
    // the whole week ruled out by its span and not just the first day.
    Date untouched{};
};

// A false hasSpan does not say that the text is invalid, only that the scan must leave it to the
// parser. Small differences decide: DTSTART:20250324T100000Z has to be understood, but the same
// start with a parameter X-A=1 or with its name in lower case must give no span.
std::vector<Case> cases() {
    // Some fixtures use this day as untouched instead, such as the series of a count that starts
    // on 10 April.
    const Date march24 = utcDate(2025, 3, 24);
    // Lies after the last event or UNTIL of the fixtures that use it. A series whose end is not
    // read cannot use it, because its span runs on from its start; those fixtures take an
    // untouched date before the start.
    const Date farAway = utcDate(2025, 9, 1);
    // Several fixtures sit on an edge. In the zone Lejos, 23:59:59 ahead of UTC, 00:30:00 on 25
    // March is 00:30:01 UTC on 24 March, so the span must reach back a day. The monthly series
    // last starts on 1 March, at its UNTIL, yet twelve days from there run to 13 March, so 10
    // March is touched. The rule with a malformed part names an UNTIL in February but must still
    // touch 14 April, because that end cannot be relied on.
    return {
        // Plainly simple: every time the scan understands.
        {"zone of the system, with its definition",
         calendar({event({"UID:a", "DTSTART;TZID=Europe/Madrid:20250324T100000",
                          "DTEND;TZID=Europe/Madrid:20250324T110000", "SUMMARY:Reunión"})},
                  kMadridZone),
         true, march24, farAway},
        {"zone of the file alone, a day ahead of UTC",
         calendar({event({"UID:a", "DTSTART;TZID=Lejos:20250325T003000", "DURATION:PT1H"})}, kFarZone), true,
         march24, farAway},
        {"zone named but defined nowhere (read floating)",
         calendar({event({"UID:a", "DTSTART;TZID=Nowhere/Unknown:20250324T120000"})}), true, march24,
         farAway},
        {"long event", calendar({event({"UID:a", "DTSTART:20250301T080000Z", "DTEND:20250420T080000Z"})}),
         true, march24, farAway},
        {"all-day event of several days",
         calendar({event({"UID:a", "DTSTART;VALUE=DATE:20250322", "DTEND;VALUE=DATE:20250325"})}), true,
         march24, farAway},
        {"all-day event without an end, and a date without VALUE",
         calendar({event({"UID:a", "DTSTART;VALUE=DATE:20250324"}), event({"UID:b", "DTSTART:20250330"})}),
         true, march24, farAway},
        {"floating time late in the evening", calendar({event({"UID:a", "DTSTART:20250323T233000"})}), true,
         march24, farAway},
        {"durations of weeks, days and hours, and a negative one",
         calendar({event({"UID:a", "DTSTART:20250310T100000Z", "DURATION:P2W"}),
                   event({"UID:b", "DTSTART;VALUE=DATE:20250318", "DURATION:P6DT12H"}),
                   event({"UID:c", "DTSTART:20250324T100000Z", "DURATION:-PT1H"})}),
         true, march24, farAway},
        {"an event of four weeks by its duration",
         calendar({event({"UID:a", "DTSTART:20250301T100000Z", "DURATION:P4W"})}), true, march24, farAway},
        {"end before start, and DTEND with DURATION",
         calendar({event({"UID:a", "DTSTART:20250324T100000Z", "DTEND:20250320T100000Z"}),
                   event({"UID:b", "DTSTART:20250324T100000Z", "DTEND:20250324T110000Z", "DURATION:P1D"})}),
         true, march24, farAway},
        {"folded text lines",
         calendar({event({"UID:a", "DTSTART:20250324T100000Z",
                          "DESCRIPTION:Una descripción muy larga que el programa\r\n  dobló en",
                          "\tdos sitios", "ATTENDEE;CN=\"Gil, Ana: jefa\":mailto:ana@example.com"})}),
         true, march24, farAway},
        {"several events far apart",
         calendar(
             {event({"UID:a", "DTSTART:20250324T100000Z"}), event({"UID:b", "DTSTART:20240101T100000Z"})}),
         true, march24, farAway},
        {"cancelled event with an alarm whose duration is not the event's",
         calendar({event({"UID:a", "DTSTART:20250324T100000Z", "STATUS:CANCELLED", "BEGIN:VALARM",
                          "TRIGGER:-PT15M", "DURATION:P365D", "REPEAT:1", "ACTION:DISPLAY", "END:VALARM"})}),
         true, march24, farAway},
        {"tasks and journal entries only, recurring or not",
         calendar({"BEGIN:VTODO", "DTSTART:20250324T100000Z", "RRULE:FREQ=DAILY", "END:VTODO",
                   "BEGIN:VJOURNAL", "DTSTART:20250324", "END:VJOURNAL"}),
         true, Date{}, march24},
        {"an event without a start", calendar({event({"UID:a", "SUMMARY:x", "DTEND:20250324T100000Z"})}),
         true, Date{}, march24},
        {"LF line ends",
         [] {
             std::string text = calendar({event({"UID:a", "DTSTART:20250324T100000Z"})});
             // The builders write CRLF, so dropping each CR leaves bare LF line ends. A CR in the
             // middle of a line is another matter: that case gets no span.
             std::erase(text, '\r');
             return text;
         }(),
         true, march24, farAway},
        {"two calendars in one file",
         calendar({event({"UID:a", "DTSTART:20250324T100000Z"})}) +
             calendar({event({"UID:b", "DTSTART:20250325T100000Z"})}),
         true, march24, farAway},

        // Series that end at an UNTIL, with excluded dates and overrides.
        {"weekly series in a zone that ends in the range, one date excluded, one moved",
         calendar(
             {event({"UID:s", "DTSTART;TZID=Europe/Madrid:20250203T100000",
                     "DTEND;TZID=Europe/Madrid:20250203T113000", "RRULE:FREQ=WEEKLY;UNTIL=20250331T080000Z",
                     "EXDATE;TZID=Europe/Madrid:20250310T100000"}),
              event({"UID:s", "RECURRENCE-ID;TZID=Europe/Madrid:20250317T100000",
                     "DTSTART;TZID=Europe/Madrid:20250318T170000", "DURATION:PT1H"})},
             kMadridZone),
         true, march24, farAway},
        {"monthly series of twelve-day occurrences",
         calendar({event({"UID:m", "DTSTART:20250201T100000Z", "DURATION:P12D",
                          "RRULE:FREQ=MONTHLY;UNTIL=20250301T100000Z"})}),
         true, utcDate(2025, 3, 10), farAway},
        {"daily all-day series ending at a date, and a floating one",
         calendar({event({"UID:d", "DTSTART;VALUE=DATE:20250320", "RRULE:FREQ=DAILY;UNTIL=20250326"}),
                   event({"UID:f", "DTSTART:20250301T233000",
                          "RRULE:FREQ=DAILY;INTERVAL=3;UNTIL=20250325T233000"})}),
         true, march24, farAway},
        {"excluded date of an event that does not recur",
         calendar({event({"UID:a", "DTSTART:20250324T100000Z", "EXDATE:20250324T100000Z"})}), true, march24,
         farAway},
        {"override alone",
         calendar({event({"UID:a", "RECURRENCE-ID:20240101T100000Z", "DTSTART:20250324T100000Z"})}), true,
         march24, farAway},

        // Series without an end read: they begin at their start.
        {"endless weekly series",
         calendar({event({"UID:a", "DTSTART:20240101T100000Z", "RRULE:FREQ=WEEKLY"})}), true, march24,
         utcDate(2023, 6, 1)},
        {"series of a count starting after the range",
         calendar({event({"UID:a", "DTSTART:20250410T100000Z", "RRULE:FREQ=DAILY;COUNT=3"})}), true,
         utcDate(2025, 4, 10), march24},
        {"rule a reader reads only up to a malformed part, before its UNTIL",
         calendar({event({"UID:a", "DTSTART:20250203T100000Z",
                          "RRULE:FREQ=WEEKLY;;BYWEEKNO=-1BYDAY=MO;UNTIL=20250228T000000Z"})}),
         true, utcDate(2025, 4, 14), utcDate(2025, 1, 1)},
        {"rules whose end is not read: in lower case, with two ends, folded, one of two, with a parameter",
         calendar({event({"UID:a", "DTSTART:20250414T100000Z", "RRULE:FREQ=WEEKLY;until=20250501T000000Z"}),
                   event({"UID:b", "DTSTART:20250415T100000Z",
                          "RRULE:FREQ=WEEKLY;UNTIL=20250420T000000Z;UNTIL=20990101"}),
                   event({"UID:c", "DTSTART;TZID=Europe/Madrid:20250416T100000", "RRULE:FREQ=WEEKLY;",
                          " UNTIL=20250501"}),
                   event({"UID:d", "DTSTART;VALUE=DATE:20250417", "RRULE:FREQ=WEEKLY;UNTIL=20250420T000000Z",
                          "RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYSETPOS=-1"}),
                   event({"UID:e", "DTSTART:20250418T233000", "RRULE;X-A=1:FREQ=DAILY;COUNT=2"})}),
         true, utcDate(2025, 4, 15), march24},

        // Anything else is parsed.
        {"extra dates", calendar({event({"UID:a", "DTSTART:20250401T100000Z", "RDATE:20250324T100000Z"})}),
         false},
        {"exclusion rule",
         calendar({event({"UID:a", "DTSTART:20250401T100000Z", "RRULE:FREQ=DAILY", "EXRULE:FREQ=WEEKLY"})}),
         false},
        {"folded start", calendar({event({"UID:a", "DTSTART:2025032", " 4T100000Z"})}), false},
        {"property name in lower case", calendar({event({"UID:a", "dtstart:20250324T100000Z"})}), false},
        {"start in another form", calendar({event({"UID:a", "DTSTART:2025-03-24T10:00:00Z"})}), false},
        {"start with another parameter", calendar({event({"UID:a", "DTSTART;X-A=1:20250324T100000Z"})}),
         false},
        {"quoted zone name", calendar({event({"UID:a", "DTSTART;TZID=\"a:b\":20250324T100000Z"})}), false},
        {"month out of range", calendar({event({"UID:a", "DTSTART:20251324T100000Z"})}), false},
        {"duration in another form",
         calendar({event({"UID:a", "DTSTART:20250324T100000Z", "DURATION:P1W2D"})}), false},
        {"zone offset of days",
         calendar({event({"UID:a", "DTSTART;TZID=Lejos:20250324T100000"})},
                  "BEGIN:VTIMEZONE\r\nTZID:Lejos\r\nBEGIN:STANDARD\r\nTZOFFSETFROM:+9900\r\n"
                  "TZOFFSETTO:+9900\r\nDTSTART:19700101T000000\r\nEND:STANDARD\r\n"
                  "END:VTIMEZONE\r\n"),
         false},
        {"unknown component", calendar({"BEGIN:X-THING", "END:X-THING"}), false},
        {"blank line", calendar({"", event({"UID:a", "DTSTART:20250324T100000Z"})}), false},
        {"lone CR", calendar({event({"UID:a", "SUMMARY:a\rb", "DTSTART:20250324T100000Z"})}), false},
        {"NUL byte",
         calendar({event({"UID:a", std::string("SUMMARY:a\0b", 11), "DTSTART:20250324T100000Z"})}), false},
        {"not a calendar", "hola", false},
        {"empty", "", false},
        {"calendar cut short", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20250324T100000Z\r\n", false},
        {"ends mismatched", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\nEND:VEVENT\r\n", false},
        {"a card", "BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n", false},
        {"text before the calendar", "hola\r\n" + calendar({}), false},
        {"property outside the calendar", calendar({}) + "DTSTART:20250324T100000Z\r\n", false},
        {"event outside a calendar", event({"DTSTART:20250324T100000Z"}) + "\r\n", false},
    };
}

} // namespace

// A store leaves a file with a span unparsed for every range the span cannot touch: a full parse must find
// no occurrence there. Elsewhere both read the file the same way.
TEST(IcsFileSpan, scannedAndFullReadsGiveTheSameOccurrencesForEveryRangeAndZone) {
    // Floating times and all-day dates fall at different instants in each zone, but mayTouch takes
    // no zone, so one span has to hold for all four. Kiritimati is 14 hours ahead of UTC and Pago
    // Pago 11 behind: the floating 23:30 on 23 March is 09:30 UTC that day in the first and 10:30
    // UTC on 24 March in the second.
    const std::vector<Calendar> zones = {Calendar("UTC", "en"), Calendar("Europe/Madrid", "es_ES"),
                                         Calendar("Pacific/Kiritimati", "en"),
                                         Calendar("Pacific/Pago_Pago", "en")};
    // Ranges of an hour, a day and a week around the fixtures' times, and beyond them.
    std::vector<std::pair<Date, Date>> ranges;
    // A step of 19 hours shares no factor with 24, so 24 steps in a row begin at 24 different
    // hours of the day and ranges meet events at varied offsets. The 70 days give 89 starts, hence
    // 267 ranges.
    for (Date start = utcDate(2025, 2, 20); start < utcDate(2025, 5, 1); start = start.adding(19 * 3600.0)) {
        for (const double length : {3600.0, 86400.0, 7 * 86400.0}) {
            ranges.emplace_back(start, start.adding(length));
        }
    }
    // The week in 2020 comes before the fixtures' events, so even an endless series has a range
    // its span can rule out. The next range surrounds the starts on 1 January 2024, and the last
    // one takes in the events of all the fixtures.
    ranges.emplace_back(utcDate(2020, 1, 1), utcDate(2020, 1, 8));
    ranges.emplace_back(utcDate(2023, 12, 31), utcDate(2024, 1, 2));
    ranges.emplace_back(utcDate(2000, 1, 1), utcDate(2030, 1, 1));

    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const auto span = IcsFileSpan::scan(c.text);
        // An ASSERT ends the whole test, not just this case, so the cases after a mismatch are not
        // run. Past this line hasSpan and span agree, and the pointer-like uses of span below rest
        // on the check that follows the parse.
        ASSERT_EQ(span.has_value(), c.hasSpan);
        std::string error;
        // Runs before the check for a span, so texts the scan declines go through the parser too.
        // Nothing is expected of that result, as a missing span promises neither success nor
        // failure.
        const auto document = IcsDocument::parse(c.text, error);
        if (!span) {
            continue;
        }
        ASSERT_NE(document, nullptr) << "a span promises a file that parses";
        if (c.touched != Date{}) {
            EXPECT_TRUE(span->mayTouch(c.touched, c.touched.adding(86400.0)));
            EXPECT_FALSE(span->isEmpty());
        } else {
            EXPECT_TRUE(span->isEmpty());
        }
        EXPECT_FALSE(span->mayTouch(c.untouched, c.untouched.adding(7 * 86400.0)));
        std::size_t found = 0;
        std::size_t skipped = 0;
        for (const Calendar& local : zones) {
            for (const auto& [from, to] : ranges) {
                // Expands in the zone being tried, which settles where floating times and all-day
                // dates fall.
                const auto occurrences = document->occurrences(from, to, local);
                found += occurrences.size();
                // The check goes one way only. A span may say that it touches a range where the
                // parse finds nothing, which costs a needless parse; the opposite answer would
                // hide an occurrence, so that one fails.
                if (!span->mayTouch(from, to)) {
                    ++skipped;
                    ASSERT_TRUE(occurrences.empty())
                        << "from " << from.unixSeconds() << " to " << to.unixSeconds();
                }
            }
        }
        // Without this, a parse that found nothing anywhere would pass the loop above. It also
        // settles some readings: the cancelled event, and the single event excluded on its own
        // start, must still yield occurrences.
        if (c.touched != Date{}) {
            EXPECT_GT(found, 0u) << "the fixture has occurrences to compare";
        }
        // Guards the other side: a span that answered true for every range would never reach the
        // check for emptiness.
        EXPECT_GT(skipped, 0u) << "the fixture is left unparsed for some range";
    }
}

} // namespace icsfilespan_test
