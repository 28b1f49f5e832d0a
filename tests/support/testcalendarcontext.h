#pragma once

#include "core/foundation/calendarcontext.h"

namespace brisvel::testing {

// The screens' time in a test: the test's clock and whatever its calendar variable holds when asked, so
// that a test that moves the clock or changes the calendar is seen at the next use.
class TestCalendarContext final : public core::CalendarContext {
public:
    TestCalendarContext(const core::Clock& clock, const core::Calendar& calendar)
        : m_clock(clock), m_calendar(calendar) {}
    const core::Clock& clock() const override { return m_clock; }
    core::Calendar calendar() const override { return m_calendar; }

private:
    const core::Clock& m_clock;
    const core::Calendar& m_calendar;
};

} // namespace brisvel::testing
