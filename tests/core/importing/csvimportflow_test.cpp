/*
 * Feeds raw file bytes to CSVImportFlow::run and checks its outcome, which holds either a preview
 * or an alert message. The export tests go the other way: they compare the written bytes exactly,
 * then import them again and expect the same reminders. Expected dates are built as UTC instants
 * where the text carries a zone, and through the Madrid calendar where it gives only a wall time.
 */
#include "core/importing/csvexportflow.h"
#include "core/importing/csvimportflow.h"
#include "support/civildate.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::test::utcDate;

namespace {

const Calendar& madrid() {
    static const Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

// The result refers into the outcome, so the outcome must outlive it; a caller that passes a
// temporary has to copy the preview within the same expression. On an alert the check fails
// without ending the test, and the shared empty preview is returned so that there is still
// something to refer to.
const ImportPreview& previewOf(const CSVImportFlow::Outcome& outcome) {
    static const ImportPreview none;
    const auto* preview = std::get_if<ImportPreview>(&outcome);
    EXPECT_NE(preview, nullptr) << "alert: " << (preview ? "" : std::get<std::string>(outcome));
    return preview ? *preview : none;
}

std::string messageOf(const CSVImportFlow::Outcome& outcome) {
    const auto* message = std::get_if<std::string>(&outcome);
    EXPECT_NE(message, nullptr);
    return message ? *message : std::string();
}

std::string utf16le(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (const char16_t unit : text) {
        // The low byte goes first, matching the FF FE mark: ñ, U+00F1, becomes F1 00.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

Reminder reminder(std::string title, Date due) {
    Reminder made;
    made.id = Uuid::random();
    made.title = std::move(title);
    made.dueDate = due;
    made.createdAt = utcDate(2025, 1, 1);
    return made;
}

} // namespace

TEST(CSVImportFlow, filesOfSeveralShapesBecomePreviews) {
    const Date now = utcDate(2025, 3, 10, 9);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> titles;
        std::vector<Date> dues;
        std::size_t issues;
    };
    // Times ending in Z are absolute, while "14/03/2025 09:00" is Madrid time, 08:00 UTC, and
    // "2/4/2025" is 2 April. The row without a date becomes an issue, not an entry, and a file
    // with only a header is still a preview. The literal is split after \xF1 because the following
    // "a" would otherwise be read as another hex digit.
    const Case cases[] = {
        {"an English export with a header, comma-separated, UTF-8 with a mark",
         "\xEF\xBB\xBFTitle,Due Date,Repeat\r\nWater the plants,2025-03-14T08:30:00Z,Every day\r\n"
         "Call mum,2025-03-15T18:00:00Z,\r\n",
         {"Water the plants", "Call mum"},
         {utcDate(2025, 3, 14, 8, 30), utcDate(2025, 3, 15, 18)},
         0},
        {"a Spanish spreadsheet: semicolons, day-first dates, Windows-1252",
         "Tarea;Fecha;Repetici\xF3n\r\nPagar la cuota del gimnasio;14/03/2025 09:00;cada mes\r\n"
         "Cumplea\xF1os de Bego\xF1"
         "a;2/4/2025;\r\nSin fecha;;\r\n",
         {"Pagar la cuota del gimnasio", "Cumpleaños de Begoña"},
         {*madrid().date(2025, 3, 14, 9, 0), *madrid().date(2025, 4, 2)},
         1},
        {"UTF-16 with its mark, tab-separated, no header",
         utf16le(u"Llamar a Nu\u00F1ez\t2025-03-14 10:00\n"),
         {"Llamar a Nuñez"},
         {*madrid().date(2025, 3, 14, 10, 0)},
         0},
        {"a header and no rows", "Recordatorio,Fecha límite\n", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = CSVImportFlow::run(c.bytes, "lista.csv", now, madrid());
        const ImportPreview& preview = previewOf(outcome);
        EXPECT_EQ(preview.fileName, "lista.csv");
        // Stops the test here on a mismatch, since the loop below indexes the entries. It also
        // indexes dues by the titles' count, so a new case needs one due date for each title.
        ASSERT_EQ(preview.result.entries.size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_EQ(preview.result.entries[i].reminder.title, c.titles[i]);
            EXPECT_EQ(preview.result.entries[i].reminder.dueDate, c.dues[i]);
            // The creation time is the moment passed to run, not the clock's, which keeps the
            // result repeatable.
            EXPECT_EQ(preview.result.entries[i].reminder.createdAt, now);
        }
        EXPECT_EQ(preview.result.issues.size(), c.issues);
    }
}

TEST(CSVImportFlow, everyImportHasAFreshId) {
    const std::string bytes = "Comprar pan,14/03/2025\n";
    const auto first = CSVImportFlow::run(bytes, "a.csv", utcDate(2025, 3, 10), madrid());
    const auto second = CSVImportFlow::run(bytes, "a.csv", utcDate(2025, 3, 10), madrid());
    // Bytes, name and time are the same in both runs, so the id cannot be derived from them.
    EXPECT_NE(previewOf(first).id, previewOf(second).id);
}

TEST(CSVImportFlow, failuresGiveTheAlertMessages) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    // There are two kinds of failure: bytes that cannot be decoded, and text that decodes but
    // holds no rows. In the UTF-16 case one byte is left after the mark, half a unit, and the
    // explicit length 3 states exactly which bytes are passed. A mark followed by blank lines
    // counts as empty.
    const Case cases[] = {
        // 0x81 is undefined in Windows-1252 and the bytes are no UTF-8 either.
        {"no text", "T\xEDtulo\x81,2025", "No se pudo leer el archivo como texto."},
        {"an odd number of UTF-16 bytes", std::string("\xFF\xFE\x41", 3),
         "No se pudo leer el archivo como texto."},
        {"no bytes", "", "El archivo está vacío."},
        {"blank lines and a mark", "\xEF\xBB\xBF\r\n\r\n\n", "El archivo está vacío."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageOf(CSVImportFlow::run(c.bytes, "x.csv", utcDate(2025, 3, 10), madrid())), c.message)
            << c.name;
    }
}

TEST(CSVExportFlow, allRemindersSortedByDueDateInTheFileBytes) {
    // Store order: a later one, a completed one, two due at the same instant, an early one.
    Reminder later = reminder("Llamar \"ya\"", utcDate(2025, 3, 20, 8, 30));
    Reminder done = reminder("Hecho, por fin", utcDate(2025, 3, 1, 7));
    // Completed five minutes after it was due: it must still be exported, and its place follows
    // the due date.
    done.completedAt = utcDate(2025, 3, 1, 7, 5);
    const Reminder tieA = reminder("Empate A", utcDate(2025, 3, 10, 9));
    const Reminder tieB = reminder("Empate B", utcDate(2025, 3, 10, 9));
    Reminder weekly = reminder("Regar", utcDate(2025, 2, 24, 8));
    weekly.repeatRule = RepeatRule(RepeatRule::Frequency::weekly, 1, 9, 0, {2}, 1, false, 0, 1, 1);
    const std::vector<Reminder> store{later, done, tieA, tieB, weekly};

    const CSVDocument document = CSVExportFlow::document(store, madrid());
    // The expected text takes the summary from the rule itself, so this test does not fix its
    // wording.
    const std::string summary = weekly.repeatRule->summary(madrid());
    // Every field is quoted and inner quotes are doubled, so Llamar "ya" ends in three quotes: two
    // for the inner one and one that closes the field. Empate A stays before Empate B as in the
    // store, so the sort has to be stable.
    EXPECT_EQ(document.data,
              "\xEF\xBB\xBF"
              "\"Recordatorio\",\"Fecha límite\",\"Repetir\",\"Completado\"\r\n"
              "\"Regar\",\"2025-02-24T08:00:00Z\",\"" +
                  summary +
                  "\",\"\"\r\n"
                  "\"Hecho, por fin\",\"2025-03-01T07:00:00Z\",\"\",\"2025-03-01T07:05:00Z\"\r\n"
                  "\"Empate A\",\"2025-03-10T09:00:00Z\",\"\",\"\"\r\n"
                  "\"Empate B\",\"2025-03-10T09:00:00Z\",\"\",\"\"\r\n"
                  "\"Llamar \"\"ya\"\"\",\"2025-03-20T08:30:00Z\",\"\",\"\"\r\n");
    // An empty store still gives the mark and the header line.
    EXPECT_EQ(CSVExportFlow::document({}, madrid()).data,
              "\xEF\xBB\xBF\"Recordatorio\",\"Fecha límite\",\"Repetir\",\"Completado\"\r\n");

    // The file reads back as the same reminders.
    const auto back =
        previewOf(CSVImportFlow::run(document.data, "Recordatorios.csv", utcDate(2025, 3, 1), madrid()));
    ASSERT_EQ(back.result.entries.size(), store.size());
    // The originals in the order expected in the file: 24 February, 1 March, the two of 10 March,
    // 20 March.
    const std::vector<const Reminder*> sorted{&weekly, &done, &tieA, &tieB, &later};
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Compared field by field because the file has only these four columns; id and creation
        // time are not written to it.
        const Reminder& read = back.result.entries[i].reminder;
        EXPECT_EQ(read.title, sorted[i]->title);
        EXPECT_EQ(read.dueDate, sorted[i]->dueDate);
        EXPECT_EQ(read.completedAt, sorted[i]->completedAt);
        // The file carries only the summary text, so equality means the importer rebuilds the
        // whole rule from those words.
        EXPECT_EQ(read.repeatRule, sorted[i]->repeatRule);
    }
    EXPECT_TRUE(back.result.issues.empty());
}

TEST(CSVExportFlow, theProposedNameIsTheDayInTheCalendarsZone) {
    // 23:30 UTC on 3 March is already 4 March in Madrid.
    EXPECT_EQ(CSVExportFlow::suggestedFileName(utcDate(2025, 3, 3, 23, 30), madrid()),
              "Recordatorios 2025-03-04.csv");
    // The same instant is still 3 March in UTC, so the day must come from the calendar passed in,
    // not from the machine's zone.
    EXPECT_EQ(CSVExportFlow::suggestedFileName(utcDate(2025, 3, 3, 23, 30), Calendar("UTC", "es_ES", 2)),
              "Recordatorios 2025-03-03.csv");
}
