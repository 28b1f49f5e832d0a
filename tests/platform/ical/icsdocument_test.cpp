#include "platform/ical/icsdocument.h"
#include "support/civildate.h"
#include "support/hostilecalendars.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace brisvel;
using brisvel::core::Calendar;
using brisvel::core::Date;
using brisvel::platform::IcsAttendee;
using brisvel::platform::IcsDocument;
using brisvel::platform::IcsEventStatus;
using brisvel::platform::IcsOccurrence;
using brisvel::platform::IcsParticipationStatus;
using brisvel::platform::IcsTextLimits;
using brisvel::test::utcDate;

namespace {

constexpr const char* kMadridZone = "BEGIN:VTIMEZONE\r\n"
                                    "TZID:Europe/Madrid\r\n"
                                    "BEGIN:DAYLIGHT\r\n"
                                    "TZOFFSETFROM:+0100\r\n"
                                    "TZOFFSETTO:+0200\r\n"
                                    "TZNAME:CEST\r\n"
                                    "DTSTART:19700329T020000\r\n"
                                    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
                                    "END:DAYLIGHT\r\n"
                                    "BEGIN:STANDARD\r\n"
                                    "TZOFFSETFROM:+0200\r\n"
                                    "TZOFFSETTO:+0100\r\n"
                                    "TZNAME:CET\r\n"
                                    "DTSTART:19701025T030000\r\n"
                                    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                                    "END:STANDARD\r\n"
                                    "END:VTIMEZONE\r\n";

// A calendar around the given components (lines joined with CRLF as the format wants).
std::string calendar(const std::vector<std::string>& lines, const std::string& extra = {}) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Tests//EN\r\n" + extra;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

std::unique_ptr<IcsDocument> parse(const std::string& text) {
    std::string error;
    auto document = IcsDocument::parse(text, error);
    EXPECT_NE(document, nullptr) << error;
    return document;
}

std::vector<std::pair<Date, std::string>> startsAndTitles(const std::vector<IcsOccurrence>& occurrences) {
    std::vector<std::pair<Date, std::string>> result;
    for (const auto& o : occurrences) {
        result.emplace_back(o.start, o.summary.value_or("<none>"));
    }
    return result;
}

const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES");
    return calendar;
}

// A weekly meeting on Mondays at 10:00 in Madrid from 3 March 2025, across the change to summer time on
// 30 March: the 17 March meeting is cancelled (EXDATE), the 24 March one moved to Tuesday 25 at 12:00.
std::string weeklyMadrid(bool withZoneDefinition) {
    return calendar({"BEGIN:VEVENT", "UID:weekly@tests", "SUMMARY:Equipo",
                     "DTSTART;TZID=Europe/Madrid:20250303T100000", "DTEND;TZID=Europe/Madrid:20250303T110000",
                     "RRULE:FREQ=WEEKLY;BYDAY=MO", "EXDATE;TZID=Europe/Madrid:20250317T100000", "END:VEVENT",
                     "BEGIN:VEVENT", "UID:weekly@tests", "SUMMARY:Equipo (movida)",
                     "RECURRENCE-ID;TZID=Europe/Madrid:20250324T100000",
                     "DTSTART;TZID=Europe/Madrid:20250325T120000", "DTEND;TZID=Europe/Madrid:20250325T130000",
                     "END:VEVENT"},
                    withZoneDefinition ? kMadridZone : "");
}

} // namespace

TEST(IcsDocument, weeklyMadridEventKeepsItsWallTimeAcrossTheMarchChangeWithExdateAndOverride) {
    // With the file's own VTIMEZONE, and with only the zone's name (read from the system's zones).
    for (const bool withZoneDefinition : {true, false}) {
        SCOPED_TRACE(withZoneDefinition ? "VTIMEZONE in the file" : "system zone");
        const auto document = parse(weeklyMadrid(withZoneDefinition));
        ASSERT_NE(document, nullptr);
        const auto occurrences =
            document->occurrences(utcDate(2025, 3, 1), utcDate(2025, 4, 15), Calendar("UTC", "en"));
        const std::vector<std::pair<Date, std::string>> expected = {
            {utcDate(2025, 3, 3, 9), "Equipo"},            // 10:00 CET
            {utcDate(2025, 3, 10, 9), "Equipo"},           // 17 March excluded
            {utcDate(2025, 3, 31, 8), "Equipo"},           // 10:00 CEST
            {utcDate(2025, 4, 7, 8), "Equipo"},            //
            {utcDate(2025, 4, 14, 8), "Equipo"},           // 24 March replaced by the override:
            {utcDate(2025, 3, 25, 11), "Equipo (movida)"}, // 12:00 CET
        };
        EXPECT_EQ(startsAndTitles(occurrences), expected);
        for (const auto& o : occurrences) {
            EXPECT_EQ(o.uid, "weekly@tests");
            EXPECT_EQ(o.end.secondsSince(o.start), 3600.0);
            EXPECT_FALSE(o.isAllDay);
        }
    }
}

