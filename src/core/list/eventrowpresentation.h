#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/syncedcalendarevent.h"

#include <optional>
#include <string>
#include <unordered_set>

namespace brisvel::core {

// What a calendar event's row in the list shows.
struct EventRowPresentation {
    std::string title;                        // the trimmed title, "Evento" when blank
    std::string dateText;                     // relativeDateText of the start, with the symbol "calendar"
    std::string ringsText;                    // "Suena 9:50, 9:55 y 10:00"
    std::optional<std::string> calendarTitle; // with the calendar's colour dot before the rings text
    bool isRinging = false;

    bool operator==(const EventRowPresentation&) const = default;
};

// The title an event shows: trimmed of white space and newlines, "Evento" when nothing is left.
std::string eventDisplayTitle(const CalendarEventSnapshot& event);

// "Suena " and the fire times of every ring in order (short time), joined with the locale's list
// conjunction ("9:50, 9:55 y 10:00" in Spanish).
std::string eventRingsText(const SyncedCalendarEvent& event);

// True when one of the event's rings is ringing now.
bool isEventRinging(const SyncedCalendarEvent& event, const std::unordered_set<Uuid>& alertingIDs);

// The row of an event; `calendarTitle` is that of the event's calendar when it is known.
EventRowPresentation presentEventRow(const SyncedCalendarEvent& event, Date now, const Calendar& calendar,
                                     std::optional<std::string> calendarTitle, bool isRinging);

} // namespace brisvel::core
