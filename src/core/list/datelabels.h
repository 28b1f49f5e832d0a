#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"

#include <string>

namespace brisvel::core {

// The date labels shared by every screen. Both write with the user's current locale and time zone,
// read from the environment on each call, so a change is seen by the next call.

// The short label of `date` as seen from `now`: "Hoy, 8:30", "Mañana, 21:30", "Ayer, 7:00", else the
// locale's abbreviated weekday, day and month ("vie, 19 dic, 9:30"), or day, month and year when the year
// differs from `now`'s ("2 ene 2026, 9:00"). Days and years are counted in `calendar`; the texts are
// written in the user's zone.
std::string relativeDateText(Date date, Date now, const Calendar& calendar);

// The long form: full weekday, day, full month, year, hour and minute in the locale's order.
std::string fullDateTimeText(Date date);

} // namespace brisvel::core
