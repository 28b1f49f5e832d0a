#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/importing/importplan.h"
#include "core/importing/importpreview.h"
#include "core/importing/remindercsvimporter.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

struct Reminder;

// What the import preview shows, decided here so that the screen only lays it out and draws it: its
// fixed texts, the counts of a plan, and the texts and tones of an issue's row and a planned reminder's
// row.
struct ImportPreviewPresentation {
    ImportPreviewPresentation() = delete;

    static constexpr std::string_view kTitle = "Importar CSV";
    static constexpr std::string_view kCancel = "Cancelar";
    static constexpr std::string_view kImport = "Importar";
    static constexpr std::string_view kSkipDuplicates = "Omitir duplicados";
    static constexpr std::string_view kAdvancePastDue = "Pasar repetitivos vencidos a su próxima fecha";
    static constexpr std::string_view kOptionsFooter =
        "Un duplicado tiene el mismo título que uno que ya tienes y la misma fecha o la misma repetición. "
        "Los vencidos que queden se programan para sonar en el siguiente minuto.";
    static constexpr std::string_view kIssuesHeader = "Avisos";

    enum class Tone { primary, secondary, red, orange };

    struct InfoRow {
        std::string label;
        std::string value;
        bool operator==(const InfoRow&) const = default;
    };
    struct IssueRow {
        std::string title;           // the row's title, or "Línea 7" for a row without one
        std::string detail;          // "Línea 7: Fila sin título"
        Tone detailTone = Tone::red; // red for a skipped row, orange for a repeat that was not read
        bool operator==(const IssueRow&) const = default;
    };
    struct PlannedRow {
        std::string title;
        bool completed = false;          // the date line then carries a check mark
        std::string dateText;            // the due date's label, or "Completado " and the completion's label
        Tone dateTone = Tone::secondary; // red for an open reminder due at or before now
        std::optional<std::string> repeatSummary; // shown with the repeat symbol
        bool operator==(const PlannedRow&) const = default;
    };

    // The first section: "Archivo", "Filas leídas" (entries read), "Con repetición" (always), then
    // "Completados" and "Duplicados omitidos" only when at least 1; counts in plain decimal digits.
    static std::vector<InfoRow> infoRows(const ImportPreview& preview, const ImportPlan& plan);
    // The header of the last section: "Se importarán " and the number of planned reminders.
    static std::string plannedHeader(const ImportPlan& plan);
    // "Importar" is enabled only when something is planned.
    static bool canImport(const ImportPlan& plan) { return !plan.reminders.empty(); }

    static IssueRow issueRow(const ReminderCSVImporter::Issue& issue);
    // The labels follow relativeDateText seen from `now`, in the user's locale and zone.
    static PlannedRow plannedRow(const Reminder& reminder, Date now, const Calendar& calendar);
};

} // namespace brisvel::core
