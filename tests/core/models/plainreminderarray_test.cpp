#include "core/models/plainreminderarray.h"
#include "core/models/reminderarray.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace brisvel::core;

namespace {

const Date kDecodingTime{762000000.0};
constexpr const char* kId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
constexpr const char* kOtherId = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";

std::string record(const std::string& members) {
    return std::string(R"({"id":")") + kId + R"(","dueDate":1)" + (members.empty() ? "" : "," + members) +
           "}";
}

// The decoding decodeReminderArray gives must be the thorough one's, whichever way it took.
void expectSameAsThoroughReading(const std::string& text) {
    const ReminderArrayDecoding decoded = decodeReminderArray(text, kDecodingTime);
    const ReminderArrayDecoding thorough = decodeReminderArrayFromTrees(text, kDecodingTime);
    EXPECT_EQ(decoded.reminders, thorough.reminders) << text;
    ASSERT_EQ(decoded.failures.size(), thorough.failures.size()) << text;
    for (std::size_t i = 0; i < decoded.failures.size(); ++i) {
        EXPECT_EQ(decoded.failures[i].index, thorough.failures[i].index) << text;
        EXPECT_STREQ(decoded.failures[i].error.what(), thorough.failures[i].error.what()) << text;
    }
    ASSERT_EQ(decoded.documentError.has_value(), thorough.documentError.has_value()) << text;
    if (decoded.documentError) {
        EXPECT_STREQ(decoded.documentError->what(), thorough.documentError->what()) << text;
    }
}

} // namespace

TEST(PlainReminderArray, decodesTrickyValidFilesInOneScanAsTheThoroughReadingDoes) {
    const std::string alarm =
        std::string(R"({"id":")") + kOtherId + R"(","fireDate":5.5,"signature":"s\/ñ"})";
    const std::string item = std::string(R"({"isDone":false,"title":"","id":")") + kOtherId + R"("})";
    const std::string cases[] = {
        "[]",
        " [ " + record("") + " ,\n\t" + record("") + " ] ",
        // Every member, in an unusual order, with room around the tokens.
        std::string(R"([{ "note" : "n" , "title":"t", "checklist":[)") + item + "," + item +
            R"(], "scheduledAlarms":[)" + alarm +
            R"(], "createdAt":-12.5, "lastCompletedAt":3, "completedAt":4,)" +
            R"( "retryFrom":2e3, "repeatRule":{"month":12,"weekdays":[7,1],"frequency":"yearly"}, "dueDate":9,)" +
            R"( "id":")" + kId + R"("}])",
        // Escapes, surrogate pairs and raw UTF-8 in every text.
        "[" +
            record(
                R"("title":"L\u00ednea \"1\"\n\t\\ \/ \ud83c\udf82 🎂 \u0000","note":"\b\f\r\u001F\u007f€")") +
            "]",
        // Integers written as fractions, negative zero, exponents; the rule's ranges clamp.
        "[" +
            record(R"("repeatRule":{"frequency":"weekly","interval":5.0,"hour":-0.0,"minute":1e1,)"
                   R"("weekdays":[2.0,4,4,9,-1,0],"dayOfMonth":99,"weekdayOrdinal":-7,"ordinalWeekday":8,)"
                   R"("month":-0,"lastDayOfMonth":true})") +
            "]",
        "[" +
            record(
                R"("repeatRule":{"frequency":"hourly","interval":-123456789012345678,"hour":123456789012345678})") +
            "]",
        // Large and small numbers as dates.
        std::string(R"([{"id":")") + kId + R"(","dueDate":1e300,"createdAt":-1.7976931348623157e308,)" +
            R"("retryFrom":5e-324,"completedAt":123456789012345678,"lastCompletedAt":-0.0}])",
        // Null for every optional member, at each level.
        "[" +
            record(R"("title":null,"note":null,"repeatRule":null,"retryFrom":null,"completedAt":null,)"
                   R"("lastCompletedAt":null,"createdAt":null,"scheduledAlarms":null,"checklist":null,)"
                   R"("snoozedUntil":null,"scheduledAlarm":null)") +
            "," +
            record(
                R"("repeatRule":{"frequency":"monthly","interval":null,"hour":null,"minute":null,"weekdays":null,)"
                R"("dayOfMonth":null,"lastDayOfMonth":null,"weekdayOrdinal":null,"ordinalWeekday":null,"month":null})") +
            "]",
        // Legacy keys: "snoozedUntil" is the due date; "scheduledAlarm" counts only without a list.
        std::string(R"([{"id":")") + kId + R"(","snoozedUntil":100,"dueDate":50},{"id":")" + kId +
            R"(","snoozedUntil":100},)" + record(R"("scheduledAlarm":)" + alarm) + "," +
            record(R"("scheduledAlarm":)" + alarm + R"(,"scheduledAlarms":[])") + "," +
            record(R"("scheduledAlarms":null,"scheduledAlarm":)" + alarm) + "]",
        // Keys nobody reads, holding anything, at each level.
        "[" +
            record(R"("x":{"y":[1,{"z":null}],"id":5},"repeatRule":{"frequency":"daily","w":[[]]},)"
                   R"("scheduledAlarms":[)" +
                   alarm.substr(0, alarm.size() - 1) + R"(,"extra":{"a":[true]}}],"checklist":[)" +
                   item.substr(0, item.size() - 1) + R"(,"q":[]}],"snoozed":"x","":0)") +
            "]",
        // Empty and nested lists; lower-case ids.
        "[" + record(R"("checklist":[],"scheduledAlarms":[])") + "," +
            R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","dueDate":0,"checklist":[)" + item + "," + item +
            "," + item + "]}]",
    };
    for (const auto& text : cases) {
        const auto plain = decodePlainReminderArray(text, kDecodingTime);
        const auto thorough = decodeReminderArrayFromTrees(text, kDecodingTime);
        ASSERT_TRUE(thorough.succeeded()) << text << "\n" << thorough.firstErrorDescription();
        ASSERT_TRUE(plain) << text;
        EXPECT_EQ(*plain, thorough.reminders) << text;
        expectSameAsThoroughReading(text);
    }

    // What some of them mean, beyond agreeing.
    const auto rule = decodePlainReminderArray(cases[4], kDecodingTime);
    ASSERT_TRUE(rule && rule->front().repeatRule);
    EXPECT_EQ(rule->front().repeatRule->interval, 5);
    EXPECT_EQ(rule->front().repeatRule->hour, 0);
    EXPECT_EQ(rule->front().repeatRule->minute, 10);
    EXPECT_EQ(rule->front().repeatRule->weekdays, (std::set<std::int64_t>{2, 4}));
    EXPECT_EQ(rule->front().repeatRule->dayOfMonth, 31);
    const auto texts = decodePlainReminderArray(cases[3], kDecodingTime);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->front().title, std::string("Línea \"1\"\n\t\\ / 🎂 🎂 ") + '\0');
    const auto nulls = decodePlainReminderArray(cases[7], kDecodingTime);
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->front().createdAt, kDecodingTime);
    const auto legacy = decodePlainReminderArray(cases[8], kDecodingTime);
    ASSERT_TRUE(legacy && legacy->size() == 5);
    EXPECT_EQ((*legacy)[0].dueDate, Date{100});
    EXPECT_EQ((*legacy)[2].scheduledAlarms.size(), 1u);
    EXPECT_TRUE((*legacy)[3].scheduledAlarms.empty());
    EXPECT_EQ((*legacy)[4].scheduledAlarms.size(), 1u);
}

