#pragma once

#include "core/foundation/date.h"

#include <optional>
#include <string_view>

namespace brisvel::platform {

// The stretch of time within which every occurrence of an iCalendar file's events lies, in whatever zone
// they are read, found from the text alone (no libical, microseconds per file). It answers only for
// plainly simple files: a calendar store can then leave unparsed every such file that a range cannot
// touch, and the range's occurrences are exactly those a full parse of every file gives.
//
// A file is plainly simple when it is one or more VCALENDAR objects made only of the components
// VEVENT, VTODO, VJOURNAL, VFREEBUSY, VTIMEZONE (with STANDARD and DAYLIGHT) and VALARM, properly
// nested, in CRLF or LF lines without NUL, lone CR or blank lines, every property name in upper case;
// when no event has extra dates or exclusion rules (RDATE, EXRULE); when every DTSTART, DTEND and
// DURATION of an event, and every zone offset, is written unfolded in the basic form and takes no
// parameter but TZID and VALUE. Anything else gives no span: the file has to be parsed.
//
// A series (RRULE) is taken to give no occurrence before its start, the rule's first instance (as the
// format defines it, and as libical expands it); it ends where every rule of it ends at an UNTIL written
// plainly, and never otherwise. Excluded dates and overrides (EXDATE, RECURRENCE-ID) only take
// occurrences away; an override's own times are its DTSTART and DTEND.
class IcsFileSpan {
public:
    // The span of the text's events, or nothing when the text is not plainly simple.
    static std::optional<IcsFileSpan> scan(std::string_view text);

    // False when no occurrence of the file's events can touch the closed interval [from, to]; true when
    // one may (the file has to be parsed to know).
    bool mayTouch(core::Date from, core::Date to) const;

    // True when the file holds no event that has a start, so no range ever has an occurrence of it.
    bool isEmpty() const { return !m_hasEvents; }

    // The closed interval outside which no occurrence lies, for a file that is not empty: to the last
    // instant a double holds for a file with an endless series.
    core::Date earliest() const { return core::Date::fromUnix(m_earliestUnix); }
    core::Date latest() const { return core::Date::fromUnix(m_latestUnix); }

private:
    bool m_hasEvents = false;
    double m_earliestUnix = 0.0;
    double m_latestUnix = 0.0;
};

} // namespace brisvel::platform
