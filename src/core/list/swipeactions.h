#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/appsettings.h"
#include "core/models/syncedcalendarevent.h"

#include <string>
#include <vector>

namespace brisvel::core {

struct Reminder;

// What a row button does.
enum class RowAction { complete, remove, postpone, markPending, edit, acknowledge };

// The colour of a row button.
enum class ActionTint { green, red, indigo, eventTint, gray, none };

// One button of a swipe group or of a row's context menu.
struct RowActionButton {
    RowAction action = RowAction::complete;
    std::string label;
    std::string symbol;
    ActionTint tint = ActionTint::none;
    // The row leaves the list with the deletion animation when the button runs.
    bool isDestructive = false;
    bool isEnabled = true;

    bool operator==(const RowActionButton&) const = default;
};

enum class SwipeEdge { leading, trailing };

// The two swipe groups of a row. A right-to-left drag reveals `trailing`, a left-to-right drag
// `leading`; a full drag runs the group's first button. A group may be empty.
struct SwipeActions {
    std::vector<RowActionButton> leading;
    std::vector<RowActionButton> trailing;

    const std::vector<RowActionButton>& group(SwipeEdge edge) const {
        return edge == SwipeEdge::leading ? leading : trailing;
    }
    bool operator==(const SwipeActions&) const = default;
};

// The edge that holds "Completar" (trailing for right-to-left, the default), and the other one.
SwipeEdge completeSwipeEdge(SwipeCompleteDirection direction);
SwipeEdge otherSwipeEdge(SwipeCompleteDirection direction);

// True when completing the reminder at `completionTime` would move it to another section of the list
// at `now`: always for one without repeat rule, for a repeating one when its next occurrence lies in
// another date section.
bool completionMovesSection(const Reminder& reminder, Date completionTime, Date now,
                            const Calendar& calendar);

// The swipe groups of a reminder row. On the complete edge, for an open reminder only: "Completar"
// ("checkmark", green; destructive when `completionMoves`). On the other edge: "Eliminar" ("trash",
// destructive), then, for an open reminder with the complete edge trailing, "Posponer" ("zzz", indigo).
SwipeActions reminderSwipeActions(const Reminder& reminder, SwipeCompleteDirection direction,
                                  bool completionMoves);

// The context menu of a row. A completed reminder: "Marcar como pendiente", "Editar", "Eliminar". An
// open reminder offers its swipe buttons: "Completar", then "Posponer" when it has one, then "Eliminar".
std::vector<RowActionButton> reminderContextMenu(const Reminder& reminder, SwipeCompleteDirection direction);

// The trailing "Enterado" of an event row ("checkmark.circle"). Not destructive while rings are
// acknowledged at the start and the event has not started; disabled (gray) while an at-start ring is
// planned and the start lies after now; otherwise tinted with the event alarm colour.
RowActionButton acknowledgeButton(const SyncedCalendarEvent& event, Date now, bool ringsAcknowledgedAtStart);
SwipeActions eventSwipeActions(const SyncedCalendarEvent& event, Date now, bool ringsAcknowledgedAtStart);

} // namespace brisvel::core