TEST(PlainReminderArray, leavesAnythingNotPlainToTheThoroughReading) {
    const std::string alarm = std::string(R"({"id":")") + kOtherId + R"(","fireDate":1,"signature":""})";
    struct Case {
        std::string text;
        bool readable; // by the thorough reading
    };
    const Case cases[] = {
        // A repeated key: the thorough reading keeps the last value, even after one of the wrong type.
        {"[" + record(R"("title":5,"title":"b")") + "]", true},
        {std::string(R"([{"id":")") + kId + R"(","dueDate":"x","dueDate":2}])", true},
        {std::string(R"([{"id":")") + kId + R"(","snoozedUntil":5,"dueDate":1,"snoozedUntil":null}])", true},
        {"[" + record(R"("scheduledAlarms":[)" + alarm + R"(],"scheduledAlarms":[)" + alarm + "]") + "]",
         true},
        {"[" + record(R"("repeatRule":{"frequency":"weekly","weekdays":[1],"weekdays":[2]})") + "]", true},
        // A null or wrongly typed due date beside "snoozedUntil", which the thorough reading never reads.
        {std::string(R"([{"id":")") + kId + R"(","snoozedUntil":7,"dueDate":null}])", true},
        {std::string(R"([{"id":")") + kId + R"(","snoozedUntil":7,"dueDate":"x"}])", true},
        // A broken legacy alarm beside a list, which makes it unread.
        {"[" + record(R"("scheduledAlarms":[],"scheduledAlarm":{"id":1})") + "]", true},
        // Text the scanner leaves to the general parser.
        {"\xEF\xBB\xBF[" + record("") + "]", true},
        {std::string(R"([{"id":")") + kId + R"(","dueDate":1234567890123456789}])", true},
        // Failures, each named by the thorough reading.
        {"[" + record("") + ",null,5,[]," + record(R"("title":1)") + "]", false},
        {"[" + record(R"("repeatRule":{"frequency":"biweekly"})") + "]", false},
        {"[" + record(R"("repeatRule":{"interval":1})") + "]", false},
        {"[" + record(R"("repeatRule":{"frequency":"daily","hour":5.5})") + "]", false},
        {"[" + record(R"("repeatRule":{"frequency":"daily","weekdays":[1,"2"]})") + "]", false},
        {"[" + record(R"("repeatRule":{"frequency":"daily","interval":18446744073709551615})") + "]", false},
        {"[" + record(R"("checklist":[{"id":")" + std::string(kOtherId) + R"(","title":"a"}])") + "]", false},
        {"[" +
             record(R"("checklist":[{"id":")" + std::string(kOtherId) + R"(","title":"a","isDone":null}])") +
             "]",
         false},
        {"[" +
             record(R"("scheduledAlarms":[{"id":")" + std::string(kOtherId) +
                    R"(","fireDate":1,"signature":2}])") +
             "]",
         false},
        {R"([{"dueDate":1},{"id":"nope","dueDate":1},{"id":")" + std::string(kId) + R"("}])", false},
        {"[" + record(R"("createdAt":true)") + "]", false},
        // Not a reminders array at all.
        {"", false},
        {"{}", false},
        {"[" + record(""), false},
        {"[" + record("") + "] []", false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(decodePlainReminderArray(c.text, kDecodingTime)) << c.text;
        EXPECT_EQ(decodeReminderArrayFromTrees(c.text, kDecodingTime).succeeded(), c.readable) << c.text;
        expectSameAsThoroughReading(c.text);
    }
    const auto repeated = decodeReminderArray(cases[1].text, kDecodingTime);
    ASSERT_TRUE(repeated.succeeded());
    EXPECT_EQ(repeated.reminders.front().dueDate, Date{2});
    EXPECT_EQ(decodeReminderArray(cases[2].text, kDecodingTime).reminders.front().dueDate, Date{1});
    EXPECT_EQ(decodeReminderArray(cases[3].text, kDecodingTime).reminders.front().scheduledAlarms.size(), 1u);
    const auto failures = decodeReminderArray(cases[10].text, kDecodingTime);
    ASSERT_EQ(failures.failures.size(), 4u);
    EXPECT_EQ(failures.reminders.size(), 1u);
    EXPECT_EQ(failures.failures[3].error.path(), "[4].title");
}

TEST(PlainReminderArray, recordsAreWrittenWithTheTreeWritersBytes) {
    const double dates[] = {0.0,
                            -0.0,
                            0.1,
                            -1.5,
                            762166800.123456,
                            1e15,
                            1e16,
                            5e-324,
                            1.7976931348623157e308,
                            -9223372036854775808.0,
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    std::vector<Reminder> reminders;
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = i % 2 == 0 ? "a/b \"c\" \\ \n\x01\x1f\x7f é 🎂" : "";
        reminder.dueDate = Date{dates[i]};
        reminder.createdAt = Date{dates[(i + 1) % std::size(dates)]};
        if (i % 3 == 0) {
            reminder.repeatRule =
                RepeatRule(RepeatRule::allFrequencies[i % 5], static_cast<std::int64_t>(i) + 1, 23, 59,
                           {7, 1, 3}, 31, i % 2 == 0, -3, 7, 12);
        }
        if (i % 3 == 1) {
            reminder.retryFrom = Date{dates[(i + 2) % std::size(dates)]};
            reminder.completedAt = Date{dates[(i + 3) % std::size(dates)]};
            reminder.lastCompletedAt = Date{dates[(i + 4) % std::size(dates)]};
            reminder.checklist = std::vector<ChecklistItem>{};
        }
        if (i % 4 == 2) {
            reminder.checklist =
                std::vector<ChecklistItem>{{Uuid::random(), "x/y", true}, {Uuid::random(), "", false}};
            reminder.scheduledAlarms = {{Uuid::random(), Date{dates[i]}, "t|s/1"},
                                        {Uuid::random(), Date{0.5}, ""}};
            reminder.note = "n\u2028/";
        }
        reminders.push_back(reminder);
    }
    std::string expected = "[";
    for (const auto& reminder : reminders) {
        std::string one;
        appendReminderRecord(one, reminder);
        EXPECT_EQ(one, json::write(reminder.toJson(), {.sortKeys = true, .escapeSlashes = true}));
        expected += (expected.size() > 1 ? "," : "") + one;
    }
    EXPECT_EQ(encodeReminderArray(reminders), expected + "]");
}

namespace {

// A file in the reminders file's form of `count` records with lists (whose elements are objects too). With
// `trap`, that record also has a long list of alarms written by another program, with a first key in "c"
// as a record's has: a cut looking for where records meet finds them, in the middle of the file.
std::string fileOf(std::size_t count, std::optional<std::size_t> trap) {
    std::vector<Reminder> reminders;
    for (std::size_t i = 0; i < count; ++i) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = "Recordatorio " + std::to_string(i);
        reminder.dueDate = Date{1000.0 * static_cast<double>(i)};
        reminder.checklist =
            std::vector<ChecklistItem>{{Uuid::random(), "uno", true}, {Uuid::random(), "", false}};
        reminder.scheduledAlarms = {{Uuid::random(), Date{5.0}, "s"}, {Uuid::random(), Date{6.0}, "t"}};
        reminders.push_back(reminder);
    }
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "" : ",";
        if (trap != i) {
            appendReminderRecord(text, reminders[i]);
            continue;
        }
        text +=
            R"({"createdAt":1,"dueDate":2,"id":")" + reminders[i].id.toString() + R"(","scheduledAlarms":[)";
        for (std::size_t k = 0; k < 200; ++k) {
            text += std::string(k == 0 ? "" : ",") + R"({"comment":"otro programa","fireDate":5,"id":")" +
                    Uuid::random().toString() + R"(","signature":"s"})";
        }
        text += "]}";
    }
    return text + "]";
}

