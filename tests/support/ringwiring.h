#pragma once

// Header only: the support library itself does not link the services.

#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "core/models/appsettings.h"
#include "core/models/reminder.h"
#include "platform/alarms/alarmservice.h"
#include "platform/alarms/notificationcenter.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmchannel.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/notificationchannel.h"
#include "services/alarms/notificationdelivery.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "support/countingsyncrequester.h"
#include "support/fakeuserdefaults.h"
#include "support/manualsleeper.h"
#include "support/recordinglogger.h"

#include <QDir>
#include <QString>
#include <memory>

namespace brisvel::testing {

// Reminder rings as the app wires them over the alarm and notification services a test gives: a
// reminder store on a file in the folder, the alarm sync with both channel passes (no calendar events),
// notification delivery, and the button and notification actions. The calendar is UTC; the settings
// are the test's, read at each use.
class RingWiring {
public:
    RingWiring(platform::AlarmService& alarms, platform::NotificationCenter& center, const core::Clock& clock,
               const QString& folder, const core::AppSettings& settings)
        : m_settings(settings) {
        services::ReminderStore::Dependencies storeDependencies;
        storeDependencies.filePath = QDir(folder).filePath(QStringLiteral("reminders.json"));
        storeDependencies.logger =
            std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        storeDependencies.clock = &clock;
        storeDependencies.calendar = calendar;
        storeDependencies.followUp = [this] { return m_settings.followUp; };
        storeDependencies.sync = &requests;
        store = std::make_unique<services::ReminderStore>(std::move(storeDependencies));

        delivery = std::make_unique<services::NotificationDelivery>(center, calendar);
        const services::AlarmSyncService::RingSource noEvents =
            [](services::AlarmSyncService&, const core::AppSettings&,
               const std::optional<std::unordered_set<core::Uuid>>&,
               core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
        services::AlarmSyncService::Dependencies syncDependencies;
        syncDependencies.alarmService = &alarms;
        syncDependencies.notificationCenter = &center;
        syncDependencies.settings = [this] { return m_settings; };
        syncDependencies.logger =
            std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("sync"));
        syncDependencies.sleeper = std::make_shared<ManualSleeper>();
        syncDependencies.alarmPass = std::make_unique<services::AlarmChannel>(
            services::AlarmChannel::Dependencies{store.get(), &clock, calendar, noEvents});
        syncDependencies.notificationPass =
            std::make_unique<services::NotificationChannel>(services::NotificationChannel::Dependencies{
                store.get(), delivery.get(), &clock, calendar, noEvents});
        sync = std::make_unique<services::AlarmSyncService>(std::move(syncDependencies));

        services::AlarmActions::Dependencies actionDependencies;
        actionDependencies.alarmService = &alarms;
        actionDependencies.reminders = store.get();
        actionDependencies.settings = [this] { return m_settings; };
        actionDependencies.rings = &rings;
        actionDependencies.sync = sync.get();
        actionDependencies.clock = &clock;
        actions = std::make_unique<services::AlarmActions>(std::move(actionDependencies));
        delivery->becomeDelegate(*actions);
    }

    static core::Calendar calendar() { return core::Calendar("UTC", "es_ES", 2); }

    // The reminder with the id, or null when there is none.
    const core::Reminder* reminder(core::Uuid id) const {
        for (const core::Reminder& candidate : store->reminders()) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    }

    CountingSyncRequester requests;
    FakeUserDefaults defaults;
    services::CalendarEventRingStore rings{defaults};
    std::unique_ptr<services::ReminderStore> store;
    std::unique_ptr<services::NotificationDelivery> delivery;
    std::unique_ptr<services::AlarmSyncService> sync;
    std::unique_ptr<services::AlarmActions> actions;

private:
    const core::AppSettings& m_settings;
};

} // namespace brisvel::testing
