/*
 * Feeds model replies to ReminderExtraction::parse and checks the reminder drafts that come out. A
 * reply passes through three stages: the JSON is cut out of surrounding prose and thinking, its
 * items are read under several alternative key names, and each due date and repeat value becomes a
 * Reminder. Values that cannot be understood fall back to a default and leave a Note on the draft,
 * while a reply without usable JSON throws ExtractionError. The clock and calendar are fixed, so
 * expected dates can be written as Madrid local times.
 */
#include "core/assistant/extractiondraft.h"
#include "core/assistant/reminderextraction.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Note = ReminderExtraction::Draft::Note;
using Frequency = RepeatRule::Frequency;

namespace {

// Passed explicitly to each parse, so results do not depend on the time zone of the machine
// running the tests.
const Calendar madrid("Europe/Madrid", "es_ES");
// Monday 14 December 2026, 20:06:30 in Madrid (UTC+1).
const Date now = utcDate(2026, 12, 14, 19, 6, 30);
// The next full hour after now: 21:00 local.
const Date nextHour = utcDate(2026, 12, 14, 20, 0);

// Builds an expected instant from Madrid wall-clock fields. The optional is dereferenced
// unchecked, so pass only dates and times that exist there.
Date local(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return *madrid.date(y, m, d, hh, mm, ss);
}

std::vector<ReminderExtraction::Draft> parse(const std::string& reply) {
    return ReminderExtraction::parse(reply, now, madrid);
}

// For replies that should give exactly one draft. On an empty result it records a failure and
// returns a default draft, because front() on an empty vector is undefined behaviour.
ReminderExtraction::Draft one(const std::string& reply) {
    auto drafts = parse(reply);
    EXPECT_EQ(drafts.size(), 1u) << reply;
    return drafts.empty() ? ReminderExtraction::Draft{} : drafts.front();
}

// One item due next Thursday at 10:00 with the given repeat value.
ReminderExtraction::Draft withRepeat(const std::string& repeat) {
    // The repeat argument is spliced in as raw JSON, so a text value must bring its own quotes, as
    // in R"("semanal")".
    return one(R"({"reminders":[{"title":"T","due":"2026-12-17T10:00","repeat":)" + repeat + "}]}");
}

} // namespace

TEST(ExtractionParse, findsTheJsonAmongProseAndThinking) {
    struct Case {
        const char* reply;
        std::size_t drafts;
    };
    // Brackets inside closed think blocks do not count, or the quoted empty list in the second
    // reply would win over the real one. An empty list is a valid answer with no drafts. List
    // elements that are not objects or have no title are skipped, so the last row keeps one of its
    // six.
    const Case cases[] = {
        {"Claro, aquí "
         "están:\n```json\n{\"reminders\":[{\"title\":\"Pan\",\"due\":\"2026-12-15T09:00\"}]}\n```\nSaludos.",
         1},
        {"<think>quizá {\"reminders\":[]} o "
         "[no]</think>\n{\"reminders\":[{\"title\":\"A\"},{\"title\":\"B\"}]}",
         2},
        {"<think>a</think><think>{\"title\":\"x\"}</think>[{\"title\":\"Solo\"}]", 1},
        {"{\"reminders\":[]}", 0},
        {"[]", 0},
        {"[{\"title\":\"Pan\"}]", 1},
        {"{\"recordatorios\":[{\"titulo\":\"Pan\"}]}", 1},
        {"{\"items\":[{\"name\":\"Pan\"},{\"text\":\"Leche\"},{\"reminder\":\"Huevos\"}]}", 3},
        {"{\"title\":\"Pan\",\"due\":\"2026-12-15\"}", 1},
        {"{\"title\":\"   \"}", 0},                                        // a bare item with a blank title
        {"{\"reminders\":null,\"recordatorios\":[{\"title\":\"B\"}]}", 1}, // the next key is tried
        {"{\"reminders\":[{\"title\":\"A\"},5,\"x\",null,[],{\"due\":\"2026-12-20\"}]}", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.reply).size(), c.drafts) << c.reply;
    }

    // These throw instead of giving an empty result, so the caller can tell "nothing to remember"
    // from an unusable reply. An unclosed think block hides the JSON after it, and an object with
    // no known key, or with null under its list key, is not taken as an empty list.
    const char* invalid[] = {
        "",
        "No hay recordatorios.",
        "<think>{\"reminders\":[{\"title\":\"A\"}]}",
        "<think>x</think>",
        "} y luego {",
        "{}",
        "{\"reminders\":null}",
        "{\"reminders\":[}",
        "{\"reminders\":{\"title\":5}",
        "\"[solo texto]\"x",
    };
    for (const char* reply : invalid) {
        EXPECT_THROW(parse(reply), ReminderExtraction::ExtractionError) << reply;
    }
    try {
        parse("nada");
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(),
                     "El modelo no devolvió recordatorios en el formato esperado. Intenta de nuevo o "
                     "elige otro modelo.");
    }
}

