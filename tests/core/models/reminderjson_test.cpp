/*
 * Checks how reminders turn into JSON and back, singly through toJson and fromJson and as arrays
 * through encodeReminderArray and decodeReminderArray. Decoding a single reminder throws a
 * DecodeError at a bad value, and failurePath turns the path it carries into a string to compare.
 * Decoding an array goes on past a bad element: it records the failure with its index and keeps
 * the good reminders, while text that is not an array at all sets documentError. Both ways take
 * the decoding time as an argument, so the fallback for a missing createdAt is predictable.
 */
#include "core/models/reminder.h"
#include "core/models/reminderarray.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel::core;

namespace reminderjson_test {

namespace {

// Differs from the createdAt values set in these tests, so a reminder read back with this time got
// it from the fallback.
const Date kDecodingTime{762000000.0};
constexpr const char* kId = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
constexpr const char* kAlarmId = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";

Reminder decode(const std::string& text) {
    const auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    // The expectation above does not stop the function, so a failed parse must not be
    // dereferenced; a null value goes to the decoder instead.
    return Reminder::fromJson(value ? *value : json::Json(), kDecodingTime);
}

// The path of the value that failed to decode, or "ok".
std::string failurePath(const std::string& text) {
    // An empty path means that the root value failed, which is why success needs a word of its
    // own. Exceptions of other types are not caught and fail the calling test.
    try {
        (void)decode(text);
        return "ok";
    } catch (const json::DecodeError& error) {
        return error.path();
    }
}

// The checklist ids are random, so two calls give unequal reminders. A round trip has to compare
// against the same object it encoded. The fractions used in the dates (.5, .25, .125) are exact in
// binary, so plain equality is a fair check of the number format.
Reminder fullReminder() {
    Reminder reminder;
    reminder.id = *Uuid::parse(kId);
    reminder.title = "Llamar a Begoña / revisar «presupuesto»\n";
    reminder.dueDate = Date{762253200.0};
    reminder.repeatRule = RepeatRule(RepeatRule::Frequency::weekly, 2, 8, 30, {6, 2}, 1, false, 0, 1, 1);
    reminder.retryFrom = Date{762253260.5};
    reminder.completedAt = Date{762260000.0};
    reminder.lastCompletedAt = Date{762170000.25};
    reminder.createdAt = Date{761000000.125};
    reminder.scheduledAlarms = {{*Uuid::parse(kAlarmId), Date{762253200.0}, "Llamar|snooze|4"}};
    reminder.checklist =
        std::vector<ChecklistItem>{{Uuid::random(), "Pan", true}, {Uuid::random(), "", false}};
    reminder.note = "Nota con acentos: áéíóú";
    return reminder;
}

} // namespace

TEST(ReminderJson, roundTripsEveryField) {
    const Reminder reminder = fullReminder();
    EXPECT_EQ(decode(json::write(reminder.toJson())), reminder);
    // The other end of the range: optional fields unset and a date that is both negative and
    // fractional. createdAt keeps its default and comes back only if it is written, since a
    // missing key would read as kDecodingTime.
    Reminder minimal;
    minimal.id = Uuid::random();
    minimal.dueDate = Date{-1.5};
    EXPECT_EQ(decode(json::write(minimal.toJson())), minimal);
}

TEST(ReminderJson, writesOptionalKeysOnlyWhenPresentAndScheduledAlarmsAlways) {
    Reminder reminder;
    reminder.id = *Uuid::parse(kId);
    reminder.title = "Caf\u00e9/t\u00e9";
    reminder.dueDate = Date{762253200.0};
    reminder.createdAt = Date{762166800.5};
    // Pins the exact text: keys in field order, a slash escaped as \/, é left as plain UTF-8, and
    // a whole number of seconds written without a decimal part. scheduledAlarms appears even when
    // empty.
    EXPECT_EQ(
        json::write(reminder.toJson()),
        std::string(R"({"id":")") + kId +
            R"(","title":"Café\/té","dueDate":762253200,"createdAt":762166800.5,"scheduledAlarms":[]})");
    // An empty checklist is still a checklist and is written as [], whereas an unset one leaves
    // the key out. An empty note is left out, because it has no separate unset state here.
    reminder.checklist = std::vector<ChecklistItem>{};
    const auto withChecklist = reminder.toJson();
    EXPECT_EQ(withChecklist.at("checklist"), json::OrderedJson::array());
    EXPECT_FALSE(withChecklist.contains("note"));
    reminder.note = "x";
    EXPECT_EQ(reminder.toJson().at("note"), "x");
}

