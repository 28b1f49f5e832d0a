/*
 * Wires the app's stores and services together in dependency order, each step using objects built
 * by earlier ones. The stores request syncs and the sync reads the stores; a forwarding requester
 * breaks that circle, as it exists first and gets its target once the alarm sync is built.
 * Notification responses end in the same actions object that is built over the stores and the
 * sync. The destructor cuts the forwarding before the members go away.
 */
#include "services/app/appservices.h"

#include "platform/foundation/haptics.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/sleeper.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmchannel.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/calendarringplanner.h"
#include "services/alarms/notificationchannel.h"
#include "services/alarms/notificationdelivery.h"
#include "services/calendar/calendareventsource.h"
#include "services/foundation/syncrequester.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderfileread.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"

#include <QDir>
#include <utility>

namespace brisvel::services {

AppServices::AppServices(Platform platform) : m_sync(std::make_unique<ForwardingSyncRequester>()) {
    // Calling an empty std::function would throw at the first category, so a missing logger or
    // sleeper ends the process here, before anything is built.
    if (!platform.logger || !platform.sleeper) {
        qFatal("AppServices necesita el registro y la espera de la plataforma");
    }
    // Platform holds this as a reference, so the alias names the caller's object and stays valid
    // after the by-value parameter is gone.
    const core::CalendarContext& time = platform.time;

    m_settings = std::make_unique<SettingsStore>(platform.defaults, *m_sync);

    // The follow-up setting is asked through a raw pointer at each call, not fixed here. That
    // pointer stays valid because m_settings is declared before m_reminders and so is destroyed
    // after it.
    m_reminders = std::make_unique<ReminderStore>(ReminderStore::Dependencies{
        .filePath = QDir(platform.dataFolder).filePath(QString::fromLatin1(ReminderStore::kFileName)),
        .logger = platform.logger(QStringLiteral("store")),
        .time = time,
        .followUp = [settings = m_settings.get()] { return settings->stored().followUp; },
        .sync = m_sync.get(),
        .readAhead = std::move(platform.readAhead),
        .firstScreen = std::move(platform.firstScreen),
    });

    m_rings = std::make_unique<CalendarEventRingStore>(platform.defaults);

    m_calendarEvents = std::make_unique<CalendarEventSource>(CalendarEventSource::Dependencies{
        .store = platform.eventStore,
        .syncRequester = *m_sync,
        .refreshScheduler = platform.refreshScheduler,
        .logger = platform.logger(QStringLiteral("calendar")),
        .clock = time.clock(),
    });

    // The planner's callback keeps a raw pointer to the calendar source, which is declared before
    // m_alarms and therefore outlives it.
    m_alarms = std::make_unique<AlarmSyncService>(AlarmSyncService::Dependencies{
        .alarmService = platform.alarmService,
        .notificationCenter = platform.notificationCenter,
        .settings = *m_settings,
        .logger = platform.logger(QStringLiteral("alarms")),
        .sleeper = std::move(platform.sleeper),
        .alarmPass = std::make_unique<AlarmChannel>(
            AlarmChannel::Dependencies{.reminders = *m_reminders, .time = time}),
        .notificationPass = std::make_unique<NotificationChannel>(
            NotificationChannel::Dependencies{.reminders = *m_reminders, .time = time}),
        .calendarPlanner = std::make_shared<CalendarRingPlanner>(
            *m_rings, [source = m_calendarEvents.get()](
                          const std::vector<std::string>& calendarIDs, core::Date from,
                          core::Date to) { return source->finishedEvents(calendarIDs, from, to); }),
    });
    // Requests made through m_sync can reach the alarm sync only from here on, since it did not
    // exist while the stores were built.
    m_sync->setTarget(m_alarms.get());

    m_actions = std::make_unique<AlarmActions>(AlarmActions::Dependencies{
        .alarmService = platform.alarmService,
        .reminders = *m_reminders,
        .settings = *m_settings,
        .rings = *m_rings,
        .sync = *m_alarms,
        .clock = time.clock(),
        .successHaptic = platform::playSuccessHaptic,
    });

    // Notification answers go through the same actions as the alarm buttons.
    m_delivery = std::make_unique<NotificationDelivery>(platform.notificationCenter, time);
    // Done last, because responses may be answered from now on and need the finished actions.
    m_delivery->becomeDelegate(*m_actions);
}

// Members go in reverse order of declaration: the alarm sync before the stores, and m_sync last.
// Without the reset, m_sync would still point to a destroyed sync service while the stores are
// being destroyed.
AppServices::~AppServices() {
    // Requests made while the members below go away reach nothing.
    m_sync->setTarget(nullptr);
}

} // namespace brisvel::services