TEST(IcsDocument, overrideMovedOutOfTheRangeStillRemovesItsOriginalOccurrence) {
    const auto document = parse(weeklyMadrid(true));
    ASSERT_NE(document, nullptr);
    // 24 March alone: the series' occurrence there was moved to the 25th, outside this range.
    const auto occurrences = document->occurrences(utcDate(2025, 3, 24), utcDate(2025, 3, 24, 23), madrid());
    EXPECT_TRUE(occurrences.empty());
}

TEST(IcsDocument, rangeBoundsAreInclusive) {
    // One event from 10:00 to 11:00 UTC, and one without duration at 15:00.
    const auto document =
        parse(calendar({"BEGIN:VEVENT", "UID:a", "DTSTART:20250305T100000Z", "DTEND:20250305T110000Z",
                        "END:VEVENT", "BEGIN:VEVENT", "UID:b", "DTSTART:20250305T150000Z", "END:VEVENT"}));
    ASSERT_NE(document, nullptr);
    struct Case {
        Date from;
        Date to;
        std::vector<std::string> uids;
    };
    const Case cases[] = {
        {utcDate(2025, 3, 5, 11), utcDate(2025, 3, 5, 12), {"a"}},         // ends exactly at the start
        {utcDate(2025, 3, 5, 11, 0, 1), utcDate(2025, 3, 5, 12), {}},      // ended a second before
        {utcDate(2025, 3, 5, 9), utcDate(2025, 3, 5, 10), {"a"}},          // starts exactly at the end
        {utcDate(2025, 3, 5, 9), utcDate(2025, 3, 5, 9, 59, 59), {}},      // starts a second after
        {utcDate(2025, 3, 5, 15), utcDate(2025, 3, 5, 16), {"b"}},         // instant at the start
        {utcDate(2025, 3, 5, 14), utcDate(2025, 3, 5, 15), {"b"}},         // instant at the end
        {utcDate(2025, 3, 5, 10, 30), utcDate(2025, 3, 5, 10, 30), {"a"}}, // an instant inside
        {utcDate(2025, 3, 5, 15, 0, 1), utcDate(2025, 3, 5, 15), {}},      // reversed range
    };
    for (const auto& c : cases) {
        std::vector<std::string> uids;
        for (const auto& o : document->occurrences(c.from, c.to, madrid())) {
            uids.push_back(o.uid);
        }
        EXPECT_EQ(uids, c.uids) << "from " << c.from.unixSeconds() << " to " << c.to.unixSeconds();
    }
}

