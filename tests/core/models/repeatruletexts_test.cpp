/*
 * Checks the Spanish texts and weekday helpers of RepeatRule against literal strings. Small
 * builders wrap the ten-argument constructor and fill the arguments a frequency does not need with
 * neutral values, while unchecked() assigns fields after construction. The rules then go through
 * summary() with a calendar, whose first weekday decides the order in which weekdays are listed.
 * Weekday numbers run from 1 for Sunday to 7 for Saturday. The later tests call static functions
 * and need no rule object.
 */
#include "core/models/repeatrule.h"

#include <gtest/gtest.h>
#include <limits>

using namespace brisvel::core;
using Frequency = RepeatRule::Frequency;

namespace {

// The third argument is the first weekday, 2 for Monday. The local static is built on first use
// and then shared, so tests can pass the reference around without keeping a calendar of their own.
const Calendar& mondayFirst() {
    static const Calendar calendar("UTC", "es_ES", 2);
    return calendar;
}

// Differs from mondayFirst() in locale as well as first weekday. The expected texts stay Spanish
// with en_US, so the calendar's locale does not choose their language.
const Calendar& sundayFirst() {
    static const Calendar calendar("UTC", "en_US", 1);
    return calendar;
}

// Serves the hourly and daily cases. The fixed arguments are an empty weekday set, day 1, no
// last-day flag, ordinal 0 (no weekday ordinal), weekday 1 and month 1.
RepeatRule rule(Frequency frequency, std::int64_t interval, std::int64_t hour, std::int64_t minute) {
    return RepeatRule(frequency, interval, hour, minute, {}, 1, false, 0, 1, 1);
}

// A std::set drops duplicates and iterates in ascending order, so Sunday (1) comes first in it
// under any calendar. A Monday-first listing therefore has to be produced by summary().
RepeatRule weekly(std::int64_t interval, std::set<std::int64_t> weekdays, std::int64_t hour = 9,
                  std::int64_t minute = 0) {
    return RepeatRule(Frequency::weekly, interval, hour, minute, std::move(weekdays), 1, false, 0, 1, 1);
}

// The day can be chosen in three ways: a fixed day, the last day, or a non-zero ordinal with a
// weekday. The ordinal wins over the last-day flag, which wins over the day: (1, 1, true, 3, 4)
// reads "Tercer miércoles", and (3, 1, true, 0, 1) reads "Último día".
RepeatRule monthly(std::int64_t interval, std::int64_t day, bool last, std::int64_t ordinal,
                   std::int64_t weekday, std::int64_t hour = 9, std::int64_t minute = 0) {
    return RepeatRule(Frequency::monthly, interval, hour, minute, {}, day, last, ordinal, weekday, 1);
}

// Takes the month before the day, while the constructor takes the day earlier and the month last.
// Thus yearly(1, 3, 5, 9, 0) means 5 March.
RepeatRule yearly(std::int64_t interval, std::int64_t month, std::int64_t day, std::int64_t hour,
                  std::int64_t minute) {
    return RepeatRule(Frequency::yearly, interval, hour, minute, {}, day, false, 0, 1, month);
}

// A rule whose public fields were assigned directly, past the range rules of the constructors.
RepeatRule unchecked(Frequency frequency, std::int64_t hour, std::int64_t minute) {
    // Fields not assigned here keep their defaults. The expected texts count on a default interval
    // of 1, because they use forms such as "Diariamente" and "cada mes".
    RepeatRule r;
    r.frequency = frequency;
    r.hour = hour;
    r.minute = minute;
    return r;
}

} // namespace

