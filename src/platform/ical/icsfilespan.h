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
// when every event that recurs does so by rules that end at an UNTIL (no COUNT, no RDATE or EXRULE;
// EXDATE and overrides may be there); when every DTSTART, DTEND, DURATION and RRULE of an event, and every
// zone offset, is written unfolded in the basic form and takes no parameter but TZID and VALUE (times
// only). Anything else gives no span: the file has to be parsed. A file with a series has a span that
// reaches back without end: it is left unparsed only for ranges after the series ended.
class IcsFileSpan {
public:
    // The span of the text's events, or nothing when the text is not plainly simple.
    static std::optional<IcsFileSpan> scan(std::string_view text);

    // False when no occurrence of the file's events can touch the closed interval [from, to]; true when
    // one may (the file has to be parsed to know).
    bool mayTouch(core::Date from, core::Date to) const;

    // True when the file holds no event that has a start, so no range ever has an occurrence of it.
    bool isEmpty() const { return !m_hasEvents; }

    // The closed interval outside which no occurrence lies, for a file that is not empty: from the earliest
    // instant a double holds for a file with a series.
    core::Date earliest() const { return core::Date::fromUnix(m_earliestUnix); }
    core::Date latest() const { return core::Date::fromUnix(m_latestUnix); }

private:
    bool m_hasEvents = false;
    double m_earliestUnix = 0.0;
    double m_latestUnix = 0.0;
};

} // namespace brisvel::platform