TEST(IcsDocument, allDayEventsAndFloatingTimesAreReadInTheUsersZone) {
    const auto document =
        parse(calendar({"BEGIN:VEVENT", "UID:two-days", "DTSTART;VALUE=DATE:20250305",
                        "DTEND;VALUE=DATE:20250307", "END:VEVENT",
                        // The day of the change to summer time lasts 23 hours.
                        "BEGIN:VEVENT", "UID:change-day", "DTSTART;VALUE=DATE:20250330", "END:VEVENT",
                        // A floating time repeating daily across the change keeps its wall time.
                        "BEGIN:VEVENT", "UID:floating", "DTSTART:20250329T100000", "DURATION:PT30M",
                        "RRULE:FREQ=DAILY;COUNT=2", "END:VEVENT"}));
    ASSERT_NE(document, nullptr);
    const auto occurrences = document->occurrences(utcDate(2025, 3, 1), utcDate(2025, 4, 1), madrid());
    ASSERT_EQ(occurrences.size(), 4u);
    EXPECT_EQ(occurrences[0].uid, "two-days");
    EXPECT_TRUE(occurrences[0].isAllDay);
    EXPECT_EQ(occurrences[0].start, utcDate(2025, 3, 4, 23));
    EXPECT_EQ(occurrences[0].end, utcDate(2025, 3, 6, 23));
    EXPECT_EQ(occurrences[1].uid, "change-day");
    EXPECT_TRUE(occurrences[1].isAllDay);
    EXPECT_EQ(occurrences[1].start, utcDate(2025, 3, 29, 23));
    EXPECT_EQ(occurrences[1].end, utcDate(2025, 3, 30, 22));
    EXPECT_FALSE(occurrences[2].isAllDay);
    EXPECT_EQ(occurrences[2].start, utcDate(2025, 3, 29, 9));
    EXPECT_EQ(occurrences[3].start, utcDate(2025, 3, 30, 8));
    EXPECT_EQ(occurrences[3].end, utcDate(2025, 3, 30, 8, 30));

    // A recurring all-day event is read in the user's zone too.
    const auto daily = parse(
        calendar({"BEGIN:VEVENT", "UID:d", "DTSTART;VALUE=DATE:20250101", "RRULE:FREQ=DAILY", "END:VEVENT"}));
    ASSERT_NE(daily, nullptr);
    const auto days = daily->occurrences(utcDate(2025, 3, 10, 12), utcDate(2025, 3, 11, 12), madrid());
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].start, utcDate(2025, 3, 9, 23));
    EXPECT_EQ(days[1].start, utcDate(2025, 3, 10, 23));
}

TEST(IcsDocument, statusAttendeesAndTextsAreCopied) {
    const auto document = parse(calendar({"BEGIN:VEVENT",
                                          "UID:cancelled",
                                          "DTSTART:20250305T100000Z",
                                          "STATUS:CANCELLED",
                                          "END:VEVENT",
                                          "BEGIN:VEVENT",
                                          "UID:invited",
                                          "DTSTART:20250305T110000Z",
                                          "SUMMARY:Revisión",
                                          "LOCATION:Sala 2",
                                          "DESCRIPTION:Traer\\ndatos",
                                          "STATUS:CONFIRMED",
                                          "ORGANIZER:mailto:jefa@example.com",
                                          "ATTENDEE;PARTSTAT=DECLINED;CN=Ana:MAILTO:Ana.Gil@Example.COM",
                                          "ATTENDEE;PARTSTAT=ACCEPTED:mailto:luis@example.com",
                                          "ATTENDEE:mailto:eva@example.com",
                                          "ATTENDEE;PARTSTAT=X-UNHEARD-OF:mailto:x@example.com",
                                          "END:VEVENT",
                                          "BEGIN:VEVENT",
                                          "UID:untitled",
                                          "DTSTART:20250305T120000Z",
                                          "END:VEVENT"}));
    ASSERT_NE(document, nullptr);
    const auto occurrences = document->occurrences(utcDate(2025, 3, 5), utcDate(2025, 3, 6), madrid());
    ASSERT_EQ(occurrences.size(), 3u);
    EXPECT_EQ(occurrences[0].status, IcsEventStatus::cancelled);
    const IcsOccurrence& invited = occurrences[1];
    EXPECT_EQ(invited.status, IcsEventStatus::confirmed);
    EXPECT_EQ(invited.summary, "Revisión");
    EXPECT_EQ(invited.location, "Sala 2");
    EXPECT_EQ(invited.description, "Traer\ndatos");
    EXPECT_EQ(invited.eventIndex, 1u);
    const std::vector<IcsAttendee> attendees = {
        {"ana.gil@example.com", IcsParticipationStatus::declined},
        {"luis@example.com", IcsParticipationStatus::accepted},
        {"eva@example.com", IcsParticipationStatus::needsAction},
        {"x@example.com", IcsParticipationStatus::unknown},
    };
    EXPECT_EQ(invited.attendees, attendees);
    EXPECT_EQ(occurrences[2].summary, std::nullopt);
    EXPECT_EQ(occurrences[2].location, std::nullopt);
    EXPECT_EQ(occurrences[2].status, IcsEventStatus::none);
    EXPECT_TRUE(occurrences[2].attendees.empty());
}

