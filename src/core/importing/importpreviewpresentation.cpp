/*
 * Turns an import's result and its plan into the Spanish texts and tones of the preview. The
 * functions keep no state: the current time and the calendar are passed in, so the same arguments
 * describe the same moment. The number of rows read comes from the preview, while the other counts
 * come from the plan.
 */
#include "core/importing/importpreviewpresentation.h"

#include "core/list/datelabels.h"

namespace brisvel::core {

namespace {

std::string lineText(std::int64_t line) {
    return "Línea " + std::to_string(line);
}

} // namespace

std::vector<ImportPreviewPresentation::InfoRow>
ImportPreviewPresentation::infoRows(const ImportPreview& preview, const ImportPlan& plan) {
    // The rows read are counted before duplicates are dropped: 10 entries with 2 duplicates show
    // 10 here, while a completed plan's header says 8.
    std::vector<InfoRow> rows{
        {"Archivo", preview.fileName},
        {"Filas leídas", std::to_string(preview.result.entries.size())},
        {"Con repetición", std::to_string(plan.repeatingCount())},
    };
    if (const auto completed = plan.completedCount(); completed >= 1) {
        rows.push_back({"Completados", std::to_string(completed)});
    }
    if (plan.skippedDuplicates >= 1) {
        rows.push_back({"Duplicados omitidos", std::to_string(plan.skippedDuplicates)});
    }
    return rows;
}

std::string ImportPreviewPresentation::plannedHeader(const ImportPlan& plan) {
    return "Se importarán " + std::to_string(plan.reminders.size());
}

ImportPreviewPresentation::IssueRow
ImportPreviewPresentation::issueRow(const ReminderCSVImporter::Issue& issue) {
    return IssueRow{
        issue.title.empty() ? lineText(issue.line) : issue.title,
        lineText(issue.line) + ": " + issue.message,
        issue.kind == ReminderCSVImporter::Issue::Kind::repeatNotRecognized ? Tone::orange : Tone::red,
    };
}

ImportPreviewPresentation::PlannedRow
ImportPreviewPresentation::plannedRow(const Reminder& reminder, Date now, const Calendar& calendar) {
    PlannedRow row;
    row.title = reminder.title;
    if (reminder.completedAt) {
        row.completed = true;
        row.dateText = "Completado " + relativeDateText(*reminder.completedAt, now, calendar);
        row.dateTone = Tone::secondary;
    } else {
        row.dateText = relativeDateText(reminder.dueDate, now, calendar);
        // Equality counts as due, so a reminder due exactly now is red. Completed reminders never
        // reach this test and stay secondary however old their due date is.
        row.dateTone = reminder.dueDate <= now ? Tone::red : Tone::secondary;
    }
    if (reminder.repeatRule) {
        row.repeatSummary = reminder.repeatRule->summary(calendar);
    }
    return row;
}

} // namespace brisvel::core