TEST(ExtractionParse, arrayWithMixedElements) {
    const auto drafts =
        parse(R"([{"title":"Pagar luz","due":"2027-01-05T18:45:30"},"suelto",{"due":"2027-01-06"}])");
    // The loose text and the item without a title are dropped without a note on the remaining
    // draft.
    ASSERT_EQ(drafts.size(), 1u);
    const Reminder& reminder = drafts[0].reminder;
    EXPECT_EQ(reminder.title, "Pagar luz");
    // Seconds are cut off, so 18:45:30 becomes 18:45:00.
    EXPECT_EQ(reminder.dueDate, local(2027, 1, 5, 18, 45, 0));
    EXPECT_TRUE(drafts[0].notes.empty());
    EXPECT_FALSE(reminder.repeatRule);
    EXPECT_EQ(reminder.createdAt, now);
    EXPECT_FALSE(reminder.completedAt || reminder.retryFrom || reminder.lastCompletedAt ||
                 reminder.checklist);
    EXPECT_TRUE(reminder.scheduledAlarms.empty());
    EXPECT_EQ(reminder.note, "");
}

TEST(ExtractionParse, dueTexts) {
    struct Case {
        std::string due; // the JSON value of "due", or "" for no due key
        Date expected;
        std::vector<Note> notes;
    };
    // A date without a time means 09:00, and 05/01/2027 is read day first, as 5 January. A text
    // with an offset is converted to Madrid time: 18:45:30.5Z is 19:45:30.5 there, then cut to
    // 19:45. Text that is not a date, and the bare number 20270105, give the next full hour plus a
    // note quoting the trimmed text. Blank, null and absent values share the missing-date note.
    const Case cases[] = {
        {R"("2027-01-05")", local(2027, 1, 5, 9, 0), {}},
        {R"("05/01/2027")", local(2027, 1, 5, 9, 0), {}},
        {R"("2027-01-05T18:45")", local(2027, 1, 5, 18, 45), {}},
        {R"(" 2027-01-05 07:30 ")", local(2027, 1, 5, 7, 30), {}},
        {R"("2027-01-05T18:45:59+01:00")", local(2027, 1, 5, 18, 45), {}},
        // Fractions of a second: the start of the minute, exactly (never a hair before it, which would
        // file the reminder under the day before).
        {R"("2026-12-15T00:00:59.005+01:00")", local(2026, 12, 15, 0, 0), {}},
        {R"("2026-12-15T00:00:00.0000001+01:00")", local(2026, 12, 15, 0, 0), {}},
        {R"("2026-12-14T23:59:59.9999999+01:00")", local(2026, 12, 14, 23, 59), {}},
        {R"("2027-01-05T18:45:30.5Z")", local(2027, 1, 5, 19, 45), {}},
        {R"("2000-12-31T23:59:59.75Z")", local(2001, 1, 1, 0, 59), {}},
        {R"("1969-12-31T23:59:59.25-01:00")", local(1970, 1, 1, 1, 59), {}},
        {R"("2020-03-01T08:00")", local(2020, 3, 1, 8, 0), {}}, // in the past: kept, no note
        {R"("mañana")", nextHour, {Note::unrecognizedDate("mañana")}},
        {R"("  pasado mañana ")", nextHour, {Note::unrecognizedDate("pasado mañana")}},
        {"20270105", nextHour, {Note::unrecognizedDate("20270105")}},
        {R"("   ")", nextHour, {Note::missingDate()}},
        {"null", nextHour, {Note::missingDate()}},
        {"", nextHour, {Note::missingDate()}},
    };
    for (const Case& c : cases) {
        // An empty due leaves the key out altogether, which is a different input from the JSON
        // null in the row above it.
        const std::string item = c.due.empty() ? R"({"title":"T"})" : R"({"title":"T","due":)" + c.due + "}";
        const auto draft = one("[" + item + "]");
        EXPECT_EQ(draft.reminder.dueDate, c.expected) << c.due;
        EXPECT_EQ(draft.notes, c.notes) << c.due;
    }
    // Later due keys are read when the first is absent or not a text.
    EXPECT_EQ(one(R"([{"title":"T","due":{},"fecha":"2027-01-05"}])").reminder.dueDate,
              local(2027, 1, 5, 9, 0));
    // "when" is another accepted name for the due key.
    EXPECT_EQ(one(R"([{"title":"T","when":"2027-01-05T10:00"}])").reminder.dueDate, local(2027, 1, 5, 10, 0));
}

