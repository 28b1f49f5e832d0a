/*
 * Computes what the complete-or-snooze sheet shows and how tall it is, and picks the reminders for
 * the checklist picker. The functions keep no state: fitHeight turns a measurement of the content
 * into a sheet height, and cappedHeight limits a sheet height to the room on the screen.
 */
#include "core/editing/actionsheetrules.h"

#include "core/editing/timeamountsorting.h"
#include "core/models/reminder.h"

#include <algorithm>
#include <cmath>

namespace brisvel::core {

std::vector<SnoozeButton> ActionSheetRules::snoozeButtons(const std::vector<TimeAmount>& options,
                                                          const TimeAmount& defaultSnooze) {
    std::vector<TimeAmount> amounts = options;
    sortTimeAmounts(amounts);
    // Dropping repeats keeps the first of each and the order, so the list stays sorted.
    amounts = uniqueTimeAmounts(amounts);
    std::vector<SnoozeButton> buttons;
    buttons.reserve(amounts.size());
    for (const TimeAmount& amount : amounts) {
        // When the default snooze is not among the options, no button is marked.
        buttons.push_back(SnoozeButton{amount, std::to_string(amount.value) + " " + amount.shortUnitLabel(),
                                       amount == defaultSnooze});
    }
    return buttons;
}

std::string ActionSheetRules::navigationTitle(const Reminder* reminder) {
    return reminder != nullptr && reminder->repeatRule ? "Completar esta vez o posponer"
                                                       : "Completar o posponer";
}

int ActionSheetRules::snoozeColumns(int width) {
    // n columns need n × 96 + (n − 1) × 8, hence the spacing added to both sides of the division:
    // 304 gives 312 / 104 = 3 columns, 303 gives 2.
    return std::max(1, (width + kSnoozeSpacing) / (kSnoozeCellMinimumWidth + kSnoozeSpacing));
}

std::optional<ActionSheetRules::Fit> ActionSheetRules::fitHeight(double measuredWidth, double measuredHeight,
                                                                 double currentSheetHeight) {
    // A NaN width would pass the minimum test below, because comparisons with NaN are false.
    if (!std::isfinite(measuredWidth) || !std::isfinite(measuredHeight)) {
        return std::nullopt;
    }
    const double width = std::ceil(measuredWidth);
    const double height = std::ceil(measuredHeight);
    if (width < kMinimumMeasuredWidth || !(height > 0.0)) {
        return std::nullopt;
    }
    const double sheetHeight = height + kAllowance;
    // A measured height of 459.2 becomes 460 and gives 532; if the sheet already has 532, there is
    // nothing to apply.
    if (sheetHeight == currentSheetHeight) {
        return std::nullopt;
    }
    return Fit{sheetHeight, height};
}

double ActionSheetRules::cappedHeight(double sheetHeight, double availableHeight) {
    // With no positive available height the sheet keeps its height instead of shrinking to
    // nothing.
    return availableHeight > 0.0 ? std::min(sheetHeight, availableHeight) : sheetHeight;
}

std::vector<const Reminder*> checklistCandidates(const std::vector<Reminder>& reminders,
                                                 std::optional<Uuid> editedReminderID) {
    // The pointers lead into `reminders`, so they hold only while that vector lives and is not
    // changed.
    std::vector<const Reminder*> candidates;
    for (const Reminder& reminder : reminders) {
        if (reminder.checklist && !reminder.completedAt &&
            (!editedReminderID || reminder.id != *editedReminderID)) {
            candidates.push_back(&reminder);
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Reminder* a, const Reminder* b) { return a->dueDate < b->dueDate; });
    return candidates;
}

} // namespace brisvel::core
