/*
 * Turns a synced calendar event into the texts of its list row. presentEventRow gathers the
 * trimmed title, the start as a relative date label and the ring times joined as a list. Whether
 * the event is ringing is worked out separately, by isEventRinging, and reaches the row as a plain
 * flag.
 */
#include "core/list/eventrowpresentation.h"

#include "core/foundation/dateformat.h"
#include "core/foundation/hostenvironment.h"
#include "core/foundation/text.h"
#include "core/list/datelabels.h"

#include <memory>
#include <unicode/listformatter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace brisvel::core {

namespace {

std::string joinAsList(const std::vector<std::string>& parts, const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
        icu::Locale(localeId.c_str()), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
    // Without a formatter for the locale the parts are joined by commas alone: "9:50" and "9:55"
    // give "9:50, 9:55".
    if (U_FAILURE(status) || !formatter) {
        std::string joined;
        for (const std::string& part : parts) {
            joined += (joined.empty() ? "" : ", ") + part;
        }
        return joined;
    }
    std::vector<icu::UnicodeString> items;
    items.reserve(parts.size());
    for (const std::string& part : parts) {
        items.push_back(icu::UnicodeString::fromUTF8(part));
    }
    icu::UnicodeString out;
    formatter->format(items.data(), static_cast<std::int32_t>(items.size()), out, status);
    std::string text;
    out.toUTF8String(text);
    return text;
}

} // namespace

bool isEventRinging(const SyncedCalendarEvent& event, const std::unordered_set<Uuid>& alertingIDs) {
    // One alerting alarm is enough; an event without alarms is not ringing.
    for (const CalendarEventAlarm& alarm : event.alarms) {
        if (alertingIDs.count(alarm.id) > 0) {
            return true;
        }
    }
    return false;
}

std::string eventDisplayTitle(const CalendarEventSnapshot& event) {
    std::string title = text::trimmed(event.title);
    return title.empty() ? std::string("Evento") : title;
}

std::string eventRingsText(const SyncedCalendarEvent& event) {
    const std::string locale = hostLocaleId();
    const std::string zone = hostTimeZoneId();
    std::vector<std::string> times;
    times.reserve(event.alarms.size());
    // The times keep the order of event.alarms; nothing is sorted here.
    for (const CalendarEventAlarm& alarm : event.alarms) {
        times.push_back(formatShortTime(alarm.fireDate, locale, zone));
    }
    return "Suena " + joinAsList(times, locale);
}

EventRowPresentation presentEventRow(const SyncedCalendarEvent& event, Date now, const Calendar& calendar,
                                     std::optional<std::string> calendarTitle, bool isRinging) {
    // The values must follow the order of the struct's fields: the first three are all strings, so
    // a swap would still compile.
    return EventRowPresentation{eventDisplayTitle(event.event),
                                relativeDateText(event.event.startDate, now, calendar), eventRingsText(event),
                                std::move(calendarTitle), isRinging};
}

} // namespace brisvel::core