TEST(ExtractionParse, noteMessages) {
    EXPECT_EQ(Note::missingDate().message(), "No se indicó la fecha: revisa la fecha y hora.");
    EXPECT_EQ(Note::unrecognizedDate("mañana").message(),
              "No se entendió la fecha «mañana»: revisa la fecha y hora.");
    EXPECT_EQ(Note::unrecognizedRepeat("a veces").message(),
              "No se entendió la repetición «a veces»: revísala.");
    // Without a text to quote, the message drops the quotation marks and their content instead of
    // showing an empty pair.
    EXPECT_EQ(Note::unrecognizedRepeat(std::nullopt).message(), "No se entendió la repetición: revísala.");
}

TEST(ExtractionParse, repeatValuesWithoutARule) {
    // All of these mean "does not repeat", including true and the empty containers, so they give
    // neither a rule nor a note. The due date stays exactly as given.
    for (const char* repeat : {"null", "false", "true", "[]", "{}", R"({"frequency":"never"})",
                               R"({"frequency":"  "})", R"({"frequency":"Ninguna"})", R"("no")", R"("")"}) {
        const auto draft = withRepeat(repeat);
        EXPECT_FALSE(draft.reminder.repeatRule) << repeat;
        EXPECT_TRUE(draft.notes.empty()) << repeat;
        EXPECT_EQ(draft.reminder.dueDate, local(2026, 12, 17, 10, 0)) << repeat;
    }
    const auto minutes = withRepeat(R"({"frequency":"minutes"})");
    EXPECT_FALSE(minutes.reminder.repeatRule);
    // An object with an unknown frequency is noted without text, while an unknown phrase below is
    // quoted as it came, leading space included.
    EXPECT_EQ(minutes.notes, std::vector<Note>{Note::unrecognizedRepeat(std::nullopt)});
    const auto phrase = withRepeat(R"(" de vez en cuando")");
    EXPECT_FALSE(phrase.reminder.repeatRule);
    EXPECT_EQ(phrase.notes, std::vector<Note>{Note::unrecognizedRepeat(" de vez en cuando")});
    // Only the first repeat key present is looked at.
    EXPECT_FALSE(one(R"([{"title":"T","due":"2026-12-17T10:00","repeat":null,"repetir":"daily"}])")
                     .reminder.repeatRule);
}

