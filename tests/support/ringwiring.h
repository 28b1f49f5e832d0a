#pragma once

// Header only: the support library itself does not link the services.

#include "core/foundation/calendarcontext.h"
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
#include "support/settingsvalue.h"

#include <QDir>
#include <QString>
#include <memory>

namespace brisvel::testing {

// Reminder rings as the app wires them over the alarm and notification services a test gives: a
// reminder store on a file in the folder, the alarm sync with both channel passes (no calendar events),
// notification delivery, and the button and notification actions. The calendar is UTC; the settings
// are the test's, read at each use.
class RingWiring {
    // The test's clock, in UTC, and its settings; declared first, so that they outlive everything built
    // over them.
    core::FixedCalendarContext m_time;
    SettingsValue m_settingsInForce;

public:
    RingWiring(platform::AlarmService& alarms, platform::NotificationCenter& center, const core::Clock& clock,
               const QString& folder, const core::AppSettings& settings)
        : m_time(clock, calendar()), m_settingsInForce(settings), m_settings(settings) {
        store = std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
            .filePath = QDir(folder).filePath(QStringLiteral("reminders.json")),
            .logger = std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"),
                                                        QStringLiteral("store")),
            .time = m_time,
            .followUp = [this] { return m_settings.followUp; },
            .sync = &requests,
        });

        delivery = std::make_unique<services::NotificationDelivery>(center, m_time);
        const services::AlarmSyncService::RingSource noEvents =
            [](services::AlarmSyncService&, const core::AppSettings&,
               const std::optional<std::unordered_set<core::Uuid>>&,
               core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
        sync = std::make_unique<services::AlarmSyncService>(services::AlarmSyncService::Dependencies{
            .alarmService = alarms,
            .notificationCenter = center,
            .settings = m_settingsInForce,
            .logger =
                std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("sync")),
            .sleeper = std::make_shared<ManualSleeper>(),
            .alarmPass = std::make_unique<services::AlarmChannel>(services::AlarmChannel::Dependencies{
                .reminders = *store, .time = m_time, .planRings = noEvents}),
            .notificationPass =
                std::make_unique<services::NotificationChannel>(services::NotificationChannel::Dependencies{
                    .reminders = *store, .time = m_time, .delivery = delivery.get(), .planRings = noEvents}),
        });

        actions = std::make_unique<services::AlarmActions>(services::AlarmActions::Dependencies{
            .alarmService = alarms,
            .reminders = *store,
            .settings = m_settingsInForce,
            .rings = rings,
            .sync = *sync,
            .clock = clock,
        });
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
