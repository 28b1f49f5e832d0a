#pragma once

#include "core/models/calendareventsnapshot.h"
#include "platform/calendar/eventstore.h"

#include <optional>
#include <string>
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::ui {

// What the list's event rows and the event detail do with a calendar event: look up its calendar,
// confirm an occurrence ("Enterado"), and open the desktop's calendar program.
class CalendarEventActions {
public:
    virtual ~CalendarEventActions() = default;
    // The calendar of that id, or nothing when it is gone or not readable.
    virtual std::optional<platform::EventCalendar> calendar(const std::string& calendarID) const = 0;
    // Confirms the occurrence: its ring is cancelled and it is not scheduled again.
    virtual QCoro::Task<> acknowledge(core::CalendarEventSnapshot event) = 0;
    virtual bool canOpenCalendarApp() const = 0;
    virtual void openCalendarApp() = 0;
};

} // namespace brisvel::ui