TEST(ExtractionParse, repeatRules) {
    // The rule fields a row expects. Defaults let a row name just what matters to its frequency,
    // and the loop below skips fields that the frequency does not use.
    struct Expect {
        Frequency frequency;
        // Kept within 1 to 99: 500 becomes 99, -4 becomes 1, and 2.9 is cut to 2. A number too
        // large to convert is passed over and the next interval key is read, so 1e300 followed by
        // "every_n":4 gives 4. An explicit interval also beats the 2 implied by "fortnightly".
        std::int64_t interval;
        // Counted from Sunday as 1, so Thursday is 5. Numbers in the reply count from Monday
        // instead: [1,7] becomes {2, 1}. Entries that are ambiguous or unknown, such as "m" or
        // "x", are dropped, and if none is left the weekday of the due date is used, as with "8".
        std::set<std::int64_t> weekdays = {};
        // An impossible day such as 40 is replaced by the due date's day, 17. A last-day rule
        // stores 31 together with the flag.
        std::int64_t dayOfMonth = 1;
        bool lastDayOfMonth = false;
        // Zero means the rule goes by day of month. A week of 3 or -1 is accepted, with -1
        // counting from the end, while 5 is ignored and the rule falls back to day 17.
        std::int64_t weekdayOrdinal = 0;
        // Uses the same Sunday-first numbers as weekdays. With "week_of_month":"3" and no weekday
        // given, it comes from the due date: Thursday, 5.
        std::int64_t ordinalWeekday = 1;
        // A month outside the year, such as 13, is replaced by the due date's month, 12.
        std::int64_t month = 1;
    };
    struct Case {
        const char* repeat;
        Expect expected;
    };
    // The due date, Thursday 17 December 2026 at 10:00, is on every rule below.
    const Case cases[] = {
        {R"("semanal")", {Frequency::weekly, 1, {5}}},
        {R"("Diario")", {Frequency::daily, 1}},
        {R"("todos los días")", {Frequency::daily, 1}},
        {R"("cada_semana")", {Frequency::weekly, 1, {5}}},
        {R"("cada jueves")", {Frequency::weekly, 1, {5}}}, // through the repeat-phrase parser
        {R"({"frequency":"weekly","weekdays":["monday","thursday"]})", {Frequency::weekly, 1, {2, 5}}},
        {R"({"frequency":"weekly","weekdays":"lunes, jueves"})", {Frequency::weekly, 1, {2, 5}}},
        {R"({"frequency":"weekly","weekdays":[1,7]})", {Frequency::weekly, 1, {2, 1}}},
        {R"({"frequency":"weekly","weekdays":["Mié."]})", {Frequency::weekly, 1, {4}}},
        {R"({"frequency":"weekly","days":["th","ma","m",true,"x"]})", {Frequency::weekly, 1, {5, 3}}},
        {R"({"frequency":"weekly","weekdays":["8"]})", {Frequency::weekly, 1, {5}}},
        {R"({"frequency":"quincenal"})", {Frequency::weekly, 2, {5}}},
        {R"({"freq":"fortnightly","interval":3})", {Frequency::weekly, 3, {5}}},
        {R"({"frequency":"daily","interval":500})", {Frequency::daily, 99}},
        {R"({"frequency":"daily","interval":"2"})", {Frequency::daily, 2}},
        {R"({"frequency":"daily","interval":" +3 "})", {Frequency::daily, 3}},
        {R"({"frequency":"daily","interval":2.9})", {Frequency::daily, 2}},
        {R"({"frequency":"daily","interval":-4})", {Frequency::daily, 1}},
        {R"({"frequency":"daily","interval":1e300,"every_n":4})", {Frequency::daily, 4}},
        {R"({"frequency":"daily","interval":99999999999999999999,"cada":5})", {Frequency::daily, 5}},
        {R"({"frequency":"daily","interval":"99999999999999999999","cada":6})", {Frequency::daily, 6}},
        {R"({"frequency":"laborables"})", {Frequency::weekly, 1, {2, 3, 4, 5, 6}}},
        {R"({"frequency":"hours"})", {Frequency::hourly, 1}},
        {R"({"frecuencia":"Año"})", {Frequency::yearly, 1, {}, 17, false, 0, 1, 12}},
        {R"({"frequency":"monthly","week_of_month":-1,"weekdays":["sunday"]})",
         {Frequency::monthly, 1, {}, 1, false, -1, 1}},
        {R"({"frequency":"monthly","week_of_month":"3"})", {Frequency::monthly, 1, {}, 1, false, 3, 5}},
        {R"({"frequency":"monthly","week_of_month":5})", {Frequency::monthly, 1, {}, 17}},
        {R"({"frequency":"monthly","last_day_of_month":true})", {Frequency::monthly, 1, {}, 31, true}},
        {R"({"frequency":"monthly","last_day":"Sí"})", {Frequency::monthly, 1, {}, 31, true}},
        {R"({"frequency":"monthly","day_of_month":40})", {Frequency::monthly, 1, {}, 17}},
        {R"({"frequency":"yearly","month":13,"day_of_month":40})",
         {Frequency::yearly, 1, {}, 17, false, 0, 1, 12}},
        {R"({"frequency":"yearly","month":12,"dia":"17"})", {Frequency::yearly, 1, {}, 17, false, 0, 1, 12}},
    };
    for (const Case& c : cases) {
        const auto draft = withRepeat(c.repeat);
        // Must be an ASSERT, since the next line dereferences the optional rule.
        ASSERT_TRUE(draft.reminder.repeatRule) << c.repeat;
        const RepeatRule& rule = *draft.reminder.repeatRule;
        EXPECT_EQ(rule.frequency, c.expected.frequency) << c.repeat;
        EXPECT_EQ(rule.interval, c.expected.interval) << c.repeat;
        // The rule's time comes from the due date, 10:00, because none of these repeat values
        // names one.
        EXPECT_EQ(rule.hour, 10) << c.repeat;
        EXPECT_EQ(rule.minute, 0) << c.repeat;
        if (rule.frequency == Frequency::weekly) {
            EXPECT_EQ(rule.weekdays, c.expected.weekdays) << c.repeat;
        }
        if (rule.frequency == Frequency::monthly || rule.frequency == Frequency::yearly) {
            EXPECT_EQ(rule.dayOfMonth, c.expected.dayOfMonth) << c.repeat;
            EXPECT_EQ(rule.lastDayOfMonth, c.expected.lastDayOfMonth) << c.repeat;
            EXPECT_EQ(rule.weekdayOrdinal, c.expected.weekdayOrdinal) << c.repeat;
            EXPECT_EQ(rule.ordinalWeekday, c.expected.ordinalWeekday) << c.repeat;
        }
        if (rule.frequency == Frequency::yearly) {
            EXPECT_EQ(rule.month, c.expected.month) << c.repeat;
        }
        // Corrected or ignored parts of a repeat value leave no note as long as a rule can be
        // built.
        EXPECT_TRUE(draft.notes.empty()) << c.repeat;
    }
}

