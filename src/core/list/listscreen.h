#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

// An entry of the list's "Más" menu.
struct MoreMenuEntry {
    enum class Action { importCSV, exportCSV, settings, deleteCompleted };

    Action action = Action::importCSV;
    std::string label;
    std::string symbol;
    bool isDestructive = false;

    bool operator==(const MoreMenuEntry&) const = default;
};

// The list screen's fixed texts.
struct ListScreenTexts {
    static constexpr const char* kTitle = "Recordatorios";
    static constexpr const char* kMoreMenu = "Más";
    static constexpr const char* kEmptyTitle = "Sin recordatorios";
    static constexpr const char* kEmptyDescription =
        "Créalo a mano, con la voz o con una foto, o importa un CSV exportado de Due.";
    static constexpr const char* kEmptyAction = "Importar CSV…";
};

// "Importar CSV…" always, "Exportar CSV…" with at least one reminder, "Configuración" always,
// "Eliminar completados" (destructive) with at least one completed reminder.
std::vector<MoreMenuEntry> moreMenuEntries(bool hasReminders, bool hasCompletedReminders);

// The empty state shows only when the store holds no reminder at all (completed ones count, the search
// does not) and no calendar-event ring is planned.
bool showsEmptyState(std::size_t reminderCount, std::size_t plannedEventAlarmCount);

// The action sheet's first height: the stored measured content height plus 72 when it is above 0,
// else 532 (also for a stored value that is not finite).
double actionSheetInitialHeight(std::optional<double> storedContentHeight);

} // namespace brisvel::core