TEST(IcsDocument, seriesOccurrencesCoverRdatesLongEventsAndRulesThatNeverMatch) {
    const auto document = parse(calendar(
        {// A three-day event every week: the one that began on Monday still counts on Wednesday.
         "BEGIN:VEVENT", "UID:long", "DTSTART:20250303T080000Z", "DTEND:20250306T080000Z",
         "RRULE:FREQ=WEEKLY", "END:VEVENT",
         // An extra date, and one that repeats a date of the rule: each occurrence once, in order.
         "BEGIN:VEVENT", "UID:rdate", "DTSTART:20250305T090000Z", "RRULE:FREQ=DAILY;COUNT=2",
         "RDATE:20250305T180000Z", "RDATE:20250306T090000Z", "END:VEVENT",
         // 30 February never comes. The start is out of step with the rule, which the format leaves
         // undefined; libical gives no occurrence at all (and the search must not run to the end of time).
         "BEGIN:VEVENT", "UID:never", "DTSTART:20250305T120000Z", "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30",
         "END:VEVENT"}));
    ASSERT_NE(document, nullptr);
    const auto occurrences = document->occurrences(utcDate(2025, 3, 5), utcDate(2025, 3, 6, 23), madrid());
    const std::vector<std::pair<Date, std::string>> expected = {
        {utcDate(2025, 3, 3, 8), "<none>"},
        {utcDate(2025, 3, 5, 9), "<none>"},
        {utcDate(2025, 3, 5, 18), "<none>"},
        {utcDate(2025, 3, 6, 9), "<none>"},
    };
    EXPECT_EQ(startsAndTitles(occurrences), expected);
    EXPECT_TRUE(document->occurrences(utcDate(2025, 6, 1), utcDate(2025, 6, 8), madrid()).size() == 1u)
        << "only the weekly event lies in June";
}

TEST(IcsDocument, aSeriesEndsAtItsUntilInEveryKindOfTime) {
    const auto document = parse(calendar(
        {"BEGIN:VEVENT", "UID:utc", "DTSTART:20250301T220000Z", "DURATION:PT4H",
         "RRULE:FREQ=DAILY;UNTIL=20250304T220000Z", "END:VEVENT", "BEGIN:VEVENT", "UID:floating",
         "DTSTART:20250301T233000", "RRULE:FREQ=DAILY;UNTIL=20250304T233000", "END:VEVENT", "BEGIN:VEVENT",
         "UID:dates", "DTSTART;VALUE=DATE:20250301", "RRULE:FREQ=DAILY;UNTIL=20250304", "END:VEVENT"}));
    ASSERT_NE(document, nullptr);
    auto uidsBetween = [&](Date from, Date to) {
        std::vector<std::string> uids;
        for (const auto& o : document->occurrences(from, to, madrid())) {
            uids.push_back(o.uid);
        }
        return uids;
    };
    // The last occurrences: 4 March 22:00 UTC lasting to 02:00; 23:30 in Madrid (22:30 UTC); 4 March in
    // Madrid (to 23:00 UTC).
    EXPECT_EQ(uidsBetween(utcDate(2025, 3, 5, 1, 59), utcDate(2025, 3, 6)), std::vector<std::string>{"utc"});
    EXPECT_EQ(uidsBetween(utcDate(2025, 3, 4, 22, 30), utcDate(2025, 3, 4, 22, 30)),
              (std::vector<std::string>{"utc", "floating", "dates"}));
    EXPECT_TRUE(uidsBetween(utcDate(2025, 3, 5, 2, 0, 1), utcDate(2025, 4, 1)).empty());
}

