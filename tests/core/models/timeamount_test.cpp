/*
 * Checks TimeAmount, a count with a unit, and TimeOfDay, an hour and minute, in comparison,
 * labels, calendar arithmetic and JSON. Dates are built in UTC and handed to calendars with
 * explicit zones, so the expected instants do not depend on the machine's zone. Both types reject
 * JSON of the wrong shape by throwing, and TimeOfDay accepts numbers outside clock range.
 */
#include "core/models/timeamount.h"
#include "support/civildate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace brisvel::core;
using brisvel::test::utcDate;
using U = TimeAmount::Unit;

TEST(TimeAmount, orderingIsByLengthAndDisagreesWithEquality) {
    const TimeAmount sixtyMinutes{60, U::minute};
    const TimeAmount oneHour{1, U::hour};
    // Neither amount is less than the other although they are unequal, so an ordered set using
    // this comparison would keep just one of 60 minutes and 1 hour.
    EXPECT_FALSE(sixtyMinutes < oneHour);
    EXPECT_FALSE(oneHour < sixtyMinutes);
    EXPECT_TRUE(sixtyMinutes <= oneHour && sixtyMinutes >= oneHour);
    EXPECT_NE(sixtyMinutes, oneHour);
    const TimeAmount month{1, U::month};
    // For ordering, a month has a fixed length between 30 and 31 days, whatever the real month
    // would be.
    EXPECT_GT(month, (TimeAmount{4, U::week}));
    EXPECT_GT(month, (TimeAmount{30, U::day}));
    EXPECT_LT(month, (TimeAmount{31, U::day}));
    EXPECT_LT((TimeAmount{-1, U::minute}), (TimeAmount{0, U::minute}));
}

TEST(TimeAmount, idAndUnitWords) {
    EXPECT_EQ((TimeAmount{10, U::minute}).id(), "10minute");
    EXPECT_EQ((TimeAmount{-3, U::day}).id(), "-3day");
    struct Words {
        TimeAmount amount;
        const char* shortLabel;
        const char* label;
    };
    // The singular goes with both 1 and -1, and 0 is plural. Short labels for minutes, hours and
    // weeks do not change with the count. INT64_MIN has no positive counterpart, so choosing the
    // form must not rely on negating it.
    const Words table[] = {
        {{1, U::minute}, "min", "minuto"},     {{2, U::minute}, "min", "minutos"},
        {{0, U::hour}, "h", "horas"},          {{1, U::hour}, "h", "hora"},
        {{0, U::day}, "días", "días"},         {{-1, U::day}, "día", "día"},
        {{2, U::week}, "sem.", "semanas"},     {{1, U::week}, "sem.", "semana"},
        {{1, U::month}, "mes", "mes"},         {{12, U::month}, "meses", "meses"},
        {{INT64_MIN, U::day}, "días", "días"},
    };
    for (const auto& w : table) {
        EXPECT_EQ(w.amount.shortUnitLabel(), w.shortLabel) << w.amount.id();
        EXPECT_EQ(w.amount.unitLabel(), w.label) << w.amount.id();
    }
}

