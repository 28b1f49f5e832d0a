#pragma once

#include "core/foundation/uuid.h"
#include "core/models/timeamount.h"

#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

struct Reminder;

// One snooze button of the action sheet.
struct SnoozeButton {
    TimeAmount amount;
    std::string label;      // "10 min", "1 h", "2 días"
    bool isDefault = false; // drawn in the app's tint

    bool operator==(const SnoozeButton&) const = default;
};

// The rules of the complete-or-snooze sheet.
struct ActionSheetRules {
    static constexpr const char* kHeightKey = "reminderActionSheet.contentHeight";
    // Added to the measured content height for the sheet's own frame.
    static constexpr double kAllowance = 72.0;
    // The sheet's height while nothing was measured yet.
    static constexpr double kFallbackHeight = 532.0;
    // Narrower measurements are ignored.
    static constexpr double kMinimumMeasuredWidth = 300.0;
    // Between the slide's completion and the sheet closing.
    static constexpr double kCompletionDelaySeconds = 0.35;
    // Columns of the snooze grid: at least this wide, this far apart.
    static constexpr int kSnoozeCellMinimumWidth = 96;
    static constexpr int kSnoozeSpacing = 8;

    // The settings' snooze options shortest first, repeats removed; the default one marked.
    static std::vector<SnoozeButton> snoozeButtons(const std::vector<TimeAmount>& options,
                                                   const TimeAmount& defaultSnooze);
    // "Completar esta vez o posponer" for an existing repeating reminder, else "Completar o posponer".
    static std::string navigationTitle(const Reminder* reminder);
    // Columns of the adaptive snooze grid for the available width; at least one.
    static int snoozeColumns(int width);

    // The result of a new measurement of the content column.
    struct Fit {
        double sheetHeight = 0.0;   // the new height of the sheet, allowance included
        double contentHeight = 0.0; // what is remembered, without the allowance
        bool operator==(const Fit&) const = default;
    };
    // Both sides are rounded up first; a width under 300 or no height is ignored, and so is a result
    // equal to the current sheet height. None: nothing changes and nothing is written.
    static std::optional<Fit> fitHeight(double measuredWidth, double measuredHeight,
                                        double currentSheetHeight);
    // The sheet's height on a screen: never above the screen's available height.
    static double cappedHeight(double sheetHeight, double availableHeight);
};

// The reminders the checklist picker offers: open ones with a checklist (an empty one counts), due
// earliest first, equal due dates in store order. The reminder being edited is never offered.
std::vector<const Reminder*> checklistCandidates(const std::vector<Reminder>& reminders,
                                                 std::optional<Uuid> editedReminderID);

} // namespace brisvel::core
