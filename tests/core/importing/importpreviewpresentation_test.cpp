/*
 * Checks the texts and tones shown before an import, built from the preview, the plan and single
 * reminders. The fixture fixes the user's locale and zone because the expected strings are Spanish
 * and their times are in UTC. The tests fill in the data by hand, without running the importer or
 * ImportPlan::build, so the counts need not fit together as they would after a real import.
 */
#include "core/importing/importpreviewpresentation.h"
#include "support/civildate.h"
#include "support/userlocale.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace brisvel::core;
using brisvel::test::utcDate;
using P = ImportPreviewPresentation;

namespace {

// The labels are written in the user's locale and zone, read from the environment: Spanish in UTC here.
class ImportPreviewPresentationTest : public ::testing::Test {
protected:
    static Reminder reminder(std::string title, Date due) {
        Reminder made;
        made.id = Uuid::random();
        made.title = std::move(title);
        made.dueDate = due;
        made.createdAt = utcDate(2025, 1, 1);
        return made;
    }

    brisvel::test::ScopedUserLocale m_locale{"es_ES.UTF-8", "UTC"};
    const Calendar m_utc{"UTC", "es_ES", 2};
};

} // namespace

TEST_F(ImportPreviewPresentationTest, countsShowCompletedAndDuplicatesOnlyWhenThereAreAny) {
    ImportPreview preview;
    preview.fileName = "Due export.csv";
    // Blank entries are enough: the row count comes from the number of entries in the preview,
    // while the other counts and the header come from the plan.
    preview.result.entries.resize(4);
    ImportPlan plan;
    EXPECT_EQ(P::infoRows(preview, plan),
              (std::vector<P::InfoRow>{
                  {"Archivo", "Due export.csv"}, {"Filas leídas", "4"}, {"Con repetición", "0"}}));
    EXPECT_EQ(P::plannedHeader(plan), "Se importarán 0");
    EXPECT_FALSE(P::canImport(plan));

    Reminder repeating = reminder("Regar", utcDate(2025, 3, 10, 9));
    repeating.repeatRule = RepeatRule(RepeatRule::Frequency::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
    Reminder completed = reminder("Hecho", utcDate(2025, 3, 1));
    completed.completedAt = utcDate(2025, 3, 1, 10);
    plan.reminders = {repeating, completed, reminder("Leer", utcDate(2025, 3, 12))};
    plan.skippedDuplicates = 1234;
    // 3 planned and 1234 skipped make 1237, not 1235, so the rows read must come from the entries
    // and not from a sum over the plan.
    preview.result.entries.resize(1235);
    EXPECT_EQ(P::infoRows(preview, plan),
              (std::vector<P::InfoRow>{{"Archivo", "Due export.csv"},
                                       {"Filas leídas", "1235"}, // plain digits, no grouping
                                       {"Con repetición", "1"},
                                       {"Completados", "1"},
                                       {"Duplicados omitidos", "1234"}}));
    EXPECT_EQ(P::plannedHeader(plan), "Se importarán 3");
    EXPECT_TRUE(P::canImport(plan));
}

TEST_F(ImportPreviewPresentationTest, issueRowsNameTheLineAndTakeTheirKindsColour) {
    using Kind = ReminderCSVImporter::Issue::Kind;
    EXPECT_EQ(P::issueRow({7, Kind::skipped, "", "Fila sin título"}),
              (P::IssueRow{"Línea 7", "Línea 7: Fila sin título", P::Tone::red}));
    EXPECT_EQ(P::issueRow({12, Kind::repeatNotRecognized, "Regar", "Repetición no reconocida: a veces"}),
              (P::IssueRow{"Regar", "Línea 12: Repetición no reconocida: a veces", P::Tone::orange}));
    // The same kind with a title present is still red: the tone follows the kind, not whether the
    // line number had to stand in for a missing title.
    EXPECT_EQ(P::issueRow({4, Kind::skipped, "Pagar", "Sin fecha límite"}).detailTone, P::Tone::red);
}

TEST_F(ImportPreviewPresentationTest, plannedRowsShowTheDateLabelInRedWhenDue) {
    const Date now = utcDate(2025, 3, 10, 9, 0);
    const auto past = P::plannedRow(reminder("Pagar luz", utcDate(2025, 3, 9, 8, 30)), now, m_utc);
    EXPECT_EQ(past, (P::PlannedRow{"Pagar luz", false, "Ayer, 8:30", P::Tone::red, std::nullopt}));
    EXPECT_EQ(P::plannedRow(reminder("Ahora", now), now, m_utc).dateTone, P::Tone::red); // due now is due
    EXPECT_EQ(P::plannedRow(reminder("Luego", now.adding(60)), now, m_utc).dateTone, P::Tone::secondary);

    Reminder weekly = reminder("Regar", utcDate(2025, 3, 11, 20, 15));
    // Weekday 3 is Tuesday, counting from Sunday as 1, which fits the due date of 11 March 2025.
    weekly.repeatRule = RepeatRule(RepeatRule::Frequency::weekly, 1, 20, 15, {3}, 1, false, 0, 1, 1);
    const auto repeating = P::plannedRow(weekly, now, m_utc);
    EXPECT_EQ(repeating.dateText, "Mañana, 20:15");
    // Compared with the rule's own summary, so a change of its wording does not break this test;
    // the next check rules out that both are empty.
    EXPECT_EQ(repeating.repeatSummary, weekly.repeatRule->summary(m_utc));
    EXPECT_FALSE(repeating.repeatSummary->empty());

    // A completed reminder shows its completion, never in red, however old its due date.
    Reminder done = reminder("Hecho", utcDate(2025, 1, 2));
    // The label is taken from this time and not from the due date: 8:05 on the same day as now
    // gives "Hoy, 8:05" after "Completado".
    done.completedAt = utcDate(2025, 3, 10, 8, 5);
    EXPECT_EQ(P::plannedRow(done, now, m_utc),
              (P::PlannedRow{"Hecho", true, "Completado Hoy, 8:05", P::Tone::secondary, std::nullopt}));
}
