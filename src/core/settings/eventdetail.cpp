/*
 * Turns an event and its rings into the Spanish texts of the event detail and decides when it can
 * be confirmed. The end and the duration share one test, so they appear or stay away together.
 * Durations are split into units here and worded by ICU, with a plain count of minutes when ICU
 * fails.
 */
#include "core/settings/eventdetail.h"

#include "core/foundation/dateformat.h"
#include "core/foundation/hostenvironment.h"
#include "core/list/datelabels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <vector>

namespace brisvel::core::eventdetail {

std::string alarmStateText(const CalendarEventAlarm& alarm) {
    // Tested before the lead, so a re-ring with leadMinutes 0 reads "Sin confirmar" and not "Al
    // empezar".
    if (alarm.ringIndex >= 1) {
        return "Sin confirmar";
    }
    if (alarm.leadMinutes == 0) {
        return "Al empezar";
    }
    return std::to_string(alarm.leadMinutes) + " min antes";
}

bool canAcknowledge(const SyncedCalendarEvent& event, Date date) {
    // With a start ring, an event beginning at 10:00 is refused at 9:59 and accepted from 10:00
    // on. Without one the date does not matter.
    return !(event.hasStartAlarm() && event.event.startDate > date);
}

std::string confirmationFooter(const SyncedCalendarEvent& event, Date date) {
    if (!canAcknowledge(event, date)) {
        return "Ya lo confirmaste. Podrás volver a confirmarlo cuando empiece el evento.";
    }
    return "Mientras no lo confirmes, la alarma vuelve a sonar un minuto después de cada vez que la "
           "detengas.";
}

namespace {

bool hasLaterEnd(const CalendarEventSnapshot& event) {
    // An end equal to the start counts as no end.
    return event.endDate && *event.endDate > event.startDate;
}

} // namespace

std::optional<std::string> endText(const CalendarEventSnapshot& event, Date now, const Calendar& calendar) {
    if (!hasLaterEnd(event)) {
        return std::nullopt;
    }
    if (calendar.isDateInSameDay(event.startDate, *event.endDate)) {
        return formatShortTime(*event.endDate, hostLocaleId(), hostTimeZoneId());
    }
    return relativeDateText(*event.endDate, now, calendar);
}

std::optional<std::string> durationText(const CalendarEventSnapshot& event) {
    if (!hasLaterEnd(event)) {
        return std::nullopt;
    }
    return durationText(event.endDate->secondsSince(event.startDate));
}

std::string durationText(double seconds) {
    // Whole minutes; a span too long for 64 bits (no calendar holds one) is capped.
    const double minutesDouble = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds / 60.0) : 0.0;
    // The cap comes before the cast, because converting a double outside the 64-bit range is
    // undefined.
    const auto totalMinutes = static_cast<std::int64_t>(std::min(minutesDouble, 9.0e15));
    // For 93900 seconds the total is 1565 minutes: 1 day leaves 125, which gives 2 hours and 5
    // minutes.
    const std::int64_t days = totalMinutes / 1440;
    const std::int64_t hours = (totalMinutes % 1440) / 60;
    const std::int64_t minutes = totalMinutes % 60;

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale spanish("es");
    icu::MeasureFormat format(spanish, UMEASFMT_WIDTH_WIDE, status);
    if (U_FAILURE(status)) {
        return std::to_string(totalMinutes) + " minutos";
    }
    std::vector<icu::Measure> measures;
    measures.reserve(3);
    auto add = [&](std::int64_t value, icu::MeasureUnit* unit) {
        // The create functions hand over ownership of the unit. The pointer frees it on the early
        // return, and release passes it to the Measure, which adopts it.
        std::unique_ptr<icu::MeasureUnit> owned(unit);
        if (value == 0 || U_FAILURE(status)) {
            return;
        }
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(value)), owned.release(), status);
    };
    // Largest unit first, since the measures are written in the order they are added.
    add(days, icu::MeasureUnit::createDay(status));
    add(hours, icu::MeasureUnit::createHour(status));
    add(minutes, icu::MeasureUnit::createMinute(status));
    if (measures.empty()) {
        // Under a minute: the smallest unit shown, at zero.
        measures.emplace_back(icu::Formattable(static_cast<int64_t>(0)),
                              icu::MeasureUnit::createMinute(status), status);
    }
    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text, position, status);
    // ICU calls keep an earlier failure in status, so this check also covers the creation of the
    // units and measures.
    if (U_FAILURE(status)) {
        return std::to_string(totalMinutes) + " minutos";
    }
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string fireTimeText(const CalendarEventAlarm& alarm) {
    return formatShortTime(alarm.fireDate, hostLocaleId(), hostTimeZoneId());
}

} // namespace brisvel::core::eventdetail