TEST(ExtractionParse, dueDatesFollowTheRuleAndRollForward) {
    // A weekly rule on Monday moves a Thursday due date to the next Monday.
    EXPECT_EQ(withRepeat(R"({"frequency":"weekly","weekdays":["monday"]})").reminder.dueDate,
              local(2026, 12, 21, 10, 0));
    // A daily reminder due in the past comes back on its first occurrence after now (tomorrow at 08:00).
    const auto past = one(R"([{"title":"T","due":"2026-12-01T08:00","repeat":"daily"}])");
    // 08:00 on the 14th is already past at 20:06, so the first occurrence after now is on the
    // 15th.
    EXPECT_EQ(past.reminder.dueDate, local(2026, 12, 15, 8, 0));
    EXPECT_FALSE(past.reminder.retryFrom);
    // Earlier today at 20:00 (before now) rolls to tomorrow.
    EXPECT_EQ(one(R"([{"title":"T","due":"2026-12-14T20:00","repeat":"daily"}])").reminder.dueDate,
              local(2026, 12, 15, 20, 0));
    // Centuries back: the same first occurrence after now, found without walking every week between.
    EXPECT_EQ(
        one(R"([{"title":"T","due":"1013-01-05T09:00","repeat":{"frequency":"weekly","weekdays":["monday"]}}])")
            .reminder.dueDate,
        local(2026, 12, 21, 9, 0));
    // A longer interval keeps its phase: every 2 days from 1 December at 08:00 gives the 15th.
    EXPECT_EQ(one(R"([{"title":"T","due":"2026-12-01T08:00","repeat":{"frequency":"daily","interval":2}}])")
                  .reminder.dueDate,
              local(2026, 12, 15, 8, 0));
    // A one-time reminder in the past keeps its date.
    EXPECT_EQ(one(R"([{"title":"T","due":"2026-12-01T08:00"}])").reminder.dueDate, local(2026, 12, 1, 8, 0));
    // A rule that cannot be read and a missing date give both notes, the date note first.
    const auto both = one(R"([{"title":"T","repeat":"a ratos"}])");
    // The missing date gets the default time and the unreadable phrase gives no rule, yet the
    // draft is kept with both problems listed.
    EXPECT_EQ(both.notes, (std::vector<Note>{Note::missingDate(), Note::unrecognizedRepeat("a ratos")}));
}

