#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "platform/ical/icsoccurrence.h"

#include <chrono>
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
// time. A document is used by one thread at a time; different documents are parsed and expanded on
// several threads at once.
class IcsDocument {
public:
    // Lines longer than this make a text unreadable (libical reads them in quadratic time).
    static constexpr std::size_t kMaxLineLength = std::size_t{1024} * 1024;

    // Reads iCalendar text. Gives nothing, with the reason in `error`, when the text is not an
    // iCalendar object (no VCALENDAR, cut short, binary, a line longer than kMaxLineLength). A readable
    // file whose single events are broken (no start, say) is read; those events are left out of every
    // range. So are series whose rule repeats more often than hourly or can never match (see
    // `refusals`): they are never expanded.
    static std::unique_ptr<IcsDocument> parse(std::string_view text, std::string& error);

    ~IcsDocument();
    IcsDocument(const IcsDocument&) = delete;
    IcsDocument& operator=(const IcsDocument&) = delete;

    // Every occurrence that touches the closed interval [from, to]: it starts at or before `to` and
    // ends at or after `from`. Events in file order, the occurrences of a series in time order, each
    // replacing override where its series has the occurrence. Empty when `to` is before `from`.
    // Each series is expanded within the budget; a series that runs out gives what it found so far.
    // `cutShort`, when given, receives the number of series that ran out.
    std::vector<IcsOccurrence> occurrences(core::Date from, core::Date to, const core::Calendar& local,
                                           std::size_t* cutShort = nullptr) const;

    // Why each refused series was left out, one line per series, in file order.
    const std::vector<std::string>& refusals() const;

    // What the expansion of one read may cost: each series stops after so many steps of the rule's
    // iterator or so much time, and once one has, the rest of the file shares `hostileFileTime`.
    struct Budget {
        std::size_t maxStepsPerSeries = 20000;
        std::chrono::milliseconds seriesTime{10};
        std::chrono::milliseconds hostileFileTime{50};
    };
    void setBudget(const Budget& budget) { m_budget = budget; }

    // The number of events read (series and overrides alike).
    std::size_t eventCount() const;

private:
    struct Event;
    IcsDocument();

    // Holds the parsed components of recurring events only; absent when the file has none.
    icalcomponent_impl* m_root = nullptr;
    std::vector<Event> m_events;
    std::vector<std::string> m_refusals;
    Budget m_budget;
};

} // namespace brisvel::platform
