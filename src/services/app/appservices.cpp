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
    if (platform.defaults == nullptr || platform.alarmService == nullptr ||
        platform.notificationCenter == nullptr || platform.eventStore == nullptr ||
        platform.refreshScheduler == nullptr || platform.clock == nullptr || !platform.calendar ||
        !platform.logger || !platform.sleeper) {
        qFatal("AppServices necesita todos los objetos de la plataforma");
    }
    const core::Clock* clock = platform.clock;
    const std::function<core::Calendar()> calendar = platform.calendar;

    m_settings = std::make_unique<SettingsStore>(*platform.defaults, *m_sync);

    ReminderStore::Dependencies store;
    store.filePath = QDir(platform.dataFolder).filePath(QString::fromLatin1(ReminderStore::kFileName));
    store.logger = platform.logger(QStringLiteral("store"));
    store.clock = clock;
    store.calendar = calendar;
    store.followUp = [settings = m_settings.get()] { return settings->stored().followUp; };
    store.sync = m_sync.get();
    store.readAhead = std::move(platform.readAhead);
    m_reminders = std::make_unique<ReminderStore>(std::move(store));

    m_rings = std::make_unique<CalendarEventRingStore>(*platform.defaults);

    CalendarEventSource::Dependencies source;
    source.store = platform.eventStore;
    source.syncRequester = m_sync.get();
    source.refreshScheduler = platform.refreshScheduler;
    source.logger = platform.logger(QStringLiteral("calendar"));
    source.clock = clock;
    m_calendarEvents = std::make_unique<CalendarEventSource>(std::move(source));

    AlarmSyncService::Dependencies sync;
    sync.alarmService = platform.alarmService;
    sync.notificationCenter = platform.notificationCenter;
    sync.settings = [settings = m_settings.get()] { return settings->stored(); };
    sync.logger = platform.logger(QStringLiteral("alarms"));
    sync.sleeper = std::move(platform.sleeper);
    sync.alarmPass =
        std::make_unique<AlarmChannel>(AlarmChannel::Dependencies{m_reminders.get(), clock, calendar, {}});
    sync.notificationPass = std::make_unique<NotificationChannel>(
        NotificationChannel::Dependencies{m_reminders.get(), nullptr, clock, calendar, {}});
    sync.calendarPlanner = std::make_shared<CalendarRingPlanner>(
        *m_rings, [source = m_calendarEvents.get()](const std::vector<std::string>& calendarIDs,
                                                    core::Date from, core::Date to) {
            return source->finishedEvents(calendarIDs, from, to);
        });
    m_alarms = std::make_unique<AlarmSyncService>(std::move(sync));
    m_sync->setTarget(m_alarms.get());

    AlarmActions::Dependencies actions;
    actions.alarmService = platform.alarmService;
    actions.reminders = m_reminders.get();
    actions.settings = [settings = m_settings.get()] { return settings->stored(); };
    actions.rings = m_rings.get();
    actions.sync = m_alarms.get();
    actions.clock = clock;
    actions.successHaptic = platform::playSuccessHaptic;
    m_actions = std::make_unique<AlarmActions>(std::move(actions));

    // Notification answers go through the same actions as the alarm buttons.
    m_delivery = std::make_unique<NotificationDelivery>(*platform.notificationCenter, calendar);
    m_delivery->becomeDelegate(*m_actions);
}

AppServices::~AppServices() {
    // Requests made while the members below go away reach nothing.
    m_sync->setTarget(nullptr);
}

} // namespace brisvel::services