TEST(ExtractionParse, titlesAndNumbersAsText) {
    const auto drafts = parse(
        R"([{"title":"  Llamar\n"},{"title":42},{"title":1.5},{"title":null,"name":"Otro"},{"title":""}])");
    // Five items give four drafts because the one with the empty title is dropped. Numbers become
    // their text, and a null title lets the next key, "name", supply it.
    ASSERT_EQ(drafts.size(), 4u);
    EXPECT_EQ(drafts[0].reminder.title, "Llamar");
    EXPECT_EQ(drafts[1].reminder.title, "42");
    EXPECT_EQ(drafts[2].reminder.title, "1.5");
    EXPECT_EQ(drafts[3].reminder.title, "Otro");
}

TEST(ExtractionParse, sameReplyTwiceDiffersOnlyInIds) {
    const std::string reply =
        R"({"reminders":[{"title":"A","due":"2026-12-20T10:00","repeat":"weekly"},{"title":"B"}]})";
    auto first = parse(reply);
    auto second = parse(reply);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Ids are made anew on each parse, so parsing again does not yield the same reminders by
        // identity.
        EXPECT_NE(first[i].id(), second[i].id());
        // Copying the id removes the one expected difference, which lets the whole drafts be
        // compared with ==.
        second[i].reminder.id = first[i].reminder.id;
        EXPECT_EQ(first[i], second[i]);
    }
}

TEST(ExtractionParse, extractJson) {
    // The cut runs from the first opening bracket to the last closing one, of either kind.
    // Matching pairs are not checked here, so "{x]" comes back and is left for the JSON parser to
    // reject.
    EXPECT_EQ(ReminderExtraction::extractJSON("a {x] b"), "{x]");
    // The brace inside the closed think block is removed with it; otherwise the cut would start
    // there.
    EXPECT_EQ(ReminderExtraction::extractJSON("<think>{</think>[1]<think>"), "[1]");
    EXPECT_EQ(ReminderExtraction::extractJSON("</think>{}"), "{}");
    // A closing bracket that comes before the first opening one does not form a range, so there is
    // no result.
    EXPECT_FALSE(ReminderExtraction::extractJSON("] ["));
    EXPECT_FALSE(ReminderExtraction::extractJSON("{"));
}
