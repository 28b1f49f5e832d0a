/*
 * Checks how one tap on a quick-adjust cell turns a due date into a new one. applyQuickAdjust()
 * takes the cell (set a time, add or subtract an amount), the due date, the setting for overdue
 * reminders, the current time and the calendar, and returns the new date. A table covers the
 * combinations with a fixed noon as now, and a second test covers a late evening.
 */
#include "core/editing/quickadjust.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using Cell = QuickAdjustGrid::Cell;
using Unit = TimeAmount::Unit;

namespace quickadjust_test {

namespace {

const Calendar kMadrid("Europe/Madrid", "es_ES", 2);

Date at(int y, int m, int d, int h, int min = 0) {
    return *kMadrid.date(y, m, d, h, min);
}

} // namespace

TEST(QuickAdjust, setTimeAndAmountsFollowTheOverdueBase) {
    // Now: Wednesday 17 December 2025, 12:00 in Madrid.
    const Date now = at(2025, 12, 17, 12);
    const auto base = OverdueAdditionBase::dueDate;
    const auto fromNow = OverdueAdditionBase::now;
    // The cases below are brace-initialized in field order, so a new field or a changed order
    // affects every row.
    struct Case {
        const char* name;
        Cell cell;
        Date due;
        // Decides where an overdue reminder counts from. Subtracting ignores it: minus one day
        // from the 17th at 9:00 gives the 16th at 9:00 even under now, not noon.
        OverdueAdditionBase base;
        Date expected;
    };
    // Under now, a set time lands on the first day, from the later of today and the due day, on
    // which it is still ahead: at noon, 18:00 is today but 10:00 is tomorrow. The daylight saving
    // row spans only 23 hours, so adding 24 hours instead of a calendar day would give 10:00.
    const Case cases[] = {
        {"due base keeps the due day, even in the past", Cell::setTime({18, 0}), at(2025, 12, 16, 9), base,
         at(2025, 12, 16, 18)},
        {"now base: today when still ahead", Cell::setTime({18, 0}), at(2025, 12, 16, 9), fromNow,
         at(2025, 12, 17, 18)},
        {"now base: tomorrow when today's has passed", Cell::setTime({10, 0}), at(2025, 12, 16, 9), fromNow,
         at(2025, 12, 18, 10)},
        {"now base: the due day when that time is ahead", Cell::setTime({18, 0}), at(2025, 12, 18, 9),
         fromNow, at(2025, 12, 18, 18)},
        {"now base: overdue +1 h counts from now", Cell::add({1, Unit::hour}), at(2025, 12, 17, 9), fromNow,
         at(2025, 12, 17, 13)},
        {"now base: due this instant counts from now", Cell::add({10, Unit::minute}), now, fromNow,
         at(2025, 12, 17, 12, 10)},
        {"due base: overdue +1 h counts from the due date", Cell::add({1, Unit::hour}), at(2025, 12, 17, 9),
         base, at(2025, 12, 17, 10)},
        {"future due date: +1 h from it under now", Cell::add({1, Unit::hour}), at(2025, 12, 20, 9), fromNow,
         at(2025, 12, 20, 10)},
        {"−1 day goes back into the past under now", Cell::subtract({1, Unit::day}), at(2025, 12, 17, 9),
         fromNow, at(2025, 12, 16, 9)},
        {"+1 week is seven days", Cell::add({1, Unit::week}), at(2025, 12, 20, 9), base, at(2025, 12, 27, 9)},
        {"+1 month caps at the month's end", Cell::add({1, Unit::month}), at(2026, 1, 31, 9), base,
         at(2026, 2, 28, 9)},
        {"+1 day keeps the wall clock across the DST change", Cell::add({1, Unit::day}), at(2026, 3, 28, 9),
         base, at(2026, 3, 29, 9)},
    };
    for (const Case& c : cases) {
        // The name identifies the failing row, and EXPECT lets the remaining rows run.
        EXPECT_EQ(applyQuickAdjust(c.cell, c.due, c.base, now, kMadrid), c.expected) << c.name;
    }
}

TEST(QuickAdjust, setTimeUnderNowLateAtNightGivesTomorrow) {
    const Date now = at(2025, 12, 17, 23, 30);
    // 21:00 has passed at 23:30, so today's date, which is also the due day, is skipped.
    EXPECT_EQ(
        applyQuickAdjust(Cell::setTime({21, 0}), at(2025, 12, 17, 9), OverdueAdditionBase::now, now, kMadrid),
        at(2025, 12, 18, 21));
}

} // namespace quickadjust_test
