#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"

namespace brisvel::core {

// The time every rule that shows or plans dates reads: "now" and the user's calendar (time zone,
// locale, first weekday), both asked at each use, since the user may change the zone while the app
// runs. The composition root owns the machine's; a test pins both.
class CalendarContext {
public:
    virtual ~CalendarContext() = default;
    virtual const Clock& clock() const = 0;
    virtual Calendar calendar() const = 0;
    Date now() const { return clock().now(); }
};

// A context over a given clock and a calendar that changes only when told (tests, previews).
class FixedCalendarContext final : public CalendarContext {
public:
    FixedCalendarContext(const Clock& clock, Calendar calendar)
        : m_clock(clock), m_calendar(std::move(calendar)) {}
    const Clock& clock() const override { return m_clock; }
    Calendar calendar() const override { return m_calendar; }
    void setCalendar(Calendar calendar) { m_calendar = std::move(calendar); }

private:
    const Clock& m_clock;
    Calendar m_calendar;
};

} // namespace brisvel::core
