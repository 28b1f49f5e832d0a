#include "core/importing/csvimportresult.h"
#include "core/importing/internetdate.h"
#include "core/importing/remindercsvimporter.h"
#include "support/civildate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace brisvel::core;
using brisvel::test::utcDate;

namespace dates_and_decoding_test {

namespace {

const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

} // namespace

TEST(InternetDate, readsTheStrictFormWithZoneAndOptionalFraction) {
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"2025-03-14T08:30:00Z", utcDate(2025, 3, 14, 8, 30)},
        {"2025-03-14T08:30:00+01:00", utcDate(2025, 3, 14, 7, 30)},
        {"2025-03-14T08:30:00-05:30", utcDate(2025, 3, 14, 14, 0)},
        {"2025-03-14T08:30:00.250Z", utcDate(2025, 3, 14, 8, 30).adding(0.25)},
        {"2025-03-14T08:30:00.5+00:00", utcDate(2025, 3, 14, 8, 30).adding(0.5)},
        {"2024-02-29T23:59:59Z", utcDate(2024, 2, 29, 23, 59, 59)},
        {"1969-12-31T23:59:59Z", utcDate(1969, 12, 31, 23, 59, 59)},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-04-31T00:00:00Z", std::nullopt},
        {"2025-13-01T00:00:00Z", std::nullopt},
        {"2025-00-01T00:00:00Z", std::nullopt},
        {"2025-03-14T24:00:00Z", std::nullopt},
        {"2025-03-14T08:60:00Z", std::nullopt},
        {"2025-03-14T08:30:60Z", std::nullopt},
        {"2025-03-14T08:30:00", std::nullopt},
        {"2025-03-14T08:30:00+0100", std::nullopt},
        {"2025-03-14T08:30:00+01", std::nullopt},
        {"2025-03-14T08:30:00.Z", std::nullopt},
        {"2025-03-14T08:30Z", std::nullopt},
        {"2025-03-14 08:30:00Z", std::nullopt},
        {"2025-03-14t08:30:00z", std::nullopt},
        {"2025-3-14T08:30:00Z", std::nullopt},
        {"2025-03-14T08:30:00Z ", std::nullopt},
        {"+2025-03-14T08:30:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InternetDate::parse(c.text), c.date) << c.text;
    }
}

