#pragma once

#include "core/foundation/calendarcontext.h"

namespace brisvel::app {

// The machine's time: the system clock and the user's current calendar, read again at each use.
// Only the composition root builds one; everything else takes a core::CalendarContext.
class SystemCalendarContext final : public core::CalendarContext {
public:
    const core::Clock& clock() const override { return m_clock; }
    core::Calendar calendar() const override;

private:
    core::SystemClock m_clock;
};

} // namespace brisvel::app
