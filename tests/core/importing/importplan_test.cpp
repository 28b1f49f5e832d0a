#include "core/importing/csvimportresult.h"
#include "core/importing/duplicatekeys.h"
#include "core/importing/importplan.h"
#include "core/importing/remindercsvimporter.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <limits>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Freq = RepeatRule::Frequency;

namespace importplan_test {

namespace {

const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

Reminder reminder(std::string title, Date due, std::optional<RepeatRule> rule = std::nullopt) {
    Reminder r;
    r.id = Uuid::random();
    r.title = std::move(title);
    r.dueDate = due;
    r.repeatRule = std::move(rule);
    r.createdAt = utcDate(2025, 1, 1);
    return r;
}

RepeatRule daily(std::int64_t hour, std::int64_t minute, std::int64_t interval = 1) {
    return RepeatRule(Freq::daily, interval, hour, minute, {}, 1, false, 0, 1, 1);
}

std::vector<std::string> titles(const ImportPlan& plan) {
    std::vector<std::string> out;
    for (const auto& r : plan.reminders) {
        out.push_back(r.title);
    }
    return out;
}

} // namespace

TEST(DuplicateKeys, titleKeyFoldsCaseAndWhitespaceOnly) {
    EXPECT_EQ(DuplicateKeys::titleKey(" Pagar  LUZ"), "pagar luz");
    EXPECT_EQ(DuplicateKeys::titleKey("\tPagar\n\u00A0luz\u3000"), "pagar luz");
    EXPECT_EQ(DuplicateKeys::titleKey("ÁRBOL, ¡ya!"), "árbol, ¡ya!");
    EXPECT_NE(DuplicateKeys::titleKey("Pagar luz"), DuplicateKeys::titleKey("Pagar la luz"));
    EXPECT_EQ(DuplicateKeys::titleKey("   "), "");
}

TEST(DuplicateKeys, minuteKeyFloorsAndSaturates) {
    EXPECT_EQ(DuplicateKeys::minuteKey(Date::fromUnix(119.9)), 1);
    EXPECT_EQ(DuplicateKeys::minuteKey(Date::fromUnix(-0.5)), -1);
    EXPECT_EQ(DuplicateKeys::minuteKey(Date{std::numeric_limits<double>::infinity()}),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(DuplicateKeys::minuteKey(Date{-1e300}), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(DuplicateKeys::minuteKey(Date{std::numeric_limits<double>::quiet_NaN()}),
              std::numeric_limits<std::int64_t>::min());
}

TEST(DuplicateKeys, sameTitleAndSameMinuteOrSameRule) {
    DuplicateKeys keys;
    const Date day = utcDate(2025, 3, 14, 8, 30);
    EXPECT_TRUE(keys.insert(reminder("Pagar luz", day.adding(20))));
    EXPECT_FALSE(keys.insert(reminder(" pagar  LUZ", day.adding(59)))); // same minute
    EXPECT_TRUE(keys.insert(reminder("Pagar luz", day.adding(60))));    // next minute
    EXPECT_TRUE(keys.insert(reminder("Pagar la luz", day)));

    // Repeating reminders: an equal rule is enough, whatever the date; a different rule is not.
    EXPECT_TRUE(keys.insert(reminder("Regar", utcDate(2025, 3, 1, 9), daily(9, 0))));
    EXPECT_FALSE(keys.insert(reminder("regar", utcDate(2025, 5, 1, 9), daily(9, 0))));
    EXPECT_TRUE(keys.insert(reminder("Regar", utcDate(2025, 6, 1, 9), daily(9, 0, 2))));
    // A repeating reminder at a minute already seen is a duplicate, and its rule is recorded anyway.
    EXPECT_FALSE(keys.insert(reminder("Pagar luz", day, daily(7, 0))));
    EXPECT_FALSE(keys.insert(reminder("Pagar luz", utcDate(2026, 1, 1), daily(7, 0))));
    EXPECT_EQ(keys.dates.size(), 7u);
    EXPECT_EQ(keys.rules.size(), 3u);
}

TEST(ImportPlan, duplicatesAgainstTheStoreAndEarlierRows) {
    const Date now = utcDate(2025, 3, 1, 12);
    const Date due = utcDate(2025, 3, 14, 8, 30);
    const std::vector<Reminder> stored{reminder("Pagar luz", due.adding(10)),
                                       reminder("Regar", utcDate(2025, 2, 1, 9), daily(9, 0))};
    const std::vector<Reminder> imported{
        reminder("  PAGAR luz ", due.adding(40)),                // same minute as a stored one
        reminder("Leer", utcDate(2025, 3, 20)),                  // new
        reminder("Leer", utcDate(2025, 3, 20)),                  // same as the row before
        reminder("Regar", utcDate(2025, 4, 1, 9), daily(9, 0)),  // same title and rule as a stored one
        reminder("Regar", utcDate(2025, 4, 2, 9), daily(10, 0)), // another rule, another minute: new
        reminder("Regar", utcDate(2025, 4, 1, 9), daily(11, 0)), // the minute of a dropped row: recorded too
    };
    const auto plan = ImportPlan::build(imported, stored, true, true, now, madrid());
    EXPECT_EQ(titles(plan), (std::vector<std::string>{"Leer", "Regar"}));
    EXPECT_EQ(plan.reminders[1].repeatRule, daily(10, 0));
    EXPECT_EQ(plan.skippedDuplicates, 4);
    EXPECT_EQ(plan.repeatingCount(), 1);
    EXPECT_EQ(plan.completedCount(), 0);

    const auto all = ImportPlan::build(imported, stored, false, true, now, madrid());
    EXPECT_EQ(all.reminders.size(), imported.size());
    EXPECT_EQ(all.skippedDuplicates, 0);
    for (std::size_t i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(all.reminders[i], imported[i]);
    }
    EXPECT_TRUE(ImportPlan::build({}, stored, true, true, now, madrid()).reminders.empty());
}

TEST(ImportPlan, pastDueRepeatingRemindersMoveToTheirNextDate) {
    const Calendar& cal = madrid();
    const Date now = *cal.date(2025, 3, 14, 8, 0); // before 09:00 today
    Reminder dailyPast = reminder("Diario", *cal.date(2025, 3, 11, 9, 0), daily(9, 0));
    dailyPast.retryFrom = *cal.date(2025, 3, 11, 9, 5);
    Reminder completed = reminder("Hecho", *cal.date(2025, 3, 11, 9, 0), daily(9, 0));
    completed.completedAt = *cal.date(2025, 3, 11, 9, 1);
    const Reminder single = reminder("Una vez", *cal.date(2025, 3, 11, 9, 0));
    const Reminder dueNow = reminder("Ahora", now, daily(8, 0));
    const Reminder future = reminder("Futuro", *cal.date(2025, 3, 20, 9, 0), daily(9, 0));
    const Reminder endless = reminder("Nunca más", *cal.date(2025, 3, 11, 9, 0),
                                      daily(9, 0, std::numeric_limits<std::int64_t>::max()));
    const std::vector<Reminder> imported{dailyPast, completed, single, dueNow, future, endless};

    const auto plan = ImportPlan::build(imported, {}, true, true, now, cal);
    ASSERT_EQ(plan.reminders.size(), imported.size());
    EXPECT_EQ(plan.reminders[0].dueDate, *cal.date(2025, 3, 14, 9, 0)); // today, still ahead
    EXPECT_EQ(plan.reminders[0].retryFrom, std::nullopt);
    EXPECT_EQ(plan.reminders[1], completed);                            // completed: never moved
    EXPECT_EQ(plan.reminders[2], single);                               // no rule: never moved
    EXPECT_EQ(plan.reminders[3].dueDate, *cal.date(2025, 3, 15, 8, 0)); // due exactly now counts as past
    EXPECT_EQ(plan.reminders[4], future);
    EXPECT_EQ(plan.reminders[5], endless); // the rule gives no next date: the due date stays
    EXPECT_EQ(plan.completedCount(), 1);
    EXPECT_EQ(plan.repeatingCount(), 5);

    // After 09:00 the next date is tomorrow's.
    const auto later = ImportPlan::build({dailyPast}, {}, true, true, *cal.date(2025, 3, 14, 9, 30), cal);
    EXPECT_EQ(later.reminders[0].dueDate, *cal.date(2025, 3, 15, 9, 0));

    // With the option off, the dates stay as read.
    const auto kept = ImportPlan::build(imported, {}, true, false, now, cal);
    for (std::size_t i = 0; i < imported.size(); ++i) {
        EXPECT_EQ(kept.reminders[i], imported[i]);
    }
}

TEST(ImportPlan, duplicatesAreJudgedOnTheDateAsRead) {
    const Calendar& cal = madrid();
    const Date now = *cal.date(2025, 3, 14, 8, 0);
    // The stored reminder is at tomorrow's 09:00; the imported one is past due and would move there, but
    // it is compared as read (three days ago) and with another rule, so it is no duplicate.
    const std::vector<Reminder> stored{reminder("Diario", *cal.date(2025, 3, 14, 9, 0), daily(9, 0, 2))};
    const std::vector<Reminder> imported{reminder("Diario", *cal.date(2025, 3, 11, 9, 0), daily(9, 0))};
    const auto plan = ImportPlan::build(imported, stored, true, true, now, cal);
    ASSERT_EQ(plan.reminders.size(), 1u);
    EXPECT_EQ(plan.skippedDuplicates, 0);
    EXPECT_EQ(plan.reminders[0].dueDate, *cal.date(2025, 3, 14, 9, 0));
}

TEST(ImportPlan, fromAFileToThePlan) {
    const Calendar& cal = madrid();
    const Date now = *cal.date(2025, 3, 14, 8, 0);
    const auto result =
        ReminderCSVImporter::importRows("Recordatorio,Fecha límite,Repetir\n"
                                        "Regar,2025-03-11 09:00,cada día\n"
                                        "regar,2025-03-11 09:00,\n"
                                        "Enorme,2025-03-11 09:00,cada 9223372036854775807 días\n",
                                        now, cal);
    const auto plan = ImportPlan::build(result.reminders(), {}, true, true, now, cal);
    EXPECT_EQ(titles(plan), (std::vector<std::string>{"Regar", "Enorme"}));
    EXPECT_EQ(plan.skippedDuplicates, 1);
    EXPECT_EQ(plan.reminders[0].dueDate, *cal.date(2025, 3, 14, 9, 0));
    // An interval that overflows the calendar gives no next date: the reminder keeps the date it was read
    // with.
    EXPECT_EQ(plan.reminders[1].dueDate, *cal.date(2025, 3, 11, 9, 0));
}

TEST(ImportPlan, aRequestedStopEndsTheBuildEarly) {
    const Calendar& cal = madrid();
    const Date now = *cal.date(2025, 3, 14, 8, 0);
    const std::vector<Reminder> imported{reminder("Uno", now), reminder("Dos", now.adding(60))};
    std::stop_source source;
    EXPECT_EQ(ImportPlan::build(imported, {}, true, true, now, cal, source.get_token()).reminders.size(), 2u);
    source.request_stop();
    EXPECT_TRUE(ImportPlan::build(imported, {}, true, true, now, cal, source.get_token()).reminders.empty());
}

} // namespace importplan_test
