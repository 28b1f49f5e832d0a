/*
 * Checks which calendar texts are turned away before libical parses them, by comparing the reason
 * returned with the one expected. Small builders produce folded lines, long lists and runs of
 * parameters, so that a shape's size is set by a count. One test runs a table of texts to be read
 * and texts to be refused, with several pairs just either side of a limit; the other covers where
 * the text ends and how long a physical line may be.
 */
#include "platform/ical/icstextlimits.h"
#include "support/hostilecalendars.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using brisvel::platform::IcsTextLimits;
using brisvel::test::calendarWithLine;
using brisvel::test::longParameterLine;
using brisvel::test::nestedEventsCalendar;

namespace {

// A content line folded as calendar programs fold it: 75 octets, then CRLF and a space.
std::string folded(const std::string& line) {
    std::string result;
    // Later pieces are 74 octets plus the leading space, which makes 75; the first has no space
    // and stays at 74. A line of 150 octets gives pieces of 74, 74 and 2. The cut counts bytes, so
    // it may fall inside a UTF-8 character. No line end is added after the last piece.
    for (std::size_t i = 0; i < line.size(); i += 74) {
        result += (i == 0 ? "" : "\r\n ") + line.substr(i, 74);
    }
    return result;
}

// The separator goes only between pieces: 500 times "a" with a comma gives 999 characters, and
// zero times gives an empty text.
std::string repeated(const std::string& piece, std::size_t times, const std::string& separator = "") {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) {
        result += (i == 0 ? "" : separator) + piece;
    }
    return result;
}

// Each piece brings its own semicolon, so the result goes straight after a property name and
// before the colon.
std::string parameters(std::size_t count) {
    return repeated(";X-P=a", count);
}

// Each date has 15 characters, so 20 of them with their commas take 319.
std::string dates(std::size_t count) {
    return repeated("20250101T100000", count, ",");
}

struct Case {
    const char* what;
    std::string text;
    const char* reason; // a part of the reason; empty: the text is read
};

} // namespace