// Files joined one after another (each with its byte order mark, as some programs write them), and events a
// broken file leaves between its calendars: every event is read, in file order.
TEST(IcsDocument, severalCalendarsInOneFileAreAllRead) {
    const std::string one = calendar({"BEGIN:VEVENT", "UID:one", "DTSTART:20250305T100000Z", "END:VEVENT"});
    const std::string two = calendar({"BEGIN:VEVENT", "UID:two", "DTSTART:20250305T110000Z", "END:VEVENT"});
    const std::string stray = "BEGIN:VEVENT\r\nUID:stray\r\nDTSTART:20250305T103000Z\r\nEND:VEVENT\r\n";
    const std::string mark = "\xEF\xBB\xBF";
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {one + two, {"one", "two"}},
        {mark + one + mark + two + mark + one, {"one", "two", "one"}},
        {one + "\r\n" + two, {"one", "two"}},
        {one + stray + two, {"one", "stray", "two"}},
    };
    for (const auto& [text, uids] : cases) {
        SCOPED_TRACE(text);
        const auto document = parse(text);
        ASSERT_NE(document, nullptr);
        std::vector<std::string> found;
        std::vector<std::size_t> indices;
        for (const IcsOccurrence& o :
             document->occurrences(utcDate(2025, 3, 5), utcDate(2025, 3, 6), madrid())) {
            indices.push_back(o.eventIndex);
            found.push_back(o.uid);
        }
        EXPECT_EQ(found, uids);
        EXPECT_EQ(std::adjacent_find(indices.begin(), indices.end(), std::greater_equal<>()), indices.end())
            << "one index per event, in file order";
    }
}

TEST(IcsDocument, textThatIsNotACalendarIsRefusedAndBrokenEventsAreLeftOut) {
    for (const std::string& text : {std::string(), std::string("hola"), std::string("\x00\xff\xfe", 3),
                                    std::string("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:cut\r\n"),
                                    std::string("BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n")}) {
        std::string error;
        EXPECT_EQ(IcsDocument::parse(text, error), nullptr) << text;
        EXPECT_FALSE(error.empty());
    }
    // No start, a start that is not a date, and a good event after them.
    const auto document =
        parse(calendar({"BEGIN:VEVENT", "UID:no-start", "SUMMARY:x", "END:VEVENT", "BEGIN:VEVENT",
                        "UID:bad-start", "DTSTART:mañana", "END:VEVENT", "BEGIN:VEVENT", "UID:good",
                        "DTSTART:20250305T100000Z", "END:VEVENT"}));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->eventCount(), 1u);
    // Both are named, by title, for the log.
    EXPECT_EQ(document->eventsWithoutStart(), (std::vector<std::optional<std::string>>{"x", std::nullopt}));
    const auto occurrences = document->occurrences(utcDate(1, 1, 1), utcDate(9999, 1, 1), madrid());
    ASSERT_EQ(occurrences.size(), 1u);
    EXPECT_EQ(occurrences[0].uid, "good");
    EXPECT_EQ(occurrences[0].eventIndex, 2u);
}

TEST(IcsAttendee, addressesCompareWithoutSchemeCaseOrSpaces) {
    EXPECT_EQ(IcsAttendee::normalizedAddress("  MailTo:Ana@Example.COM\r\n"), "ana@example.com");
    EXPECT_EQ(IcsAttendee::normalizedAddress("ana@example.com"), "ana@example.com");
    EXPECT_EQ(IcsAttendee::normalizedAddress(""), "");
}