// The runs' reminders, one after another; absent as soon as one run does not decode.
std::optional<std::vector<Reminder>> decodeRuns(const std::vector<std::string_view>& runs) {
    std::vector<Reminder> all;
    for (const std::string_view run : runs) {
        auto reminders = decodePlainReminderElements(run, kDecodingTime);
        if (!reminders) {
            return std::nullopt;
        }
        all.insert(all.end(), reminders->begin(), reminders->end());
    }
    return all;
}

} // namespace

// Cut into runs and decoded run by run, a file gives exactly its reminders; a cut that fell inside a record
// makes a run fail rather than give other reminders.
TEST(PlainReminderArray, runsOfAFileDecodeToItsRemindersOrFail) {
    const std::string plain = fileOf(40, std::nullopt);
    const auto whole = decodePlainReminderArray(plain, kDecodingTime);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->size(), 40U);
    for (const std::size_t parts :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{8}}) {
        const auto runs = cutReminderArray(plain, parts);
        EXPECT_EQ(runs.size(), parts) << parts; // the file's own form is cut where asked
        EXPECT_EQ(decodeRuns(runs), whole) << parts;
    }

    // The middle of the file inside a list of a record: the run that ends in it fails.
    const std::string trapped = fileOf(5, 2);
    const auto trappedWhole = decodePlainReminderArray(trapped, kDecodingTime);
    ASSERT_TRUE(trappedWhole);
    for (const std::size_t parts : {std::size_t{2}, std::size_t{3}, std::size_t{4}}) {
        const auto runs = cutReminderArray(trapped, parts);
        ASSERT_GE(runs.size(), 2U) << parts;
        EXPECT_FALSE(decodeRuns(runs)) << parts;
    }

    // Texts that are not an array of the file's form, or have nowhere to cut, give one run or none.
    EXPECT_TRUE(cutReminderArray("", 4).empty());
    EXPECT_TRUE(cutReminderArray("{}", 4).empty());
    EXPECT_TRUE(cutReminderArray(" [ ", 4).empty());
    EXPECT_TRUE(cutReminderArray("x[]", 4).empty());
    EXPECT_EQ(cutReminderArray(" [ ] ", 4).size(), 1U);
    EXPECT_EQ(decodeRuns(cutReminderArray(" [ ] ", 4)), std::vector<Reminder>{});
    EXPECT_EQ(cutReminderArray("[" + record("") + ",\n" + record("") + "]", 4).size(), 1U);
    // A run is elements and commas alone.
    EXPECT_FALSE(decodePlainReminderElements(record("") + ",", kDecodingTime));
    EXPECT_FALSE(decodePlainReminderElements("[" + record("") + "]", kDecodingTime));
    EXPECT_EQ(decodePlainReminderElements(" " + record("") + " , " + record("") + " ", kDecodingTime)->size(),
              2U);
}