TEST(InternetDate, writesUtcWholeSeconds) {
    EXPECT_EQ(InternetDate::formatUtc(utcDate(2025, 3, 14, 8, 30)), "2025-03-14T08:30:00Z");
    EXPECT_EQ(InternetDate::formatUtc(utcDate(2025, 3, 14, 8, 30).adding(0.999)), "2025-03-14T08:30:00Z");
    EXPECT_EQ(InternetDate::formatUtc(utcDate(1969, 12, 31, 23, 59, 59).adding(0.5)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(InternetDate::formatUtc(Date{0}), "2001-01-01T00:00:00Z");
    // A hair before a whole second stays in the second before it.
    EXPECT_EQ(InternetDate::formatUtc(Date{818981999.9999999}), "2026-12-14T22:59:59Z");
    EXPECT_EQ(InternetDate::formatUtc(Date{-1e-9}), "2000-12-31T23:59:59Z");
    EXPECT_EQ(InternetDate::formatUtc(utcDate(2000, 2, 29, 12)), "2000-02-29T12:00:00Z");
    EXPECT_EQ(InternetDate::formatUtc(Date{std::numeric_limits<double>::quiet_NaN()}), "");
    EXPECT_EQ(InternetDate::formatUtc(Date{std::numeric_limits<double>::infinity()}), "");
    // Every written date reads back.
    for (double s = -4.0e9; s < 4.0e9; s += 7777777.0) {
        const Date date{std::floor(s)};
        EXPECT_EQ(InternetDate::parse(InternetDate::formatUtc(date)), date) << s;
    }
}

TEST(ReminderCSVImporter, parseDateTriesIsoThenTheNinePatternsInTheCalendarZone) {
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"2025-03-14T08:30:00Z", utcDate(2025, 3, 14, 8, 30)},
        {"2025-03-14T08:30:00.250Z", utcDate(2025, 3, 14, 8, 30).adding(0.25)},
        {"2025-03-14T08:30:00+01:00", utcDate(2025, 3, 14, 7, 30)},
        // Without a zone designator: local time in Madrid (UTC+1 in March, UTC+2 in July).
        {"2025-03-14T08:30:00", utcDate(2025, 3, 14, 7, 30)},
        {"2025-07-14T08:30:00", utcDate(2025, 7, 14, 6, 30)},
        {"2025-03-14T08:30", utcDate(2025, 3, 14, 7, 30)},
        {"2025-03-14 08:30:15", utcDate(2025, 3, 14, 7, 30, 15)},
        {"2025-03-14 09:00", utcDate(2025, 3, 14, 8, 0)},
        {"2025-03-14", utcDate(2025, 3, 13, 23, 0)},
        {"14/03/2025 09:05", utcDate(2025, 3, 14, 8, 5)},
        {"14/3/2025 9:05", utcDate(2025, 3, 14, 8, 5)},
        {"14/03/2025", utcDate(2025, 3, 13, 23, 0)},
        {"4/3/2025", utcDate(2025, 3, 3, 23, 0)},
        {"29/02/2024", utcDate(2024, 2, 28, 23, 0)},
        // A wall time that occurs twice takes the earlier instant.
        {"2025-10-26 02:30", utcDate(2025, 10, 26, 0, 30)},
        // A wall time skipped by the change to summer time names no instant: strict reading refuses it.
        {"2025-03-30 02:30", std::nullopt},
        {"2025-03-30 03:00", utcDate(2025, 3, 30, 1, 0)},
        // Strict: impossible dates and times, extra text, other orders.
        {"3/14/2025", std::nullopt},
        {"31/02/2025", std::nullopt},
        {"29/02/2025", std::nullopt},
        {"2025-03-14 25:00", std::nullopt},
        {"2025-03-14 08:60", std::nullopt},
        {"2025-03-14 extra", std::nullopt},
        {"2025-03-14T08:30:00+0100", std::nullopt},
        {"14-03-2025", std::nullopt},
        {"14.03.2025", std::nullopt},
        {"2025/03/14", std::nullopt},
        {"mañana", std::nullopt},
        {"x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCSVImporter::parseDate(c.text, madrid()), c.date) << c.text;
    }
    // The zone is the calendar's, read on every call.
    const Calendar tokyo("Asia/Tokyo", "ja_JP", 1);
    EXPECT_EQ(ReminderCSVImporter::parseDate("2025-03-14 09:00", tokyo), utcDate(2025, 3, 14, 0, 0));
    EXPECT_EQ(ReminderCSVImporter::parseDate("2025-03-14 09:00", madrid()), utcDate(2025, 3, 14, 8, 0));
}

TEST(ReminderCSVImporter, aDateWithoutTimeOnADayWhoseMidnightIsSkippedStartsAtItsFirstInstant) {
    // Santiago moved its clocks from 00:00 to 01:00 on 7 September 2025 (UTC-4 to UTC-3).
    const Calendar santiago("America/Santiago", "es_CL", 2);
    struct Case {
        const char* text;
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"2025-09-07", utcDate(2025, 9, 7, 4, 0)},
        {"07/09/2025", utcDate(2025, 9, 7, 4, 0)},
        {"7/9/2025", utcDate(2025, 9, 7, 4, 0)},
        // The days around it start at their own midnight.
        {"2025-09-06", utcDate(2025, 9, 6, 4, 0)},
        {"2025-09-08", utcDate(2025, 9, 8, 3, 0)},
        // A wall time inside the gap names no instant and stays refused; the first one after it is read.
        {"2025-09-07 00:30", std::nullopt},
        {"07/09/2025 00:30", std::nullopt},
        {"2025-09-07 01:00", utcDate(2025, 9, 7, 4, 0)},
        // Still strict: an impossible day stays refused.
        {"31/09/2025", std::nullopt},
        {"2025-02-29", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCSVImporter::parseDate(c.text, santiago), c.date) << c.text;
    }

    // A row of such a date is imported rather than refused as "Fecha no reconocida".
    const auto result =
        ReminderCSVImporter::importRows("Nombre;Vence\nPagar luz;2025-09-07\n", Date{}, santiago);
    ASSERT_EQ(result.entries.size(), 1U);
    EXPECT_TRUE(result.issues.empty());
    EXPECT_EQ(result.entries[0].reminder.dueDate, utcDate(2025, 9, 7, 4, 0));
}

