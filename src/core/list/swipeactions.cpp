/*
 * Decides which buttons a row offers on a swipe and in its context menu, and how each is drawn.
 * For a reminder the swipe direction picks the edge that completes, and the other edge takes the
 * remaining buttons. completionMovesSection works out the kind of answer that reminderSwipeActions
 * takes as `completionMoves`. An event has a single button, whose state follows from its start
 * time and the ring setting.
 */
#include "core/list/swipeactions.h"

#include "core/list/listcontent.h"
#include "core/models/reminder.h"

namespace brisvel::core {

namespace {

RowActionButton deleteButton() {
    return {RowAction::remove, "Eliminar", "trash", ActionTint::red, true, true};
}

RowActionButton postponeButton() {
    return {RowAction::postpone, "Posponer", "zzz", ActionTint::indigo, false, true};
}

// Completion is tested first, so the due date of a completed reminder plays no part in its
// section.
SectionKind sectionOf(const Reminder& reminder, const SectionBoundaries& boundaries) {
    return reminder.isCompleted() ? SectionKind::completed : boundaries.kind(reminder.dueDate);
}

} // namespace

SwipeEdge completeSwipeEdge(SwipeCompleteDirection direction) {
    return direction == SwipeCompleteDirection::rightToLeft ? SwipeEdge::trailing : SwipeEdge::leading;
}

// Mirrors completeSwipeEdge, so the two groups of a row never land on the same edge.
SwipeEdge otherSwipeEdge(SwipeCompleteDirection direction) {
    return direction == SwipeCompleteDirection::rightToLeft ? SwipeEdge::leading : SwipeEdge::trailing;
}

bool completionMovesSection(const Reminder& reminder, Date completionTime, Date now,
                            const Calendar& calendar) {
    // Completes a copy, leaving the caller's reminder untouched. Both states are then judged
    // against the same boundaries, so a difference comes from the completion alone: a due date
    // that moves from one day to another inside `week` gives false.
    Reminder completed = reminder;
    completed.complete(completionTime, calendar);
    const SectionBoundaries boundaries = SectionBoundaries::make(now, calendar);
    return sectionOf(completed, boundaries) != sectionOf(reminder, boundaries);
}

SwipeActions reminderSwipeActions(const Reminder& reminder, SwipeCompleteDirection direction,
                                  bool completionMoves) {
    std::vector<RowActionButton> completeGroup;
    // Deletion goes in first because a full drag runs the group's first button; postponing is
    // added behind it. For a completed reminder it is the only button, and completeGroup stays
    // empty.
    std::vector<RowActionButton> otherGroup{deleteButton()};
    if (!reminder.isCompleted()) {
        completeGroup.push_back(
            {RowAction::complete, "Completar", "checkmark", ActionTint::green, completionMoves, true});
        if (otherSwipeEdge(direction) == SwipeEdge::leading) {
            otherGroup.push_back(postponeButton());
        }
    }
    SwipeActions actions;
    if (completeSwipeEdge(direction) == SwipeEdge::trailing) {
        actions.trailing = std::move(completeGroup);
        actions.leading = std::move(otherGroup);
    } else {
        actions.leading = std::move(completeGroup);
        actions.trailing = std::move(otherGroup);
    }
    return actions;
}

std::vector<RowActionButton> reminderContextMenu(const Reminder& reminder, SwipeCompleteDirection direction) {
    if (reminder.isCompleted()) {
        return {{RowAction::markPending, "Marcar como pendiente", "arrow.uturn.backward", ActionTint::none,
                 false, true},
                {RowAction::edit, "Editar", "pencil", ActionTint::none, false, true},
                deleteButton()};
    }
    std::vector<RowActionButton> menu{
        {RowAction::complete, "Completar", "checkmark", ActionTint::green, false, true}};
    // The same test as for the swipe groups, so the menu offers postponing exactly when a swipe
    // does, that is with rightToLeft.
    if (otherSwipeEdge(direction) == SwipeEdge::leading) {
        menu.push_back(postponeButton());
    }
    menu.push_back(deleteButton());
    return menu;
}

RowActionButton acknowledgeButton(const SyncedCalendarEvent& event, Date now, bool ringsAcknowledgedAtStart) {
    // Both tests turn at the same instant: when `now` equals the start, beforeStart is false and
    // the button is enabled.
    const bool beforeStart = now < event.event.startDate;
    const bool enabled = !(event.hasStartAlarm() && event.event.startDate > now);
    // With ringsAcknowledgedAtStart true, a start at 10:00 and no start alarm, at 9:50 the button
    // is enabled and not destructive; from 10:00 on it is destructive.
    return {RowAction::acknowledge,
            "Enterado",
            "checkmark.circle",
            enabled ? ActionTint::eventTint : ActionTint::gray,
            !(ringsAcknowledgedAtStart && beforeStart),
            enabled};
}

SwipeActions eventSwipeActions(const SyncedCalendarEvent& event, Date now, bool ringsAcknowledgedAtStart) {
    SwipeActions actions;
    // The leading group stays empty, so a left-to-right drag has no button to reveal.
    actions.trailing.push_back(acknowledgeButton(event, now, ringsAcknowledgedAtStart));
    return actions;
}

} // namespace brisvel::core
