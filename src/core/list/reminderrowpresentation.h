#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace brisvel::core {

struct Reminder;

// The colour role of a caption of a row.
enum class CaptionStyle {
    secondary, // the muted text colour
    alert,     // red: overdue
    tint,      // the reminder alarm tint
};

// One icon-and-text line under a row's title.
struct RowCaption {
    std::string text;
    std::string symbol;
    CaptionStyle style = CaptionStyle::secondary;

    bool operator==(const RowCaption&) const = default;
};

// What a reminder's row shows, computed for the minute `now` of the list.
struct ReminderRowPresentation {
    struct ChecklistLine {
        Uuid id;
        std::string title;
        bool isDone = false; // struck through, secondary, "checkmark.square.fill"; else "square"

        bool operator==(const ChecklistLine&) const = default;
    };

    std::string title;
    bool isCompleted = false;             // title struck through and secondary
    std::vector<ChecklistLine> checklist; // empty when the reminder has no checklist or an empty one
    // Open: the due label ("alarm" with alarms scheduled or coming, "bell.slash" without; red when due at or
    // before now) and, when overdue with a later ring, "Vuelve a sonar <time>" ("arrow.clockwise", tint).
    // Completed: "Completado <relative date>" ("checkmark", secondary).
    std::vector<RowCaption> status;
    std::optional<RowCaption> repeat; // the rule's summary, "repeat", secondary (caption font)
    bool isRinging = false;           // the ringing badge "alarm.waves.left.and.right.fill", read "Sonando"

    bool operator==(const ReminderRowPresentation&) const = default;

    static constexpr const char* kRingingSymbol = "alarm.waves.left.and.right.fill";
    static constexpr const char* kRingingAccessibilityLabel = "Sonando";
};

// What a screen reader says for a reminder's row: what a sighted user reads in it, joined with ", " in
// this order: the title, the due label (or "Completado ..."), "vencido" when it is overdue, the next
// ring, the repeat summary, the checklist's progress ("2 de 5 casillas marcadas") and "Sonando".
std::string rowAccessibilityLabel(const ReminderRowPresentation& row);

// True when one of the reminder's scheduled alarms is ringing now.
bool isReminderRinging(const Reminder& reminder, const std::unordered_set<Uuid>& alertingIDs);

// The row of a reminder. Dates are written with the user's locale and zone (relativeDateText); days are
// counted in `calendar`. `limitReached`: the alarms or notifications hit the system's limit, so a reminder
// still to come without alarms gets them in a later pass (the banner says so) and is not shown as one
// that will not ring.
ReminderRowPresentation presentReminderRow(const Reminder& reminder, Date now, const Calendar& calendar,
                                           bool isRinging, bool limitReached = false);

} // namespace brisvel::core