TEST(ReminderJson, readsLegacyKeysAndDefaults) {
    const std::string id = std::string(R"("id":")") + kId + "\"";
    const std::string alarm = std::string(R"({"id":")") + kAlarmId + R"(","fireDate":5,"signature":"s"})";

    // The older key wins over the current one: 100 is taken and 50 is ignored.
    const Reminder snoozed = decode("{" + id + R"(,"snoozedUntil":100,"dueDate":50})");
    EXPECT_EQ(snoozed.dueDate, Date{100});
    // With "snoozedUntil" present, "dueDate" is not read at all.
    EXPECT_EQ(decode("{" + id + R"(,"snoozedUntil":100,"dueDate":"ayer"})").dueDate, Date{100});

    // The single alarm object under the old key becomes a list of one. Where the plural key is
    // present it decides alone, so its empty list hides the old alarm.
    const Reminder legacyAlarm = decode("{" + id + R"(,"dueDate":1,"scheduledAlarm":)" + alarm + "}");
    ASSERT_EQ(legacyAlarm.scheduledAlarms.size(), 1u);
    EXPECT_EQ(legacyAlarm.scheduledAlarms[0].signature, "s");
    EXPECT_TRUE(decode("{" + id + R"(,"dueDate":1,"scheduledAlarms":[],"scheduledAlarm":)" + alarm + "}")
                    .scheduledAlarms.empty());

    // For title, note and checklist an explicit null counts as a missing key, and the unknown key
    // "x" is ignored.
    const Reminder bare =
        decode("{" + id + R"(,"dueDate":1,"title":null,"note":null,"checklist":null,"x":[]})");
    EXPECT_EQ(bare.title, "");
    EXPECT_EQ(bare.note, "");
    EXPECT_EQ(bare.createdAt, kDecodingTime);
    EXPECT_FALSE(bare.checklist);
    EXPECT_FALSE(bare.repeatRule);
    EXPECT_TRUE(bare.scheduledAlarms.empty());
    // The id may come in lower case; it is written back in upper case.
    const Reminder lower = decode(R"({"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","dueDate":1})");
    EXPECT_EQ(lower.toJson().at("id"), kId);
}

TEST(ReminderJson, failuresNameTheValueThatFailed) {
    const std::string id = std::string(R"("id":")") + kId + "\"";
    // The path is the expected one, with "" standing for the root value.
    struct Case {
        std::string json;
        const char* path;
    };
    // Covers missing keys, null where a value is required, wrong types and unknown names. Nested
    // paths join keys with dots and count elements from zero: the first checklist item below is
    // complete and the second lacks isDone, which gives checklist[1].isDone.
    const Case cases[] = {
        {R"({"dueDate":1})", "id"},
        {R"({"id":"not-a-uuid","dueDate":1})", "id"},
        {"{" + id + "}", "dueDate"},
        {"{" + id + R"(,"dueDate":null})", "dueDate"},
        {"{" + id + R"(,"snoozedUntil":"x","dueDate":1})", "snoozedUntil"},
        {"{" + id + R"(,"dueDate":1,"title":5})", "title"},
        {"{" + id + R"(,"dueDate":1,"note":false})", "note"},
        {"{" + id + R"(,"dueDate":1,"createdAt":"hoy"})", "createdAt"},
        {"{" + id + R"(,"dueDate":1,"retryFrom":true})", "retryFrom"},
        {"{" + id + R"(,"dueDate":1,"repeatRule":{"frequency":"biweekly"}})", "repeatRule.frequency"},
        {"{" + id + R"(,"dueDate":1,"repeatRule":[]})", "repeatRule"},
        {"{" + id + R"(,"dueDate":1,"scheduledAlarms":{}})", "scheduledAlarms"},
        {"{" + id + R"(,"dueDate":1,"scheduledAlarms":[{"id":")" + kAlarmId + R"(","fireDate":1}]})",
         "scheduledAlarms[0].signature"},
        {"{" + id + R"(,"dueDate":1,"scheduledAlarm":{"fireDate":1,"signature":""}})", "scheduledAlarm.id"},
        {"{" + id + R"(,"dueDate":1,"checklist":[{"id":")" + kAlarmId + R"(","title":"a","isDone":true},)" +
             R"({"id":")" + kAlarmId + R"(","title":"b"}]})",
         "checklist[1].isDone"},
        {"{" + id + R"(,"dueDate":1,"checklist":[null]})", "checklist[0]"},
        {"[]", ""},
    };
    for (const auto& c : cases) {
        // A text that decodes by mistake yields "ok", which matches none of the paths, so it fails
        // here as well.
        EXPECT_EQ(failurePath(c.json), c.path) << c.json;
    }
}

TEST(ReminderArray, decodesEveryElementAndReportsEachFailureWithoutTexts) {
    // Good and bad elements alternate, so the two reminders kept come from positions 0 and 2, and
    // the failures must report positions 1 and 3 in the input, not their own order.
    const std::string good = json::write(fullReminder().toJson());
    const std::string badDate =
        R"({"id":")" + std::string(kId) + R"(","title":"Secreto de Ana","dueDate":"mañana"})";
    const std::string noId = R"({"title":"Otro secreto","dueDate":1})";
    const auto decoded =
        decodeReminderArray("[" + good + "," + badDate + "," + good + "," + noId + "]", kDecodingTime);
    EXPECT_FALSE(decoded.succeeded());
    EXPECT_EQ(decoded.reminders.size(), 2u);
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(decoded.failures.size(), 2u);
    EXPECT_EQ(decoded.failures[0].index, 1u);
    EXPECT_EQ(decoded.failures[0].error.path(), "[1].dueDate");
    EXPECT_EQ(decoded.failures[1].index, 3u);
    EXPECT_EQ(decoded.failures[1].error.path(), "[3].id");
    const std::string description = decoded.firstErrorDescription();
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // description begins with the path.
    EXPECT_EQ(description.rfind("[1].dueDate", 0), 0u) << description;
    for (const auto& failure : decoded.failures) {
        const std::string text = failure.error.what();
        // Leaving out the first letter covers both "Secreto" and "secreto". Messages must name the
        // place of the failure without quoting the user's text, not even the value that could not
        // be read.
        EXPECT_EQ(text.find("ecreto"), std::string::npos) << text;
        EXPECT_EQ(text.find("mañana"), std::string::npos) << text;
    }
}

TEST(ReminderArray, rejectsTextThatIsNotAJsonArray) {
    // Three of these are broken or empty JSON and three are valid JSON of another type, including
    // a string that merely contains brackets. All count as document errors, not as element
    // failures.
    for (const char* text : {"", "{", "{}", "\"[]\"", "[1", "null"}) {
        const auto decoded = decodeReminderArray(text, kDecodingTime);
        EXPECT_FALSE(decoded.succeeded()) << text;
        EXPECT_TRUE(decoded.documentError) << text;
        EXPECT_FALSE(decoded.firstErrorDescription().empty()) << text;
    }
    // An empty array is a success with nothing in it, so the error description is empty too.
    const auto empty = decodeReminderArray("[]", kDecodingTime);
    EXPECT_TRUE(empty.succeeded());
    EXPECT_TRUE(empty.reminders.empty());
    EXPECT_EQ(empty.firstErrorDescription(), "");
    // A null element is a failing element, not a broken document.
    const auto withNull = decodeReminderArray("[null]", kDecodingTime);
    EXPECT_FALSE(withNull.documentError);
    ASSERT_EQ(withNull.failures.size(), 1u);
    EXPECT_EQ(withNull.failures[0].error.path(), "[0]");
}

TEST(ReminderArray, writesTheFileFormWithSortedKeysAndReadsItBack) {
    Reminder reminder;
    reminder.id = *Uuid::parse(kId);
    reminder.title = "Caf\u00e9/t\u00e9";
    reminder.dueDate = Date{762253200.0};
    reminder.createdAt = Date{762166800.5};
    reminder.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
    reminder.note = "n";
    // Unlike toJson, this form sorts the keys by name, inside repeatRule as well, so the text does
    // not depend on field order. The slash and number formats stay the same.
    EXPECT_EQ(encodeReminderArray({reminder}),
              std::string(R"([{"createdAt":762166800.5,"dueDate":762253200,"id":")") + kId +
                  R"(","note":"n","repeatRule":{"dayOfMonth":1,"frequency":"daily","hour":9,"interval":1,)"
                  R"("lastDayOfMonth":false,"minute":0,"month":1,"ordinalWeekday":1,"weekdayOrdinal":0,)"
                  R"("weekdays":[]},"scheduledAlarms":[],"title":"Café\/té"}])");
    EXPECT_EQ(encodeReminderArray({}), "[]");

    // Equality of the vectors also checks that the order of the reminders is kept.
    const std::vector<Reminder> all{fullReminder(), reminder};
    const auto decoded = decodeReminderArray(encodeReminderArray(all), kDecodingTime);
    ASSERT_TRUE(decoded.succeeded()) << decoded.firstErrorDescription();
    EXPECT_EQ(decoded.reminders, all);
}

} // namespace reminderjson_test
