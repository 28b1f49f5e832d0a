#pragma once

#include "core/foundation/calendarcontext.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brisvel::core {
struct Reminder;
} // namespace brisvel::core

namespace brisvel::platform {
class AlarmService;
class BackgroundRefreshScheduler;
class EventStore;
class Logger;
class NotificationCenter;
class Sleeper;
class UserDefaults;
} // namespace brisvel::platform

namespace brisvel::services {

class AlarmActions;
class AlarmSyncService;
class CalendarEventRingStore;
class CalendarEventSource;
class CalendarRingPlanner;
class ForwardingSyncRequester;
class NotificationDelivery;
class ReminderStore;
struct ReminderFileRead;
class SettingsStore;

// The app's stores and services, built once, in order, over the platform objects the caller owns, and
// handed out by reference: the settings, the reminders ("reminders.json" in the data folder), the
// calendar-ring bookkeeping, the calendar source, the alarm sync with the alarm and notification
// channels, the alarm actions, and the notification delivery that answers responses through them.
// The app builds one; a test builds its own over fakes. Destroyed in the reverse order.
class AppServices {
public:
    struct Platform {
        QString dataFolder;
        platform::UserDefaults& defaults;
        platform::AlarmService& alarmService;
        platform::NotificationCenter& notificationCenter;
        platform::EventStore& eventStore;
        platform::BackgroundRefreshScheduler& refreshScheduler;
        // "Now" and the user's current calendar, asked at each use.
        const core::CalendarContext& time;
        // The logger of a category ("store", "alarms", "calendar") of the app's subsystem.
        std::function<std::shared_ptr<platform::Logger>(const QString& category)> logger;
        std::shared_ptr<platform::Sleeper> sleeper;
        // Optional: a reading of the reminders file started earlier (ReminderStore::Dependencies).
        std::function<ReminderFileRead()> readAhead = {};
        // Optional: the first screen's reminders read ahead (ReminderStore::Dependencies).
        std::function<std::optional<std::vector<core::Reminder>>(const QString& filePath)> firstScreen = {};
    };

    // `logger` and `sleeper` are required as well; the platform objects must outlive this.
    explicit AppServices(Platform platform);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    SettingsStore& settings() const { return *m_settings; }
    ReminderStore& reminders() const { return *m_reminders; }
    CalendarEventRingStore& rings() const { return *m_rings; }
    CalendarEventSource& calendarEvents() const { return *m_calendarEvents; }
    AlarmSyncService& alarms() const { return *m_alarms; }
    AlarmActions& actions() const { return *m_actions; }
    NotificationDelivery& delivery() const { return *m_delivery; }

private:
    // The stores are built before the sync that reads them; their requests reach it through this.
    std::unique_ptr<ForwardingSyncRequester> m_sync;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<ReminderStore> m_reminders;
    std::unique_ptr<CalendarEventRingStore> m_rings;
    std::unique_ptr<CalendarEventSource> m_calendarEvents;
    std::unique_ptr<AlarmSyncService> m_alarms;
    std::unique_ptr<AlarmActions> m_actions;
    std::unique_ptr<NotificationDelivery> m_delivery;
};

} // namespace brisvel::services
