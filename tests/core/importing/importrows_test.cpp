/*
 * Checks how CSV text becomes reminders: finding the columns by header or by position, reading
 * dates in the calendar's zone, and reporting bad rows without stopping the import. The tests go
 * through one helper with a fixed current time and a Madrid calendar, so expected instants are
 * written in UTC, one hour behind the March wall times in the rows. A result holds entries and
 * issues, both tagged with line numbers, and a row can appear in both. Only a text with no content
 * at all is expected to throw.
 */
#include "core/importing/csvimportresult.h"
#include "core/importing/remindercsvimporter.h"
#include "support/civildate.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::test::utcDate;
using Importer = ReminderCSVImporter;
using Issue = Importer::Issue;
using Freq = RepeatRule::Frequency;

namespace importrows_test {

namespace brisvel::core {
void PrintTo(const ReminderCSVImporter::Issue& issue, std::ostream* os) {
    *os << "Issue(" << issue.line << ", " << static_cast<int>(issue.kind) << ", \"" << issue.title << "\", \""
        << issue.message << "\")";
}
} // namespace brisvel::core

namespace {

// Built on the first call and shared by the tests after that. The zone matters to the expected
// values: dates without an offset are read as Madrid wall time.
const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

const Date kNow = utcDate(2025, 3, 1, 12, 0);

// Lets ImportError pass through to the caller, which the test of empty files relies on.
Importer::Result import(std::string_view text) {
    return Importer::importRows(text, kNow, madrid());
}

} // namespace

TEST(ImportRows, headerWithSemicolonsAndLocalDates) {
    const auto result = import("Nombre;Vence\nPagar luz;2025-03-14 09:00\n");
    EXPECT_TRUE(result.issues.empty());
    ASSERT_EQ(result.entries.size(), 1u);
    const auto& entry = result.entries[0];
    EXPECT_EQ(entry.line, 2);
    EXPECT_EQ(entry.repeatText, "");
    const Reminder& r = entry.reminder;
    EXPECT_EQ(r.title, "Pagar luz");
    // 09:00 in Madrid on 14 March is 08:00 UTC, as summer time has not begun yet.
    EXPECT_EQ(r.dueDate, utcDate(2025, 3, 14, 8, 0));
    EXPECT_EQ(r.repeatRule, std::nullopt);
    EXPECT_EQ(r.retryFrom, std::nullopt);
    EXPECT_EQ(r.completedAt, std::nullopt);
    EXPECT_EQ(r.lastCompletedAt, std::nullopt);
    // The creation time is the current time handed to the importer, not the clock, so it can be
    // compared exactly.
    EXPECT_EQ(r.createdAt, kNow);
    EXPECT_TRUE(r.scheduledAlarms.empty());
    EXPECT_EQ(r.checklist, std::nullopt);
    EXPECT_EQ(r.note, "");
    EXPECT_EQ(result.reminders(), std::vector<Reminder>{r});
}

TEST(ImportRows, headerColumnsInAnyOrderWithRepeatAndCompletion) {
    const auto result = import("Due date,Title,Completado,Frecuencia\n"
                               "14/03/2025,Regar, ,  cada lunes 9:30 \n"
                               "15/03/2025,Leer,2025-03-10T10:00:00Z,\n"
                               "16/03/2025,Correr,sí,nunca\n");
    EXPECT_TRUE(result.issues.empty());
    ASSERT_EQ(result.entries.size(), 3u);
    EXPECT_EQ(result.entries[0].reminder.title, "Regar");
    // The repeat text is kept without the blanks around it, but otherwise as written in the file.
    EXPECT_EQ(result.entries[0].repeatText, "cada lunes 9:30");
    // "cada lunes 9:30" gives weekday 2, Monday when Sunday is 1, with the hour and minute taken
    // from the text.
    EXPECT_EQ(result.entries[0].reminder.repeatRule,
              RepeatRule(Freq::weekly, 1, 9, 30, {2}, 1, false, 0, 1, 1));
    EXPECT_EQ(result.entries[0].reminder.completedAt, std::nullopt);
    // The Z marks the time as UTC, so 10:00 stays 10:00 instead of being read as Madrid time.
    EXPECT_EQ(result.entries[1].reminder.completedAt, utcDate(2025, 3, 10, 10, 0));
    // A completed text that is no date leaves the reminder open, silently.
    EXPECT_EQ(result.entries[2].reminder.completedAt, std::nullopt);
    // "nunca" is understood as no repetition: there is no rule and, unlike an unreadable text, no
    // issue, while the text itself is kept.
    EXPECT_EQ(result.entries[2].reminder.repeatRule, std::nullopt);
    EXPECT_EQ(result.entries[2].repeatText, "nunca");
    // Every reminder gets its own identifier.
    EXPECT_NE(result.entries[0].reminder.id, result.entries[1].reminder.id);
}

TEST(ImportRows, withoutHeaderColumnsGoByPosition) {
    {
        const auto result = import("Comprar pan,14/03/2025,cada semana\nLeche,15/03/2025\n");
        ASSERT_EQ(result.entries.size(), 2u);
        EXPECT_EQ(result.entries[0].line, 1);
        EXPECT_EQ(result.entries[0].reminder.title, "Comprar pan");
        // A date without a time means the start of that day in Madrid: 00:00 on 14 March is 23:00
        // UTC on the 13th.
        EXPECT_EQ(result.entries[0].reminder.dueDate, utcDate(2025, 3, 13, 23, 0));
        ASSERT_TRUE(result.entries[0].reminder.repeatRule.has_value());
        EXPECT_EQ(result.entries[0].reminder.repeatRule->frequency, Freq::weekly);
        EXPECT_EQ(result.entries[0].repeatText, "cada semana");
        EXPECT_EQ(result.entries[1].repeatText, "");
    }
    {
        // Two fields in the first row: no repeat column, even where later rows have a third field.
        const auto result = import("Comprar pan,14/03/2025\nLeche,15/03/2025,cada día\n");
        ASSERT_EQ(result.entries.size(), 2u);
        EXPECT_EQ(result.entries[1].reminder.repeatRule, std::nullopt);
        EXPECT_EQ(result.entries[1].repeatText, "");
        EXPECT_TRUE(result.issues.empty());
    }
}

TEST(ImportRows, badRowsBecomeIssuesAndTheRestGoesOn) {
    const auto result = import("Título,Fecha,Repetir\n"
                               ",,\n"                                    // line 2: nothing, silently ignored
                               "  ,2025-03-14,\n"                        // line 3: no title
                               ",,cada día\n"                            // line 4: no title
                               "Pagar,mañana,\n"                         // line 5: date not read
                               "Cobrar,,\n"                              // line 6: no date
                               "\"Cita\nmédico\",2025-03-14,por favor\n" // line 7: repeat not read, imported
                               "Ok,2025-03-15,\n"                        // line 9
                               ",,,2025-03-16\n");                       // line 10: a fourth field alone
    const std::vector<Issue> expected{
        {3, Issue::Kind::skipped, "", "Fila sin título"},
        {4, Issue::Kind::skipped, "", "Fila sin título"},
        {5, Issue::Kind::skipped, "Pagar", "Fecha no reconocida: mañana"},
        {6, Issue::Kind::skipped, "Cobrar", "Sin fecha límite"},
        {7, Issue::Kind::repeatNotRecognized, "Cita\nmédico", "Repetición no reconocida: por favor"},
    };
    EXPECT_EQ(result.issues, expected);
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0].line, 7);
    EXPECT_EQ(result.entries[0].reminder.title, "Cita\nmédico");
    EXPECT_EQ(result.entries[0].reminder.repeatRule, std::nullopt);
    EXPECT_EQ(result.entries[0].repeatText, "por favor");
    EXPECT_EQ(result.entries[1].line, 9);
    // The identifier joins the line number and the message with a hyphen.
    EXPECT_EQ(result.issues[3].id(), "6-Sin fecha límite");
}

