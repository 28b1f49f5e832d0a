/*
 * Passes each call straight on to the calendar source, the alarm sync or the calendar launcher and
 * keeps no state but references to them, so all three must outlive this object.
 */
#include "app/appcalendareventactions.h"

#include "platform/calendar/calendarapplauncher.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/calendar/calendareventsource.h"

#include <utility>

namespace brisvel::app {

AppCalendarEventActions::AppCalendarEventActions(services::CalendarEventSource& events,
                                                 services::AlarmSyncService& alarms,
                                                 const platform::CalendarAppLauncher& launcher)
    : m_events(events), m_alarms(alarms), m_launcher(launcher) {}

std::optional<platform::EventCalendar>
AppCalendarEventActions::calendar(const std::string& calendarID) const {
    return m_events.calendar(QString::fromStdString(calendarID));
}

// The snapshot is taken by value, so the coroutine's frame owns it and the caller's event may go
// away while the alarm sync is awaited.
QCoro::Task<> AppCalendarEventActions::acknowledge(core::CalendarEventSnapshot event) {
    co_await m_alarms.acknowledge(std::move(event));
}

bool AppCalendarEventActions::canOpenCalendarApp() const {
    return m_launcher.canLaunch();
}

void AppCalendarEventActions::openCalendarApp() {
    m_launcher.launch();
}

} // namespace brisvel::app