TEST(ReminderCSVImporter, decodeTextReadsUtf16ThenUtf8ThenWindows1252) {
    struct Case {
        std::string data;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"", ""},
        {"Año;día\r\n", "Año;día\r\n"},
        // A UTF-8 mark stays; the parser drops it.
        {"\xEF\xBB\xBF"
         "a",
         "\xEF\xBB\xBF"
         "a"},
        // UTF-16 in both byte orders, a pair of surrogates included; the mark is consumed.
        {bytes({0xFF, 0xFE, 'A', 0, 0xF1, 0, 0x3D, 0xD8, 0x4D, 0xDC}), "Añ👍"},
        {bytes({0xFE, 0xFF, 0, 'A', 0, 0xF1, 0xD8, 0x3D, 0xDC, 0x4D}), "Añ👍"},
        {bytes({0xFF, 0xFE}), ""},
        // Malformed UTF-16 is not read any other way.
        {bytes({0xFF, 0xFE, 'A'}), std::nullopt},
        {bytes({0xFF, 0xFE, 0x3D, 0xD8, 'A', 0}), std::nullopt},
        {bytes({0xFF, 0xFE, 0x4D, 0xDC}), std::nullopt},
        {bytes({0xFE, 0xFF, 0xD8, 0x3D}), std::nullopt},
        // Not UTF-8: Windows-1252.
        {"A\xF1o \x80 \x85 \x9F\xFF", "Año € … Ÿÿ"},
        {"caf\xE9", "café"},
        // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
        {"\xC0\xAF", "À¯"},
        {"\xED\xA0\x80", "í\u00A0€"},
        {"\xF4\xA0\x80\x80", "ô\u00A0€€"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCSVImporter::decodeText(c.data), c.text) << c.data;
    }
}

TEST(ReminderCSVImporter, decodeTextRejectsTheUndefinedWindows1252Bytes) {
    for (const int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(ReminderCSVImporter::decodeText(bytes({'a', 0xE9, undefined})), std::nullopt) << undefined;
    }
    // Every other byte has a character.
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) {
            continue;
        }
        const auto text = ReminderCSVImporter::decodeText(bytes({0xE9, b}));
        ASSERT_TRUE(text.has_value()) << b;
        EXPECT_TRUE(text->starts_with("é")) << b;
    }
}

TEST(ReminderCSVImporter, detectColumnsByKeywordInColumnOrder) {
    using Columns = ReminderCSVImporter::Columns;
    struct Case {
        std::vector<std::string> header;
        std::optional<Columns> columns;
    };
    const Case cases[] = {
        {{"Recordatorio", "Fecha límite", "Repetir", "Completado"}, Columns{0, 1, 2, 3}},
        {{"Nombre", "Vence"}, Columns{0, 1, std::nullopt, std::nullopt}},
        {{"Due date", "Title"}, Columns{1, 0, std::nullopt, std::nullopt}},
        {{" TÍTULO ", "Cuándo", "Frecuencia", "Hecho"}, Columns{0, 1, 2, 3}},
        // Column order goes first: the first column holding any date keyword is the date.
        {{"Task", "Done", "Date"}, Columns{0, 2, std::nullopt, 1}},
        {{"Reminder", "Completed date", "Due"}, Columns{0, 1, std::nullopt, std::nullopt}},
        {{"Name", "Repeat", "When", "Recurrence"}, Columns{0, 2, 1, std::nullopt}},
        {{"Comprar pan", "14/03/2025", "cada semana"}, std::nullopt},
        {{"Title"}, std::nullopt},
        {{"Fecha"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReminderCSVImporter::detectColumns(c.header), c.columns)
            << ::testing::PrintToString(c.header);
    }
    EXPECT_EQ(ReminderCSVImporter::firstColumn({"b", "a"}, {0}, {"ab", "xa", "b"}), 1u);
    EXPECT_EQ(ReminderCSVImporter::firstColumn({"z"}, {}, {"ab"}), std::nullopt);
}

} // namespace dates_and_decoding_test