// What calendar programs write is read, however large; shapes that make libical spend far more than the
// text's size (components nested without end, long parameters copied for every value of a list) are refused
// before libical sees them, and the reason says which.
TEST(IcsTextLimits, realCalendarsAreReadAndShapesThatCostFarMoreThanTheirSizeAreRefused) {
    const std::string alarm =
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n";
    const std::string attendee =
        "ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=REQ-PARTICIPANT;PARTSTAT=ACCEPTED;RSVP=TRUE;CN=\"Ana María López "
        "García\";X-NUM-GUESTS=0;EMAIL=ana@example.com;SCHEDULE-STATUS=2.0;LANGUAGE=es;SENT-BY=\"mailto:"
        "secretaria@example.com\";DELEGATED-FROM=\"mailto:jefa@example.com\";DIR=\"ldap://ldap.example.com:"
        "6666/o=Example,c=ES??\?(cn=Ana)\";X-RESPONSE-COMMENT=\"" +
        std::string(600, 'c') + "\":mailto:ana@example.com";
    // Each EXDATE line has 345 octets and folds into five pieces. The whole has 40,000 excluded
    // dates and must be read, while a thousand lists of 500 short values, half a million in all,
    // must be refused.
    std::string series;
    for (int i = 0; i < 2000; ++i) {
        series += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) +
                  "\r\nDTSTART;TZID=Europe/Madrid:20250101T100000\r\nRRULE:FREQ=WEEKLY\r\n" +
                  folded("EXDATE;TZID=Europe/Madrid:" + dates(20)) + "\r\nEND:VEVENT\r\n";
    }
    // The calendar itself counts as a level, so sixteen levels need kMaxDepth - 1 nested events.
    // Memory is judged over the whole text: one list after an 8000-character zone name is read,
    // but ten are refused, since a copy for each of 500 values makes some 4 million characters a
    // line.
    const std::vector<Case> cases = {
        {"events with alarms", alarm, ""},
        {"sixteen levels", nestedEventsCalendar(IcsTextLimits::kMaxDepth - 1), ""},
        {"a zone named with commas",
         calendarWithLine("DTSTART;TZID=\"(UTC+01:00) Amsterdam, Berlin, Bern, Roma, Estocolmo, Viena\":"
                          "20250325T100000"),
         ""},
        {"an attendee with every parameter", calendarWithLine(folded(attendee)), ""},
        {"three hundred excluded dates", calendarWithLine(folded("EXDATE;TZID=Europe/Madrid:" + dates(300))),
         ""},
        {"a long text with commas",
         calendarWithLine(folded("DESCRIPTION;LANGUAGE=es:" + repeated("uno, dos, tres", 40000))), ""},
        {"an attachment",
         calendarWithLine(
             folded("ATTACH;FMTTYPE=image/png;ENCODING=BASE64;VALUE=BINARY;X-FILENAME=plano.png:" +
                    std::string(std::size_t{3} << 20, 'Q'))),
         ""},
        {"two thousand series with exceptions", "BEGIN:VCALENDAR\r\n" + series + "END:VCALENDAR\r\n", ""},
        {"levels ended with white space around the name",
         "BEGIN:VCALENDAR\r\n" + repeated("BEGIN:VEVENT\r\nEND :VEVENT\r\n", 100) + "END:VCALENDAR\r\n", ""},
        {"a hundred parameters", calendarWithLine("X-A" + parameters(IcsTextLimits::kMaxParameters) + ":x"),
         ""},
        {"a list after long parameters",
         calendarWithLine("RDATE;TZID=" + std::string(8000, 'z') + ":" + dates(500)), ""},

        {"seventeen levels", nestedEventsCalendar(IcsTextLimits::kMaxDepth), "anidados"},
        {"a hundred thousand levels", nestedEventsCalendar(100000), "anidados"},
        {"levels begun in lower case", "begin:vcalendar\r\n" + repeated("begin:vevent\r\n", 20), "anidados"},
        {"levels begun on folded lines", "BEGIN:VCALENDAR\r\n" + repeated("BEG\r\n IN;X=1:VEVENT\r\n", 20),
         "anidados"},
        {"levels begun with white space around the name",
         "BEGIN:VCALENDAR\r\n" + repeated("BEGIN :VEVENT\r\n\vBEGIN\t:VALARM\r\n", 10), "anidados"},
        {"levels that are never ended",
         "BEGIN:VCALENDAR\r\n" + repeated("BEGIN:VEVENT\r\nEND\r\nE ND:VEVENT\r\n", 20), "anidados"},
        {"a hundred and one parameters",
         calendarWithLine("X-A" + parameters(IcsTextLimits::kMaxParameters + 1) + ":x"), "parámetros"},
        {"long parameters", calendarWithLine(folded(longParameterLine())), "parámetros"},
        {"a quoted parameter that never ends", calendarWithLine("X-A;X-B=\"" + std::string(20000, 'q')),
         "parámetros"},
        {"a thousand lists of one-letter values",
         "BEGIN:VCALENDAR\r\n" + repeated("CATEGORIES:" + repeated("a", 500, ",") + "\r\n", 1000) +
             "END:VCALENDAR\r\n",
         "memoria"},
        {"lists after long parameters on many lines",
         "BEGIN:VCALENDAR\r\n" +
             repeated(
                 calendarWithLine("RDATE;TZID=" + std::string(8000, 'z') + ":" + repeated("1", 500, ",")),
                 10) +
             "END:VCALENDAR\r\n",
         "memoria"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string reason = IcsTextLimits::refusal(c.text);
        // The two outcomes need separate checks, because searching for an empty text succeeds in
        // any reason and would let a refusal pass.
        if (std::string(c.reason).empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

// libical reads up to the first NUL and breaks lines at line feeds: what follows a NUL is not looked at,
// and a physical line past the limit is refused however the text goes on.
TEST(IcsTextLimits, readsTheTextAsLibicalDoes) {
    const std::string nested = nestedEventsCalendar(1000);
    // The NUL is built as a string of length one, since a literal converted to std::string would
    // stop at it. The nested events after it would be refused by themselves.
    EXPECT_EQ(IcsTextLimits::refusal("BEGIN:VCALENDAR\r\n" + std::string(1, '\0') + nested), "");
    EXPECT_NE(IcsTextLimits::refusal(std::string(IcsTextLimits::kMaxLineLength + 1, 'x') + "\n"), "");
    // With its CR the line has exactly kMaxLineLength octets before the line feed, so it is read
    // whether or not the CR counts.
    EXPECT_EQ(IcsTextLimits::refusal(std::string(IcsTextLimits::kMaxLineLength - 1, 'x') + "\r\n"), "");
    EXPECT_EQ(IcsTextLimits::refusal(""), "");
}
