#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "platform/ical/icsoccurrence.h"
#include "platform/ical/icstextlimits.h"

#include <cstddef>
#include <memory>
#include <optional>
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
    static constexpr std::size_t kMaxLineLength = IcsTextLimits::kMaxLineLength;

    // Reads iCalendar text. Gives nothing, with the reason in `error` (in Spanish, for the log), when the
    // text is not an iCalendar object (no VCALENDAR, cut short, binary) or passes a limit of IcsTextLimits,
    // which libical never sees then. Events of every VCALENDAR of the text are read. A readable file whose
    // single events are broken is read; those events are left out of every range: those without a start
    // that can be read (see `eventsWithoutStart`), and series whose rule repeats more often than hourly or
    // can never match (see `refusals`), which are never expanded.
    static std::unique_ptr<IcsDocument> parse(std::string_view text, std::string& error);

    ~IcsDocument();
    IcsDocument(const IcsDocument&) = delete;
    IcsDocument& operator=(const IcsDocument&) = delete;

    // Every occurrence that touches the closed interval [from, to]: it starts at or before `to` and
    // ends at or after `from`. Events in file order, the occurrences of a series in time order, each
    // replacing override where its series has the occurrence. Empty when `to` is before `from`.
    // Each series is expanded within the budget; a series that runs out gives what it found so far. The
    // budget counts work, not time, so the same file always gives the same occurrences.
    // `cutShort`, when given, receives the number of series that ran out.
    std::vector<IcsOccurrence> occurrences(core::Date from, core::Date to, const core::Calendar& local,
                                           std::size_t* cutShort = nullptr) const;

    // Why each refused series was left out, one line per series, in file order (in Spanish).
    const std::vector<std::string>& refusals() const;
    // The titles (SUMMARY) of the events left out for a missing or unreadable DTSTART, in file order.
    const std::vector<std::optional<std::string>>& eventsWithoutStart() const { return m_withoutStart; }

    // What the expansion of one read may cost, in steps of the rules' iterators: each series stops after
    // `maxStepsPerSeries`, and all the series of the file together after `maxStepsPerFile`: about half a
    // second of work, five times what 20,000 weekly series take for the days of a read.
    struct Budget {
        std::size_t maxStepsPerSeries = 20000;
        std::size_t maxStepsPerFile = 100000;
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
    std::vector<std::optional<std::string>> m_withoutStart;
    Budget m_budget;
};

} // namespace brisvel::platform
