#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "platform/ical/icsoccurrence.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
struct icalcomponent_impl;
}

namespace brisvel::platform {

// The events of one iCalendar file (text/calendar), read once and asked for their occurrences in any
// number of date ranges.
//
// Times with a TZID are read in that zone (the file's VTIMEZONE, else the system's zone of that name);
// UTC times as they are; floating times and dates (all-day events) in the zone of the calendar the
// caller passes, which is the user's. Recurring events are expanded with libical (RRULE, RDATE,
// EXDATE); an event with a RECURRENCE-ID replaces the occurrence of its series that starts at that
// time. Not safe for use from two threads at once.
class IcsDocument {
public:
    // Reads iCalendar text. Gives nothing, with the reason in `error`, when the text is not an
    // iCalendar object (no VCALENDAR, cut short, binary). A readable file whose single events are
    // broken (no start, say) is read; those events are left out of every range.
    static std::unique_ptr<IcsDocument> parse(std::string_view text, std::string& error);

    ~IcsDocument();
    IcsDocument(const IcsDocument&) = delete;
    IcsDocument& operator=(const IcsDocument&) = delete;

    // Every occurrence that touches the closed interval [from, to]: it starts at or before `to` and
    // ends at or after `from`. Events in file order, the occurrences of a series in time order, each
    // replacing override where its series has the occurrence. Empty when `to` is before `from`.
    std::vector<IcsOccurrence> occurrences(core::Date from, core::Date to, const core::Calendar& local) const;

    // The number of events read (series and overrides alike).
    std::size_t eventCount() const;

private:
    struct Event;
    IcsDocument();

    // Holds the parsed components of recurring events only; absent when the file has none.
    icalcomponent_impl* m_root = nullptr;
    std::vector<Event> m_events;
};

} // namespace brisvel::platform
