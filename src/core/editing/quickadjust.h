#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/appsettings.h"
#include "core/models/quickadjustgrid.h"

namespace brisvel::core {

// The due date a tapped cell of the quick-adjust grid gives, from the draft's due date `due`.
// - Set time, base `dueDate`: that time on the due date's day, even in the past. Base `now`: that time on
//   the due day when still ahead, else today's when still ahead, else tomorrow's (counted from now).
// - Add: from the due date, or from now when the base is `now` and the reminder is due (at or before
//   now). Subtract: always from the due date. Calendar units; the unit's seconds when the calendar
//   cannot add.
Date applyQuickAdjust(const QuickAdjustGrid::Cell& cell, Date due, OverdueAdditionBase base, Date now,
                      const Calendar& calendar);

} // namespace brisvel::core
