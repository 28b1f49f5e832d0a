/*
 * Turns a tapped quick-adjust cell into a new due date; a set time tries the due day, today and
 * tomorrow in turn.
 */
#include "core/editing/quickadjust.h"

namespace brisvel::core {

Date applyQuickAdjust(const QuickAdjustGrid::Cell& cell, Date due, OverdueAdditionBase base, Date now,
                      const Calendar& calendar) {
    switch (cell.kind) {
    case QuickAdjustGrid::Cell::Kind::setTime: {
        const Date first = cell.time.date(due, calendar);
        // A time equal to now counts as passed. Due yesterday, now 10:00, cell 09:00, base `now`:
        // yesterday's and today's 09:00 are over, so tomorrow's is taken.
        if (base == OverdueAdditionBase::dueDate || now < first) {
            return first;
        }
        const Date today = cell.time.date(now, calendar);
        if (now < today) {
            return today;
        }
        const Date tomorrow = calendar.adding(CalendarComponent::day, 1, now).value_or(now);
        return cell.time.date(tomorrow, calendar);
    }
    case QuickAdjustGrid::Cell::Kind::add: {
        const Date start = base == OverdueAdditionBase::now && !(now < due) ? now : due;
        return cell.amount.added(start, calendar);
    }
    case QuickAdjustGrid::Cell::Kind::subtract:
        return cell.amount.subtracted(due, calendar);
    }
    return due;
}

} // namespace brisvel::core
