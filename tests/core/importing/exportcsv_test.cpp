/*
 * Checks the CSV export of ReminderCSVImporter and its way back through the import. exportRow
 * turns a reminder into four fields, csvText quotes them below a header, and exportCSV puts the
 * UTF-8 byte order mark in front. Due and completion times are written in UTC, while the rule goes
 * out as a Spanish summary in local time, so the calendar matters on both ways. The last test
 * sends one list through exportCSV, decodeText and importRows and compares the fields.
 */
#include "core/importing/csvdocument.h"
#include "core/importing/csvimportresult.h"
#include "core/importing/csvparser.h"
#include "core/importing/remindercsvimporter.h"
#include "support/civildate.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Importer = ReminderCSVImporter;
using Freq = RepeatRule::Frequency;

namespace exportcsv_test {

namespace {

const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

// Every field is quoted, and the header ends with a line break even when no row follows. The mark
// is not part of it, because csvText leaves it out and only exportCSV adds it.
const std::string kHeader = "\"Recordatorio\",\"Fecha límite\",\"Repetir\",\"Completado\"\r\n";

// The id is random, so it must not appear in an expected value. The fixed creation time differs
// from the import time used in the round trip, which lets that test see that the import sets its
// own.
Reminder reminder(std::string title, Date due, std::optional<RepeatRule> rule = std::nullopt,
                  std::optional<Date> completed = std::nullopt) {
    Reminder r;
    r.id = Uuid::random();
    r.title = std::move(title);
    r.dueDate = due;
    r.repeatRule = std::move(rule);
    r.completedAt = completed;
    r.createdAt = utcDate(2025, 1, 1);
    return r;
}

} // namespace

TEST(ExportCSV, noRemindersGiveTheMarkAndTheHeaderOnly) {
    EXPECT_EQ(Importer::exportCSV({}, madrid()), "\xEF\xBB\xBF" + kHeader);
    EXPECT_EQ(Importer::csvText({}, madrid()), kHeader);
}

// Quotes inside a title are doubled, while its line break and outer blanks stay as they are. The
// 0.75 seconds are cut from the due time. A missing rule or completion time becomes an empty
// quoted field. The due time reads 08:30Z and the summary 9:30, because the first is in UTC and
// the second in Madrid time.
TEST(ExportCSV, exactBytes) {
    Reminder full = reminder(" a\"b, c\r\nd ", utcDate(2025, 3, 14, 8, 30).adding(0.75),
                             RepeatRule(Freq::weekly, 1, 9, 30, {2, 5}, 1, false, 0, 1, 1),
                             utcDate(2025, 3, 15, 10, 0, 5));
    // Neither the retry time, nor the note, checklist, alarms or identifiers are written.
    full.retryFrom = utcDate(2025, 3, 14, 9, 0);
    full.note = "note";
    full.checklist = std::vector<ChecklistItem>{};
    const std::vector<Reminder> reminders{reminder("Pagar luz", utcDate(2025, 3, 14, 8, 30)), full};
    EXPECT_EQ(Importer::exportCSV(reminders, madrid()),
              "\xEF\xBB\xBF" + kHeader +
                  "\"Pagar luz\",\"2025-03-14T08:30:00Z\",\"\",\"\"\r\n"
                  "\" a\"\"b, c\r\nd \",\"2025-03-14T08:30:00Z\",\"Todos los lunes y jueves 9:30\","
                  "\"2025-03-15T10:00:05Z\"\r\n");
    // Titles go out as stored, a leading "=" included.
    EXPECT_EQ(Importer::exportRow(reminder("=1+2", utcDate(2025, 3, 14, 8, 30)), madrid())[0], "=1+2");
}

TEST(ExportCSV, datesAreWrittenInUtcWhateverTheZone) {
    // 09:30 in Madrid (UTC+1) is 08:30Z.
    const Date due = *madrid().date(2025, 3, 14, 9, 30);
    const auto row = Importer::exportRow(reminder("x", due), madrid());
    // The fields are bare here, without quotes; those are added when the text is put together.
    EXPECT_EQ(row, (std::vector<std::string>{"x", "2025-03-14T08:30:00Z", "", ""}));
    const auto back =
        Importer::importRows(Importer::csvText({reminder("x", due)}, madrid()), Date{0}, madrid());
    // Guards the access to the first entry below.
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(back.entries[0].reminder.dueDate, due);
}

// The name holds the day but neither a time nor a file extension.
TEST(ExportCSV, fileNameTakesTheDayInTheCalendarZone) {
    EXPECT_EQ(Importer::exportFileName(utcDate(2025, 3, 4, 12), madrid()), "Recordatorios 2025-03-04");
    // 23:30 UTC on 3 March is already 4 March in Madrid.
    EXPECT_EQ(Importer::exportFileName(utcDate(2025, 3, 3, 23, 30), madrid()), "Recordatorios 2025-03-04");
    EXPECT_EQ(Importer::exportFileName(utcDate(2025, 3, 3, 23, 30), Calendar("UTC", "es_ES", 2)),
              "Recordatorios 2025-03-03");
}

TEST(CSVDocument, isAPlainValueOfBytes) {
    // Absent contents are treated like an empty file, not as an error.
    EXPECT_EQ(CSVDocument::fromFileContents(std::nullopt).data, "");
    EXPECT_EQ(CSVDocument::fromFileContents(std::string("a,b")).data, "a,b");
    EXPECT_EQ(CSVDocument::readableContentTypes(), std::vector<std::string>{"text/csv"});
    EXPECT_EQ(CSVDocument::writableContentTypes(), CSVDocument::readableContentTypes());
}

// Export, then import: titles with accents, quotes, commas and line breaks, every frequency, open and
// completed reminders come back as written; the rules come back through their Spanish summaries.
TEST(ExportCSV, roundTripThroughTheImport) {
    const Calendar& cal = madrid();
    // Reads its arguments as Madrid wall time. The dates lie on both sides of the change to summer
    // time on 30 March 2025, so both offsets are exercised: 9:00 is 08:00Z on 15 March but 07:00Z
    // on 31 March.
    const auto at = [&](int y, int m, int d, int hh, int mm) { return *cal.date(y, m, d, hh, mm); };
    // Each rule agrees with its due date in time and day; the penultimate Friday of March 2025,
    // for one, is the 21st. Fields that a rule does not use hold the parser's defaults, since
    // whole rules are compared after the import. Keep both when adding a row.
    const std::vector<Reminder> reminders{
        reminder("Pagar la luz", at(2025, 3, 14, 9, 30)),
        reminder("Cita médico: \"revisión\", año nuevo", at(2025, 4, 1, 8, 0)),
        reminder("Lista\nde la compra,\r\nleche; pan", at(2025, 4, 2, 18, 45), std::nullopt,
                 at(2025, 4, 2, 19, 0)),
        reminder("  espacios  ", at(2025, 4, 3, 7, 0)),
        reminder("Cada hora", at(2025, 3, 14, 8, 0),
                 RepeatRule(Freq::hourly, 1, 8, 0, {}, 1, false, 0, 1, 1)),
        reminder("Cada 3 horas", at(2025, 3, 14, 8, 20),
                 RepeatRule(Freq::hourly, 3, 8, 20, {}, 1, false, 0, 1, 1)),
        reminder("Diario", at(2025, 3, 14, 7, 15), RepeatRule(Freq::daily, 1, 7, 15, {}, 1, false, 0, 1, 1)),
        reminder("Cada 2 días", at(2025, 3, 14, 21, 0),
                 RepeatRule(Freq::daily, 2, 21, 0, {}, 1, false, 0, 1, 1)),
        reminder("Semanal", at(2025, 3, 17, 8, 30),
                 RepeatRule(Freq::weekly, 1, 8, 30, {2, 5}, 1, false, 0, 1, 1)),
        reminder("Quincenal", at(2025, 3, 18, 8, 30),
                 RepeatRule(Freq::weekly, 2, 8, 30, {3}, 1, false, 0, 1, 1)),
        reminder("Laborables", at(2025, 3, 17, 6, 0),
                 RepeatRule(Freq::weekly, 1, 6, 0, {2, 3, 4, 5, 6}, 1, false, 0, 1, 1)),
        reminder("Finde", at(2025, 3, 15, 10, 0),
                 RepeatRule(Freq::weekly, 1, 10, 0, {1, 7}, 1, false, 0, 1, 1)),
        reminder("Mensual", at(2025, 3, 15, 9, 0),
                 RepeatRule(Freq::monthly, 1, 9, 0, {}, 15, false, 0, 1, 1)),
        reminder("Trimestral", at(2025, 3, 5, 9, 0),
                 RepeatRule(Freq::monthly, 3, 9, 0, {}, 5, false, 0, 1, 1)),
        reminder("Fin de mes", at(2025, 3, 31, 9, 0),
                 RepeatRule(Freq::monthly, 1, 9, 0, {}, 31, true, 0, 1, 1)),
        reminder("Primer lunes", at(2025, 4, 7, 9, 0),
                 RepeatRule(Freq::monthly, 1, 9, 0, {}, 1, false, 1, 2, 1)),
        reminder("Penúltimo viernes", at(2025, 3, 21, 17, 0),
                 RepeatRule(Freq::monthly, 1, 17, 0, {}, 1, false, -2, 6, 1)),
        reminder("Navidad", at(2025, 12, 25, 9, 0),
                 RepeatRule(Freq::yearly, 1, 9, 0, {}, 25, false, 0, 1, 12), at(2024, 12, 25, 10, 0)),
        reminder("Bienal", at(2026, 7, 10, 12, 0),
                 RepeatRule(Freq::yearly, 2, 12, 0, {}, 10, false, 0, 1, 7)),
    };
    const std::string bytes = Importer::exportCSV(reminders, cal);
    const auto text = Importer::decodeText(bytes);
    // The decoded text is optional and is dereferenced below, so a failed decoding has to end the
    // test here.
    ASSERT_TRUE(text.has_value());
    const Date now = utcDate(2025, 3, 1);
    const auto result = Importer::importRows(*text, now, cal);
    EXPECT_TRUE(result.issues.empty());
    // The loop uses one index for both lists, so their lengths must match before it starts.
    ASSERT_EQ(result.entries.size(), reminders.size());
    for (std::size_t i = 0; i < reminders.size(); ++i) {
        const Reminder& written = reminders[i];
        const Reminder& read = result.entries[i].reminder;
        // The import trims titles; everything else comes back as it was.
        EXPECT_EQ(read.title, i == 3 ? "espacios" : written.title) << i;
        EXPECT_EQ(read.dueDate, written.dueDate) << written.title;
        EXPECT_EQ(read.completedAt, written.completedAt) << written.title;
        EXPECT_EQ(read.repeatRule, written.repeatRule)
            << written.title << ": " << result.entries[i].repeatText;
        // The third title holds two line feeds, so the lines after it move down by two.
        EXPECT_EQ(result.entries[i].line, static_cast<std::int64_t>(i) + 2 + (i > 2 ? 2 : 0))
            << written.title;
        // The CSV has no column for the creation time, so an imported reminder gets the moment
        // passed to importRows.
        EXPECT_EQ(read.createdAt, now);
    }
}

} // namespace exportcsv_test