TEST(ImportRows, emptyFilesFailAndAHeaderAloneGivesNothing) {
    // Nothing at all, a byte order mark alone, blank lines with either line ending, and a single
    // quoted empty field all count as empty.
    for (const char* text : {"", "\xEF\xBB\xBF", "\n\n\r\n", "\"\"\n"}) {
        try {
            import(text);
            // Records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no error for [" << text << "]";
        } catch (const Importer::ImportError& error) {
            EXPECT_EQ(error.kind(), Importer::ImportError::Kind::empty);
            EXPECT_STREQ(error.what(), "El archivo está vacío.");
        }
    }
    const auto result = import("Recordatorio,Fecha límite\n");
    EXPECT_TRUE(result.entries.empty());
    EXPECT_TRUE(result.issues.empty());
    // The error is built directly, so this checks only its message. The std::string on the right
    // makes the comparison go by content and not by pointer.
    EXPECT_EQ(Importer::ImportError(Importer::ImportError::Kind::missingColumns).what(),
              std::string("No se encontraron las columnas de recordatorio y fecha límite."));
}

TEST(ImportRows, hugeRepeatIntervalIsImportedAsRead) {
    // The interval is the largest std::int64_t, the last value that fits. Reading keeps it even
    // though no next date can be reached with it; ImportPlan::build deals with that by leaving the
    // due date alone.
    const auto result = import("Tarea,Fecha,Repetir\nA,2025-03-14 09:00,cada 9223372036854775807 días\n");
    ASSERT_EQ(result.entries.size(), 1u);
    ASSERT_TRUE(result.entries[0].reminder.repeatRule.has_value());
    EXPECT_EQ(result.entries[0].reminder.repeatRule->interval, std::numeric_limits<std::int64_t>::max());
}

} // namespace importrows_test
