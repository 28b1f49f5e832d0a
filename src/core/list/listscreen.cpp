/*
 * Decides, from the arguments alone, what the list screen's menu holds, when the empty state shows
 * and how tall the action sheet first is.
 */
#include "core/list/listscreen.h"

#include <cmath>

namespace brisvel::core {

std::vector<MoreMenuEntry> moreMenuEntries(bool hasReminders, bool hasCompletedReminders) {
    using Action = MoreMenuEntry::Action;
    // Import and settings are unconditional, so the menu has two to four entries, in a fixed
    // order.
    std::vector<MoreMenuEntry> entries{{Action::importCSV, "Importar CSV…", "square.and.arrow.down", false}};
    if (hasReminders) {
        entries.push_back({Action::exportCSV, "Exportar CSV…", "square.and.arrow.up", false});
    }
    entries.push_back({Action::settings, "Configuración", "gear", false});
    if (hasCompletedReminders) {
        entries.push_back({Action::deleteCompleted, "Eliminar completados", "trash", true});
    }
    return entries;
}

bool showsEmptyState(std::size_t reminderCount, std::size_t plannedEventAlarmCount) {
    return reminderCount == 0 && plannedEventAlarmCount == 0;
}

double actionSheetInitialHeight(std::optional<double> storedContentHeight) {
    // A missing height became 0 above and so gives 532; a stored 300 gives 372.
    const double stored = storedContentHeight.value_or(0.0);
    // A value that is not a finite positive number (a damaged setting) counts as none.
    return std::isfinite(stored) && stored > 0.0 ? stored + 72.0 : 532.0;
}

} // namespace brisvel::core