// Decoded straight into their places in one list, the runs of a file of the app's own form give exactly
// its reminders (a text holding the look of a record's start is no trouble: its quotes are escaped); a
// run whose records are not as many as their look tells (a record of another program) fails rather than
// give other reminders.
TEST(PlainReminderArray, runsDecodeInPlaceToTheirRemindersOrFail) {
    std::vector<Reminder> noted = *decodePlainReminderArray(fileOf(12, std::nullopt), kDecodingTime);
    noted[7].note = R"(copiado de otro sitio: [{"a":1},{"createdAt":2}])";
    std::string foreign = fileOf(12, std::nullopt);
    const std::size_t inMiddle = foreign.find(R"(},{"c)", foreign.size() / 2);
    foreign.insert(inMiddle + 2, R"({"id":")" + std::string(kId) + R"(","dueDate":1},)");
    struct Case {
        const char* name;
        std::string text;
        bool inPlace; // decodes in place (else the runs still decode one by one)
    };
    const Case cases[] = {
        {"the app's own form", fileOf(40, std::nullopt), true},
        {"a note that looks like a record's start", encodeReminderArray(noted), true},
        {"a record of another look", foreign, false},
    };
    for (const Case& c : cases) {
        const auto whole = decodePlainReminderArray(c.text, kDecodingTime);
        ASSERT_TRUE(whole) << c.name;
        EXPECT_EQ(*whole, decodeReminderArrayFromTrees(c.text, kDecodingTime).reminders) << c.name;
        for (const std::size_t parts : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
            const auto runs = cutReminderArray(c.text, parts);
            ASSERT_FALSE(runs.empty()) << c.name;
            EXPECT_EQ(decodeRuns(runs), whole) << c.name << parts;
            std::size_t count = 0;
            for (const std::string_view run : runs) {
                count += countRunRecords(run);
            }
            std::vector<Reminder> list(count);
            bool decoded = true;
            std::size_t offset = 0;
            for (const std::string_view run : runs) {
                const std::size_t runCount = countRunRecords(run);
                decoded = decodePlainReminderElements(run, kDecodingTime,
                                                      std::span<Reminder>(list).subspan(offset, runCount)) &&
                          decoded;
                offset += runCount;
            }
            if (parts == 1) {
                EXPECT_EQ(decoded, c.inPlace) << c.name;
            }
            if (c.inPlace || decoded) { // a guess that happens to hold must still give the file's reminders
                EXPECT_TRUE(decoded) << c.name << parts;
                EXPECT_EQ(list, *whole) << c.name << parts;
            }
        }
    }
    // The other record is not counted, so decoding in place fails in whichever run holds it.
    EXPECT_EQ(countRunRecords(encodeReminderArray(noted)), 12U);
    EXPECT_EQ(countRunRecords(foreign), 12U);

    // Places for exactly as many reminders as the run holds: fewer or more fail.
    const std::string two = record("") + "," + record(R"("title":"dos")");
    std::vector<Reminder> slots(3);
    EXPECT_TRUE(decodePlainReminderElements(two, kDecodingTime, std::span<Reminder>(slots).first(2)));
    EXPECT_EQ(slots[1].title, "dos");
    std::vector<Reminder> fewer(1);
    EXPECT_FALSE(decodePlainReminderElements(two, kDecodingTime, fewer));
    std::vector<Reminder> more(3);
    EXPECT_FALSE(decodePlainReminderElements(two, kDecodingTime, more));
    // An empty run holds no record.
    EXPECT_EQ(countRunRecords(" \n "), 0U);
    EXPECT_TRUE(decodePlainReminderElements(" ", kDecodingTime, std::span<Reminder>()));
    EXPECT_FALSE(decodePlainReminderElements(" ", kDecodingTime, more));
}