TEST(RepeatRuleTexts, summaryOfEveryFrequency) {
    struct Case {
        RepeatRule rule;
        const char* expected;
    };
    // Named weekday sets apply at interval 1: {2, 3, 4, 5, 6} reads "Entre semana" there but is
    // spelled out at interval 2. Monday to Saturday matches no named set and is listed, and an
    // empty set leaves out the list. Hourly texts omit the hour, so the 9 passed in never appears.
    // In clock times the minute is padded and the hour is not: 7 and 5 give "7:05".
    const Case cases[] = {
        {rule(Frequency::hourly, 1, 9, 0), "Cada hora en punto"},
        {rule(Frequency::hourly, 2, 9, 15), "Cada 2 horas, al minuto 15"},
        {rule(Frequency::hourly, 12, 9, 45), "Cada 12 horas, al minuto 45"},
        {rule(Frequency::hourly, 1, 9, 5), "Cada hora, al minuto 5"},
        {rule(Frequency::daily, 1, 9, 0), "Diariamente 9:00"},
        {rule(Frequency::daily, 1, 7, 5), "Diariamente 7:05"},
        {rule(Frequency::daily, 3, 9, 0), "Cada 3 días 9:00"},
        {rule(Frequency::daily, 1, 14, 5), "Diariamente 14:05"},
        {rule(Frequency::daily, 1000000, 0, 0), "Cada 1000000 días 0:00"},
        {weekly(1, {2, 3, 4, 5, 6}), "Entre semana 9:00"},
        {weekly(1, {1, 7}), "Fines de semana 9:00"},
        {weekly(1, {1, 2, 3, 4, 5, 6, 7}), "Diariamente 9:00"},
        {weekly(1, {}), "Cada semana 9:00"},
        {weekly(1, {2, 4, 6}, 7, 0), "Todos los lunes, miércoles y viernes 7:00"},
        {weekly(1, {1}, 10, 0), "Todos los domingos 10:00"},
        {weekly(1, {7}, 10, 0), "Todos los sábados 10:00"},
        {weekly(1, {2, 3, 4, 5, 6, 7}), "Todos los lunes, martes, miércoles, jueves, viernes y sábados 9:00"},
        {weekly(2, {2, 5}, 8, 30), "Cada 2 semanas: lunes y jueves 8:30"},
        {weekly(2, {}, 8, 30), "Cada 2 semanas 8:30"},
        {weekly(2, {2, 3, 4, 5, 6}), "Cada 2 semanas: lunes, martes, miércoles, jueves y viernes 9:00"},
        {weekly(3, {1, 7}), "Cada 3 semanas: sábados y domingos 9:00"},
        {monthly(1, 15, false, 0, 1), "Día 15 de cada mes a las 9:00"},
        {monthly(3, 1, true, 0, 1, 18, 30), "Último día de cada 3 meses a las 18:30"},
        {monthly(1, 1, false, 1, 2), "Primer lunes de cada mes a las 9:00"},
        {monthly(1, 1, false, -1, 6), "Último viernes de cada mes a las 9:00"},
        {monthly(1, 1, false, -2, 7), "Penúltimo sábado de cada mes a las 9:00"},
        {monthly(1, 1, false, -3, 1), "Antepenúltimo domingo de cada mes a las 9:00"},
        {monthly(1, 1, true, 3, 4), "Tercer miércoles de cada mes a las 9:00"},
        {monthly(2, 31, false, 0, 1), "Día 31 de cada 2 meses a las 9:00"},
        {yearly(1, 3, 5, 9, 0), "Cada año el 5 de marzo, 9:00"},
        {yearly(2, 2, 29, 8, 0), "Cada 2 años el 29 de febrero, 8:00"},
        {yearly(1, 12, 25, 0, 0), "Cada año el 25 de diciembre, 0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.summary(mondayFirst()), c.expected);
    }
}

TEST(RepeatRuleTexts, weekdayListFollowsTheCalendarsFirstWeekday) {
    // The set iterates as 1, 2, yet a Monday-first week puts Monday (2) in column 0 and Sunday (1)
    // in column 6, so "lunes" is named first.
    EXPECT_EQ(weekly(1, {1, 2}).summary(mondayFirst()), "Todos los lunes y domingos 9:00");
    EXPECT_EQ(weekly(1, {1, 2}).summary(sundayFirst()), "Todos los domingos y lunes 9:00");
    EXPECT_EQ(weekly(2, {1, 4, 7}).summary(mondayFirst()),
              "Cada 2 semanas: miércoles, sábados y domingos 9:00");
    EXPECT_EQ(weekly(2, {1, 4, 7}).summary(sundayFirst()),
              "Cada 2 semanas: domingos, miércoles y sábados 9:00");
    // The named sets do not depend on the order.
    EXPECT_EQ(weekly(1, {1, 7}).summary(sundayFirst()), "Fines de semana 9:00");
    EXPECT_EQ(weekly(1, {2, 3, 4, 5, 6}).summary(sundayFirst()), "Entre semana 9:00");
}

TEST(RepeatRuleTexts, fieldsAssignedOutsideTheirRangesStillGiveSafeTexts) {
    // The time text stays a clock time.
    EXPECT_EQ(unchecked(Frequency::daily, 30, 75).summary(mondayFirst()), "Diariamente 23:59");
    // Hour and minute are limited separately, with no carry between them: 30 and 75 became 23 and
    // 59 above, and -4 and -1 both become 0 here.
    EXPECT_EQ(unchecked(Frequency::daily, -4, -1).summary(mondayFirst()), "Diariamente 0:00");
    // Names outside the tables are empty instead of read past the tables' ends.
    RepeatRule monthlyRule = unchecked(Frequency::monthly, 9, 0);
    // A non-zero ordinal is needed to reach the weekday name at all; with 0 the text would use the
    // day of the month. The missing name for 9 leaves two spaces after "Primer".
    monthlyRule.weekdayOrdinal = 1;
    monthlyRule.ordinalWeekday = 9;
    EXPECT_EQ(monthlyRule.summary(mondayFirst()), "Primer  de cada mes a las 9:00");
    RepeatRule yearlyRule = unchecked(Frequency::yearly, 9, 0);
    yearlyRule.dayOfMonth = 5;
    // One value past December and one below January, so both ends of the month lookup are covered.
    for (const std::int64_t month : {13, -1}) {
        yearlyRule.month = month;
        EXPECT_EQ(yearlyRule.summary(mondayFirst()), "Cada año el 5 de , 9:00") << month;
    }
    // Weekdays outside 1...7 are never named.
    RepeatRule weeklyRule = unchecked(Frequency::weekly, 9, 0);
    // 0 and 8 lie just outside the valid range on either side, so Monday (2) is the one day left
    // to name.
    weeklyRule.weekdays = {0, 2, 8};
    EXPECT_EQ(weeklyRule.summary(mondayFirst()), "Todos los lunes 9:00");
    EXPECT_EQ(RepeatRule::fromEndExplanation(-1, 8),
              "Algunos meses tienen 5  y otros 4: el último  a veces es el 5.º y a veces el 4.º.");
}

TEST(RepeatRuleTexts, unitNameIsSingularOnlyForOne) {
    struct Case {
        Frequency frequency;
        const char* singular;
        const char* plural;
    };
    const Case cases[] = {
        {Frequency::hourly, "hora", "horas"},     {Frequency::daily, "día", "días"},
        {Frequency::weekly, "semana", "semanas"}, {Frequency::monthly, "mes", "meses"},
        {Frequency::yearly, "año", "años"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepeatRule::unitName(c.frequency, 1), c.singular);
        // Zero and negative counts take the plural; -1 is not treated as one here, unlike in the
        // unit labels of TimeAmount.
        for (const std::int64_t count : {0, 2, -1, 31}) {
            EXPECT_EQ(RepeatRule::unitName(c.frequency, count), c.plural) << count;
        }
    }
}

TEST(RepeatRuleTexts, ordinalWordsAndOptionLabels) {
    struct Case {
        std::int64_t ordinal;
        const char* word;
        const char* label;
    };
    // A month holds four or five of any weekday, so an ordinal from the end has two possible
    // positions: -1 is the 4th or 5th, -2 the 3rd or 4th, -3 the 2nd or 3rd. Ordinals outside
    // 1...4 and -3...-1, including 0, give empty strings.
    const Case cases[] = {
        {1, "Primer", "El primero"},
        {2, "Segundo", "El segundo"},
        {3, "Tercer", "El tercero"},
        {4, "Cuarto", "El cuarto"},
        {-1, "Último", "El último (4.º o 5.º)"},
        {-2, "Penúltimo", "El penúltimo (3.º o 4.º)"},
        {-3, "Antepenúltimo", "El antepenúltimo (2.º o 3.º)"},
        {0, "", ""},
        {5, "", ""},
        {-4, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepeatRule::ordinalWord(c.ordinal), c.word) << c.ordinal;
        EXPECT_EQ(RepeatRule::ordinalOptionLabel(c.ordinal), c.label) << c.ordinal;
    }
}

TEST(RepeatRuleTexts, fromEndExplanationOnlyForOrdinalsCountedFromTheEnd) {
    EXPECT_EQ(
        RepeatRule::fromEndExplanation(-1, 6),
        "Algunos meses tienen 5 viernes y otros 4: el último viernes a veces es el 5.º y a veces el 4.º.");
    EXPECT_EQ(
        RepeatRule::fromEndExplanation(-2, 7),
        "Algunos meses tienen 5 sábados y otros 4: el penúltimo sábado a veces es el 4.º y a veces el 3.º.");
    EXPECT_EQ(RepeatRule::fromEndExplanation(-3, 1),
              "Algunos meses tienen 5 domingos y otros 4: el antepenúltimo "
              "domingo a veces es el 3.º y a veces el 2.º.");
    // Ordinals counted from the start name the same position in any month, so they need no
    // explanation. The values -4 and 5 are not offered ordinals and also give nullopt.
    for (const std::int64_t ordinal : {0, 1, 2, 3, 4, -4, 5}) {
        EXPECT_EQ(RepeatRule::fromEndExplanation(ordinal, 2), std::nullopt) << ordinal;
    }
}

TEST(RepeatRuleTexts, weekdayInLocaleOrderStartsAtTheFirstWeekday) {
    const std::int64_t monday[] = {2, 3, 4, 5, 6, 7, 1};
    for (std::int64_t column = 0; column < 7; ++column) {
        EXPECT_EQ(RepeatRule::weekdayInLocaleOrder(column, mondayFirst()), monday[column]);
        EXPECT_EQ(RepeatRule::weekdayInLocaleOrder(column, sundayFirst()), column + 1);
    }
    const Calendar saturdayFirst("UTC", "ar_EG", 7);
    // The week wraps after Saturday: column 0 is 7 and column 1 is 1, not 8.
    EXPECT_EQ(RepeatRule::weekdayInLocaleOrder(0, saturdayFirst), 7);
    EXPECT_EQ(RepeatRule::weekdayInLocaleOrder(1, saturdayFirst), 1);
    // Any column stays within 1...7, without overflow.
    for (const std::int64_t column :
         {std::int64_t{-1}, std::int64_t{7}, std::int64_t{100}, std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()}) {
        const auto weekday = RepeatRule::weekdayInLocaleOrder(column, mondayFirst());
        EXPECT_GE(weekday, 1) << column;
        EXPECT_LE(weekday, 7) << column;
    }
    // Columns repeat with period 7. Column 7 equals column 0, which is Monday (2), and column -1
    // equals column 6, which is Sunday (1).
    EXPECT_EQ(RepeatRule::weekdayInLocaleOrder(7, mondayFirst()), 2);
    EXPECT_EQ(RepeatRule::weekdayInLocaleOrder(-1, mondayFirst()), 1);
}

TEST(RepeatRuleTexts, namedWeekdaySets) {
    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(RepeatRule::workweekDays(), (std::set<std::int64_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(RepeatRule::weekendDays(), (std::set<std::int64_t>{1, 7}));
}