TEST(TimeAmount, calendarArithmetic) {
    const Calendar la("America/Los_Angeles", "en_US", 1);
    // 10:00 PST the day before the change + 1 day = 10:00 PDT, 23 hours later.
    EXPECT_EQ((TimeAmount{1, U::day}).added(utcDate(2025, 3, 8, 18), la), utcDate(2025, 3, 9, 17));
    // Minutes are elapsed time, not wall-clock time: 1:30 PST plus 90 minutes is 4:00 PDT, because
    // the hour from 2:00 to 3:00 is skipped.
    EXPECT_EQ((TimeAmount{90, U::minute}).added(utcDate(2025, 3, 9, 9, 30), la), utcDate(2025, 3, 9, 11));
    const Calendar utc("UTC", "es_ES", 2);
    // February has no 31st, so the result falls back to the last day of the month and keeps the
    // time.
    EXPECT_EQ((TimeAmount{1, U::month}).added(utcDate(2025, 1, 31, 8), utc), utcDate(2025, 2, 28, 8));
    EXPECT_EQ((TimeAmount{2, U::week}).subtracted(utcDate(2025, 1, 3), utc), utcDate(2024, 12, 20));
    EXPECT_EQ((TimeAmount{-1, U::hour}).subtracted(utcDate(2025, 1, 3), utc), utcDate(2025, 1, 3, 1));
    // Beyond the calendar's reach the amount is added as seconds.
    const Date start = utcDate(2025, 1, 1);
    EXPECT_EQ((TimeAmount{1LL << 40, U::day}).added(start, utc),
              start.adding(static_cast<double>(1LL << 40) * 86400));
    // The most negative amount cannot be negated: subtracting it leaves the date.
    EXPECT_EQ((TimeAmount{INT64_MIN, U::month}).subtracted(start, utc), start);
}

TEST(TimeAmount, jsonIsStrict) {
    const TimeAmount amount{10, U::minute};
    // The text is compared exactly, so the output must be compact with "value" before "unit";
    // reading accepts either order.
    EXPECT_EQ(json::write(amount.toJson()), R"({"value":10,"unit":"minute"})");
    EXPECT_EQ(TimeAmount::fromJson(json::Json::parse(R"({"unit":"week","value":-2})")),
              (TimeAmount{-2, U::week}));
    // Covers an unknown unit, a fraction, a number in quotes, each key missing, a null value and
    // an array in place of an object.
    for (const char* bad : {R"({"value":1,"unit":"fortnight"})", R"({"value":1.5,"unit":"day"})",
                            R"({"value":"1","unit":"day"})", R"({"value":1})", R"({"unit":"day"})",
                            R"({"value":null,"unit":"day"})", R"([1,"day"])"}) {
        EXPECT_THROW((void)TimeAmount::fromJson(json::Json::parse(bad)), json::DecodeError) << bad;
    }
}

TEST(TimeOfDay, fromDateAndOnADay) {
    const Calendar madrid("Europe/Madrid", "es_ES", 2);
    // Madrid is two hours ahead of UTC in June, so this is 23:59:59 local; the seconds are
    // dropped, not rounded up to midnight.
    EXPECT_EQ(TimeOfDay::fromDate(utcDate(2025, 6, 1, 21, 59, 59), madrid), (TimeOfDay{23, 59}));
    // 9:05 on a day given at 17:40 local.
    EXPECT_EQ((TimeOfDay{9, 5}).date(utcDate(2025, 6, 1, 15, 40, 12), madrid), utcDate(2025, 6, 1, 7, 5));
    EXPECT_LT((TimeOfDay{9, 5}), (TimeOfDay{9, 6}));
    EXPECT_LT((TimeOfDay{8, 59}), (TimeOfDay{9, 0}));
    EXPECT_TRUE((TimeOfDay{9, 0}) <= (TimeOfDay{9, 0}));
    // A far day the calendar cannot handle comes back unchanged.
    EXPECT_EQ((TimeOfDay{9, 0}).date(Date{1e300}, madrid), Date{1e300});
}

TEST(TimeOfDay, jsonDoesNotClamp) {
    // Decoding checks the number type but not the range, so code using a decoded value cannot
    // assume a valid clock time.
    EXPECT_EQ(TimeOfDay::fromJson(json::Json::parse(R"({"hour":25,"minute":70})")), (TimeOfDay{25, 70}));
    EXPECT_EQ(json::write((TimeOfDay{7, 5}).toJson()), R"({"hour":7,"minute":5})");
    EXPECT_THROW((void)TimeOfDay::fromJson(json::Json::parse(R"({"hour":7})")), json::DecodeError);
    EXPECT_THROW((void)TimeOfDay::fromJson(json::Json::parse(R"({"hour":7,"minute":0.5})")),
                 json::DecodeError);
}
