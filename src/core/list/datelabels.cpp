/*
 * Builds date labels from two sources: the passed calendar decides which day and year a date
 * belongs to, while the host's locale and zone shape the written text.
 */
#include "core/list/datelabels.h"

#include "core/foundation/dateformat.h"
#include "core/foundation/hostenvironment.h"

namespace brisvel::core {

namespace {

// Moves `now`, not `date`; when the calendar gives no moved date the answer is false, and the
// caller goes on to its next form.
bool isInSameDayAsDayMovedBy(Date date, Date now, std::int64_t days, const Calendar& calendar) {
    const auto moved = calendar.adding(CalendarComponent::day, days, now);
    return moved && calendar.isDateInSameDay(date, *moved);
}

} // namespace

std::string relativeDateText(Date date, Date now, const Calendar& calendar) {
    const std::string locale = hostLocaleId();
    const std::string zone = hostTimeZoneId();
    const std::string time = formatShortTime(date, locale, zone);

    if (calendar.isDateInSameDay(date, now)) {
        return "Hoy, " + time;
    }
    if (isInSameDayAsDayMovedBy(date, now, 1, calendar)) {
        return "Mañana, " + time;
    }
    if (isInSameDayAsDayMovedBy(date, now, -1, calendar)) {
        return "Ayer, " + time;
    }
    // 31 December seen from 2 January is two days back but in another year, so it is written with
    // its year.
    const bool sameYear = calendar.components(date).year == calendar.components(now).year;
    return formatSkeleton(date, sameYear ? "EEEdMMM" : "dMMMy", locale, zone) + ", " + time;
}

std::string fullDateTimeText(Date date) {
    return formatSkeleton(date, "EEEEdMMMMyjm", hostLocaleId(), hostTimeZoneId());
}

} // namespace brisvel::core