namespace {

std::string hostileFile(const std::string& name) {
    std::ifstream file(std::string(BRISVEL_HOSTILE_CALENDARS_DIR) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string series(const std::string& rule, const std::string& start = "DTSTART:20250301T090000Z") {
    std::string ruleLine = "RRULE:";
    ruleLine.append(rule);
    return calendar(
        {"BEGIN:VEVENT", "UID:s@tests", start, "DURATION:PT30M", "SUMMARY:Serie", ruleLine, "END:VEVENT"});
}

} // namespace

// The files that froze the app: each rule is refused before libical searches it, so reading them costs
// nothing and gives no occurrence.
TEST(IcsDocument, rulesThatNeverMatchOrRepeatFasterThanHourlyAreRefused) {
    const std::vector<std::pair<const char*, std::size_t>> files = {{"seventh-friday.ics", 50U},
                                                                    {"thirtieth-february.ics", 50U},
                                                                    {"secondly.ics", 200U},
                                                                    {"minutely.ics", 200U}};
    for (const auto& [name, events] : files) {
        SCOPED_TRACE(name);
        const std::string text = hostileFile(name);
        ASSERT_FALSE(text.empty());
        const auto document = parse(text);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->refusals().size(), events);
        EXPECT_EQ(document->eventCount(), 0U);
        EXPECT_TRUE(
            document->occurrences(utcDate(2025, 3, 1), utcDate(2025, 3, 9), Calendar("UTC", "en")).empty());
    }
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"FREQ=MONTHLY;BYDAY=6MO", "DTSTART:20250301T090000Z"},
        {"FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=31", "DTSTART:20250301T090000Z"},
        {"FREQ=MONTHLY;BYMONTH=2,4", "DTSTART:20250131T090000Z"}, // the 31st of February or April
        {"FREQ=YEARLY", "DTSTART:20250230T090000Z"},              // starts on a day that does not exist
        {"FREQ=HOURLY;BYSECOND=0,30", "DTSTART:20250301T090000Z"},
    };
    for (const auto& [rule, start] : refused) {
        SCOPED_TRACE(rule);
        const auto document = parse(series(rule, start));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->refusals().size(), 1U);
        EXPECT_TRUE(
            document->occurrences(utcDate(2025, 1, 1), utcDate(2026, 1, 1), Calendar("UTC", "en")).empty());
    }
    // Their possible neighbours are expanded as before.
    const std::vector<std::pair<std::string, std::size_t>> kept = {
        // Each with its first occurrence, 1 March.
        {"FREQ=MONTHLY;BYDAY=5SA", 4U},              // 29 March, 31 May, 30 August
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", 1U}, // 2025 is no leap year; the rule can still match
        {"FREQ=MONTHLY;BYMONTHDAY=31", 5U},          // March, May, July, August (October's is too late)
        {"FREQ=HOURLY;COUNT=3", 3U},
    };
    for (const auto& [rule, count] : kept) {
        SCOPED_TRACE(rule);
        const auto document = parse(series(rule));
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(document->refusals().empty());
        EXPECT_EQ(
            document->occurrences(utcDate(2025, 3, 1), utcDate(2025, 10, 31), Calendar("UTC", "en")).size(),
            count);
    }
}

TEST(IcsDocument, aLineLongerThanOneMebibyteMakesTheTextUnreadable) {
    std::string longLine = "DESCRIPTION:";
    longLine.append(IcsDocument::kMaxLineLength, 'x');
    std::string error;
    EXPECT_EQ(IcsDocument::parse(calendar({"BEGIN:VEVENT", "UID:l@tests", "DTSTART:20250301T090000Z",
                                           longLine, "END:VEVENT"}),
                                 error),
              nullptr);
    EXPECT_EQ(error, "una línea de más de 1 MiB");
    // One byte less is read.
    const std::string shorter = longLine.substr(0, IcsDocument::kMaxLineLength - 1);
    EXPECT_NE(IcsDocument::parse(calendar({"BEGIN:VEVENT", "UID:l@tests", "DTSTART:20250301T090000Z", shorter,
                                           "END:VEVENT"}),
                                 error),
              nullptr);
}

// Texts that cost libical far more than their size (nested without end: a crash at every start; long
// parameters copied for each value of a list: gigabytes) are refused with the reason, before libical reads
// them, however their lines are marked or folded; a calendar nested as deeply as is allowed is read.
TEST(IcsDocument, textsThatWouldCostFarMoreThanTheirSizeAreRefusedBeforeLibicalReadsThem) {
    // Each BEGIN after a byte order mark, which libical would not see and the reader takes away.
    std::string marked = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 300000; ++i) {
        marked += "\xEF\xBB\xBF"
                  "BEGIN:VEVENT\r\n";
    }
    const std::vector<std::pair<std::string, std::string>> refused = {
        {brisvel::test::nestedEventsCalendar(300000), "componentes anidados a más de 16 niveles"},
        {marked, "componentes anidados a más de 16 niveles"},
        {brisvel::test::calendarWithLine(brisvel::test::longParameterLine()),
         "una propiedad con parámetros de más de 16 KiB"},
    };
    for (const auto& [text, reason] : refused) {
        SCOPED_TRACE(reason);
        std::string error;
        EXPECT_EQ(IcsDocument::parse(text, error), nullptr);
        EXPECT_EQ(error, reason);
    }
    const auto deepest = parse(brisvel::test::nestedEventsCalendar(IcsTextLimits::kMaxDepth - 1));
    ASSERT_NE(deepest, nullptr);
}

