#pragma once

#include "ui/foundation/calendareventactions.h"

namespace brisvel::platform {
class CalendarAppLauncher;
}
namespace brisvel::services {
class AlarmSyncService;
class CalendarEventSource;
} // namespace brisvel::services

namespace brisvel::app {

// The screens' calendar event actions over the app's services: the calendar source for a calendar,
// the alarm sync for "Enterado", the desktop's calendar program for "Abrir Calendario".
class AppCalendarEventActions final : public ui::CalendarEventActions {
public:
    AppCalendarEventActions(services::CalendarEventSource& events, services::AlarmSyncService& alarms,
                            const platform::CalendarAppLauncher& launcher);

    std::optional<platform::EventCalendar> calendar(const std::string& calendarID) const override;
    QCoro::Task<> acknowledge(core::CalendarEventSnapshot event) override;
    bool canOpenCalendarApp() const override;
    void openCalendarApp() override;

private:
    services::CalendarEventSource& m_events;
    services::AlarmSyncService& m_alarms;
    const platform::CalendarAppLauncher& m_launcher;
};

} // namespace brisvel::app
