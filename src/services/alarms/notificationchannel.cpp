/*
 * Carries out a pass over notifications: asks permission, plans the rings, hands them to the
 * delivery and writes the outcome to the service and the reminders. The plan is given the event
 * rings the service still holds from before, so they are replaced only after it is made.
 */
#include "services/alarms/notificationchannel.h"

#include "core/alarms/notificationchannelplan.h"
#include "services/alarms/notificationdelivery.h"
#include "services/stores/reminderstore.h"

#include <utility>

namespace brisvel::services {

NotificationChannel::NotificationChannel(Dependencies dependencies)
    : m_dependencies(std::move(dependencies)) {
    // Filled in once here so that run can call the source without checking it.
    if (!m_dependencies.planRings) {
        m_dependencies.planRings = AlarmSyncService::standardRingSource();
    }
}

NotificationChannel::~NotificationChannel() = default;

NotificationDelivery& NotificationChannel::delivery(AlarmSyncService& service) {
    if (m_dependencies.delivery != nullptr) {
        return *m_dependencies.delivery;
    }
    // The center comes from the service, which is first known during a pass, so the delivery is
    // built then and kept for later passes.
    if (!m_ownDelivery) {
        m_ownDelivery =
            std::make_unique<NotificationDelivery>(service.notificationCenter(), m_dependencies.time);
    }
    return *m_ownDelivery;
}

QCoro::Task<> NotificationChannel::run(AlarmSyncService& service, core::AppSettings settings) {
    NotificationDelivery& notifications = delivery(service);
    const auto answer =
        co_await notifications.center().requestAuthorization(NotificationDelivery::kPermissions);
    const bool granted = answer && answer.value(); // a failed request counts as not granted
    service.setNotificationsAuthorized(granted);
    if (!granted) {
        service.setScheduledEventAlarms({});
        co_return;
    }

    // Taken after the permission answer, which may have waited for the user; the same time serves
    // both planning steps.
    const core::Date now = m_dependencies.time.now();
    const std::vector<core::CalendarEventAlarm> planned =
        m_dependencies.planRings(service, settings, std::nullopt, now);
    ReminderStore& store = m_dependencies.reminders;
    const core::NotificationChannelPlan plan =
        core::NotificationChannelPlan::make(store.reminders(), planned, service.scheduledEventAlarms(), now,
                                            settings, m_dependencies.time.calendar());
    service.setLimitReached(plan.limitReached());

    co_await notifications.schedule(plan.items(), settings);
    // Every item counts as scheduled, whatever the center made of it.
    store.applyScheduledAlarms(plan.scheduledAlarms());
    service.setScheduledEventAlarms(plan.scheduledRings());

    // Collected after the awaited scheduling, so a reminder completed in the meantime no longer
    // counts as open.
    std::unordered_set<core::Uuid> open;
    for (const core::Reminder& reminder : store.reminders()) {
        if (!reminder.isCompleted()) {
            open.insert(reminder.id);
        }
    }
    co_await notifications.removeDelivered(std::move(open));
}

} // namespace brisvel::services
