/*
 * Reads the alarm service's list, has the calendar rings planned, and lets core::AlarmChannelPlan
 * work out which alarms to cancel and which to schedule. The plan is told of each ring the service
 * accepts, so what is written back to the stores reflects what was really scheduled. The memo and
 * the id list live from one pass to the next, so runs must follow one another, as the chain in
 * AlarmSyncService makes them.
 */
#include "services/alarms/alarmchannel.h"

#include "core/alarms/alarmchannelplan.h"
#include "platform/foundation/logger.h"
#include "services/stores/reminderstore.h"

#include <algorithm>
#include <utility>

namespace brisvel::services {

using platform::AlarmAuthorizationState;

AlarmChannel::AlarmChannel(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {
    if (!m_dependencies.planRings) {
        m_dependencies.planRings = AlarmSyncService::standardRingSource();
    }
}

QCoro::Task<> AlarmChannel::run(AlarmSyncService& service, core::AppSettings settings) {
    if (service.authorizationState() != AlarmAuthorizationState::authorized) {
        service.setScheduledEventAlarms({});
        co_return;
    }
    platform::AlarmService& alarmService = service.alarmService();
    const auto listed = alarmService.alarms();
    // Without a list there is nothing to compare with, so no alarm is cancelled or scheduled, and
    // the reminders' records and the limit flag stay as the last pass left them.
    if (!listed) {
        const QString description = listed.error().description;
        service.setLastError(description);
        service.logger().error(u"No se pudieron leer las alarmas: %{public}s", {description});
        service.setScheduledEventAlarms({});
        co_return;
    }
    const QList<platform::Alarm>& alarms = listed.value();
    std::vector<core::AlarmChannelPlan::ExistingAlarm> existing;
    existing.reserve(static_cast<std::size_t>(alarms.size()));
    for (const platform::Alarm& alarm : alarms) {
        existing.push_back({alarm.id, alarm.state == platform::AlarmState::alerting});
    }
    // The ring planner's set of ids, built again only when the list holds other ids than last time.
    if (!m_existingIDs ||
        !std::equal(m_listedIDs.begin(), m_listedIDs.end(), existing.begin(), existing.end(),
                    [](const core::Uuid& id, const auto& alarm) { return id == alarm.id; })) {
        // An unset m_existingIDs forces the first build, since an empty first list would equal the
        // empty m_listedIDs. The comparison goes by order too: [B, A] after [A, B] builds the set
        // again, with the same content.
        m_listedIDs.clear();
        m_listedIDs.reserve(existing.size());
        m_existingIDs.emplace();
        m_existingIDs->reserve(existing.size());
        for (const auto& alarm : existing) {
            m_listedIDs.push_back(alarm.id);
            m_existingIDs->insert(alarm.id);
        }
    }

    // One reading of the clock serves both the ring planner and the plan, so that they judge by
    // the same moment.
    const core::Date now = m_dependencies.time.now();
    const std::vector<core::CalendarEventAlarm> planned =
        m_dependencies.planRings(service, settings, m_existingIDs, now);
    ReminderStore& store = m_dependencies.reminders;
    // A negative capacity counts as 0, because casting -1 to std::size_t would give a huge limit.
    // No capacity at all is passed on as nullopt.
    const std::optional<int> capacity = alarmService.capacity();
    core::AlarmChannelPlan plan = core::AlarmChannelPlan::make(
        existing, store.reminders(), planned, now, settings, m_dependencies.time.calendar(),
        capacity ? std::optional<std::size_t>(static_cast<std::size_t>(std::max(0, *capacity)))
                 : std::nullopt,
        &m_memo);

    // Cancelling comes before scheduling so that the freed slots are there for the missing rings.
    for (const core::Uuid& id : plan.cancelled()) {
        alarmService.cancel(id); // a failure is ignored
    }

    std::optional<QString> failure;
    bool limitHit = false;
    for (const core::MissingAlarm& ring : plan.missing()) {
        core::Uuid alarmID;
        platform::AlarmConfiguration configuration;
        if (const auto* event = std::get_if<core::CalendarEventAlarm>(&ring.ring)) {
            alarmID = event->id;
            configuration = AlarmSyncService::calendarEventAlarmConfiguration(*event, settings);
        } else {
            const auto& reminderRing = std::get<core::MissingAlarm::ReminderRing>(ring.ring);
            // A calendar ring is scheduled under its own id, a reminder's ring under a fresh one
            // that the plan learns of only after the service has accepted it.
            alarmID = core::Uuid::random();
            configuration = AlarmSyncService::reminderAlarmConfiguration(
                *reminderRing.reminder, reminderRing.date, alarmID, settings);
        }
        const auto scheduled = co_await alarmService.schedule(alarmID, std::move(configuration));
        if (scheduled) {
            plan.recordScheduled(ring, alarmID);
        } else if (scheduled.error().kind == platform::AlarmError::Kind::maximumLimitReached) {
            // Ends the loop without setting `failure`: the limit is reported through
            // setLimitReached(), not as an error.
            limitHit = true;
            break;
        } else {
            // Costs only this ring, and the loop goes on. If two rings fail, both are logged but
            // the second description is the one published.
            failure = scheduled.error().description;
            service.logger().error(u"No se pudo programar «%{private}s»: %{public}s",
                                   {QString::fromStdString(ring.title()), *failure});
        }
    }

    if (auto records = plan.takeScheduledAlarms()) {
        store.applyScheduledAlarms(*records);
    }
    service.setScheduledEventAlarms(plan.scheduledRings(planned));
    // After a pass without failures this is nullopt, which clears an earlier pass's error.
    service.setLastError(failure);
    // Only when rings really were left out: for want of room in the plan, or refused by the service.
    service.setLimitReached(limitHit || plan.leftOut());
}

} // namespace brisvel::services