// Sixty occurrences an hour (allowed: no rule says every minute) over a month is more than a series
// may cost: the expansion stops and says so.
TEST(IcsDocument, aSeriesThatRunsOutOfItsBudgetIsCutShortAndReported) {
    std::string minutes = "0";
    for (int m = 1; m < 60; ++m) {
        minutes.append(1, ',').append(std::to_string(m));
    }
    const auto document = parse(series("FREQ=HOURLY;BYMINUTE=" + minutes));
    ASSERT_NE(document, nullptr);
    std::size_t cutShort = 0;
    const auto occurrences =
        document->occurrences(utcDate(2025, 3, 1), utcDate(2025, 4, 1), Calendar("UTC", "en"), &cutShort);
    EXPECT_EQ(cutShort, 1U);
    EXPECT_LT(occurrences.size(), 31U * 24U * 60U);

    // Within five days it fits, and every occurrence of the range is given: the cap counts only
    // occurrences that may touch the range, not those of the days searched before it.
    const auto week =
        document->occurrences(utcDate(2025, 3, 10), utcDate(2025, 3, 15), Calendar("UTC", "en"), &cutShort);
    EXPECT_EQ(cutShort, 0U);
    // Five days of minutes, the one at the end, and the half hour before that lasts into the range.
    ASSERT_EQ(week.size(), 5U * 24U * 60U + 1U + 30U);
    EXPECT_EQ(week.front().start, utcDate(2025, 3, 9, 23, 30));
    EXPECT_EQ(week.back().start, utcDate(2025, 3, 15));
}

// The budget counts steps of the rules, not time: the same file gives the same occurrences on a slow or busy
// machine. A series needing nearly its whole budget is given whole; the series of a file share the file's
// budget, and those that find it spent are cut short, the same ones at every read.
TEST(IcsDocument, theBudgetCountsWorkSoTheSameFileAlwaysGivesTheSameOccurrences) {
    std::string minutes = "0";
    for (int m = 1; m < 60; ++m) {
        minutes.append(1, ',').append(std::to_string(m));
    }
    // Every minute for five days, searched two days wider on either side: about 13,000 steps, which take more
    // than ten milliseconds here.
    const auto busy = parse(series("FREQ=HOURLY;BYMINUTE=" + minutes));
    ASSERT_NE(busy, nullptr);
    for (int run = 0; run < 3; ++run) {
        std::size_t cutShort = 1;
        const auto found =
            busy->occurrences(utcDate(2025, 3, 10), utcDate(2025, 3, 15), Calendar("UTC", "en"), &cutShort);
        EXPECT_EQ(cutShort, 0U);
        EXPECT_EQ(found.size(), 5U * 24U * 60U + 1U + 30U);
    }

    // Three hourly series, which need about 120 steps each for a day (searched two days wider on either
    // side), under a file budget of 300 steps: the first two are whole, the third cut short.
    std::vector<std::string> lines;
    for (const char* uid : {"uno", "dos", "tres"}) {
        lines.insert(lines.end(), {"BEGIN:VEVENT", "UID:" + std::string(uid), "DTSTART:20250301T000000Z",
                                   "RRULE:FREQ=HOURLY", "END:VEVENT"});
    }
    const auto shared = parse(calendar(lines));
    ASSERT_NE(shared, nullptr);
    shared->setBudget({IcsDocument::Budget{}.maxStepsPerSeries, 300});
    std::vector<IcsOccurrence> first;
    for (int run = 0; run < 3; ++run) {
        std::size_t cutShort = 0;
        const auto found = shared->occurrences(utcDate(2025, 3, 10), utcDate(2025, 3, 10, 23),
                                               Calendar("UTC", "en"), &cutShort);
        EXPECT_EQ(cutShort, 1U);
        std::size_t whole = 0;
        for (const IcsOccurrence& o : found) {
            whole += o.uid != "tres" ? 1U : 0U;
        }
        EXPECT_EQ(whole, 2U * 24U);
        EXPECT_LT(found.size(), 3U * 24U);
        if (run == 0) {
            first = found;
        }
        EXPECT_EQ(found, first);
    }
}
