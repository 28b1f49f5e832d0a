/*
 * Runs the sync passes that bring alarms or notifications in step with the settings, and holds the
 * observable state those passes publish. Updates from the alarm service and the refresh timer go
 * through requestSync(), which gathers close requests into one; callers that need the pass to be
 * done await sync(). Passes form a chain, each waiting for the one started before it. In a pass,
 * `ignoresSilentMode` chooses the channel that is filled, and the other one is cleared first. The
 * setters emit only when a value really changes, so a pass that changes nothing stays quiet for
 * listeners.
 */
#include "services/alarms/alarmsyncservice.h"

#include "platform/alarms/notificationcenter.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/sleeper.h"
#include "platform/foundation/utf8text.h"
#include "services/alarms/calendarringplanner.h"

#include <qcoro/qcorosignal.h>
#include <utility>

namespace brisvel::services {

using platform::AlarmAuthorizationState;

void SyncPassHandle::finish() {
    // The flag is set before the signal, so that anyone who reacts to the signal already finds the
    // pass finished.
    m_finished = true;
    emit finished();
}

namespace {

using platform::toQString;

platform::AlarmButton button(const core::AlarmButtonSpec& spec) {
    return {toQString(spec.text), toQString(spec.systemImageName), {1.0, 1.0, 1.0}};
}

std::optional<platform::AlarmButton> button(const std::optional<core::AlarmButtonSpec>& spec) {
    return spec ? std::optional(button(*spec)) : std::nullopt;
}

std::optional<platform::AlarmIntent> intent(const std::optional<core::AlarmIntentSpec>& spec) {
    if (!spec) {
        return std::nullopt;
    }
    using Kind = platform::AlarmIntent::Kind;
    // The switch has no default, so a kind added to core::AlarmIntentSpec needs its own case here;
    // without one it would leave as snoozeReminder, the starting value.
    Kind kind = Kind::snoozeReminder;
    switch (spec->kind) {
    case core::AlarmIntentSpec::Kind::snoozeReminder:
        kind = Kind::snoozeReminder;
        break;
    case core::AlarmIntentSpec::Kind::snoozeOptions:
        kind = Kind::snoozeOptions;
        break;
    case core::AlarmIntentSpec::Kind::calendarEventRingStop:
        kind = Kind::calendarEventRingStop;
        break;
    case core::AlarmIntentSpec::Kind::calendarEventOpenApp:
        kind = Kind::calendarEventOpenApp;
        break;
    }
    // A spec without a reminder gets an empty id text, which the intents take as no reminder.
    return platform::AlarmIntent{kind, spec->reminderID ? toQString(spec->reminderID->toString()) : QString(),
                                 toQString(spec->alarmID.toString())};
}

// Reminder and calendar alarms are both converted here, so a new field of core::AlarmPresentation
// has to be copied in this one place.
platform::AlarmConfiguration configuration(const core::AlarmPresentation& presentation) {
    platform::AlarmConfiguration out;
    out.fireDate = presentation.fireDate;
    out.title = toQString(presentation.title);
    out.stopButton = button(presentation.stopButton);
    out.secondaryButton = button(presentation.secondaryButton);
    out.secondaryButtonIsCustom = presentation.secondaryButtonIsCustom;
    out.stopIntent = intent(presentation.stopIntent);
    out.secondaryIntent = intent(presentation.secondaryIntent);
    out.tint = {presentation.tint.red, presentation.tint.green, presentation.tint.blue};
    // Without a sound name the field keeps the value a new configuration starts with.
    if (presentation.soundFileName) {
        out.soundFileName = toQString(*presentation.soundFileName);
    }
    out.metadata = QByteArray::fromStdString(presentation.metadata);
    return out;
}

// Waits until the pass has finished (at once when it already has).
QCoro::Task<> waitForPass(std::shared_ptr<SyncPassHandle> pass) {
    // The flag is checked first because the signal comes once: waiting for it afterwards would not
    // end. The pointer taken by value keeps the handle alive during the wait, even when the
    // service has moved on to a newer pass.
    if (!pass->isFinished()) {
        co_await qCoro(pass.get(), &SyncPassHandle::finished);
    }
}
} // namespace

AlarmSyncService::ChannelPass::~ChannelPass() = default;

// The alarm service and the notification center are only pointed at, so they must outlive this
// object. The last initialiser reads through m_alarmService, which therefore has to be declared
// before m_authorizationState.
AlarmSyncService::AlarmSyncService(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_alarmService(&dependencies.alarmService),
      m_notificationCenter(&dependencies.notificationCenter), m_settings(dependencies.settings),
      m_logger(std::move(dependencies.logger)), m_sleeper(std::move(dependencies.sleeper)),
      m_alarmPass(std::move(dependencies.alarmPass)),
      m_notificationPass(std::move(dependencies.notificationPass)),
      m_calendarPlanner(std::move(dependencies.calendarPlanner)),
      m_authorizationState(m_alarmService->authorizationState()) {
    // Both passes are required from the start, because the setting that chooses between them is
    // read anew in each pass.
    if (!m_alarmPass || !m_notificationPass) {
        qFatal("AlarmSyncService necesita las pasadas de ambos canales");
    }
}

AlarmSyncService::~AlarmSyncService() = default;

// MARK: observable state

void AlarmSyncService::setAuthorizationState(AlarmAuthorizationState state) {
    if (state == m_authorizationState) {
        return;
    }
    m_authorizationState = state;
    emit authorizationStateChanged();
}

void AlarmSyncService::setAlertingAlarmIDs(std::unordered_set<core::Uuid> ids) {
    if (ids == m_alertingAlarmIDs) {
        return;
    }
    m_alertingAlarmIDs = std::move(ids);
    emit alertingAlarmIDsChanged();
}

void AlarmSyncService::setLimitReached(bool reached) {
    if (reached == m_limitReached) {
        return;
    }
    m_limitReached = reached;
    emit limitReachedChanged();
}

void AlarmSyncService::setLastError(std::optional<QString> error) {
    if (error == m_lastError) {
        return;
    }
    m_lastError = std::move(error);
    emit lastErrorChanged();
}

void AlarmSyncService::setNotificationsAuthorized(bool authorized) {
    if (authorized == m_notificationsAuthorized) {
        return;
    }
    m_notificationsAuthorized = authorized;
    emit notificationsAuthorizedChanged();
}

void AlarmSyncService::setScheduledEventAlarms(std::vector<core::CalendarEventAlarm> alarms) {
    if (alarms == m_scheduledEventAlarms) {
        return;
    }
    m_scheduledEventAlarms = std::move(alarms);
    emit scheduledEventAlarmsChanged();
}

void AlarmSyncService::setPendingOpenedEventID(std::optional<std::string> key) {
    // Asking again for the key that is already pending emits nothing; the same event is announced
    // again only if the key was reset or replaced in between.
    if (key == m_pendingOpenedEventID) {
        return;
    }
    m_pendingOpenedEventID = std::move(key);
    emit pendingOpenedEventIDChanged();
}

// MARK: observing

QCoro::Task<> AlarmSyncService::startObserving() {
    // The connections, the timer and the first reading are set up once, since connecting again
    // would deliver every update twice. The permission check and the sync further down run on each
    // call.
    if (!m_isObserving) {
        m_isObserving = true;
        connect(m_alarmService, &platform::AlarmService::authorizationUpdated, this,
                &AlarmSyncService::observeAuthorizationUpdate);
        connect(m_alarmService, &platform::AlarmService::alarmsUpdated, this,
                &AlarmSyncService::observeAlarmUpdate);
        m_refreshTimer.setInterval(kRefreshInterval);
        connect(&m_refreshTimer, &QTimer::timeout, this, &AlarmSyncService::requestSync);
        m_refreshTimer.start();
        // What rang before now counts as ringing from the start: the updates only tell what changes.
        if (const auto current = m_alarmService->alarms()) {
            observeAlarmUpdate(current.value());
        }
    }
    // Permission is asked for only while it is undetermined, so an earlier refusal does not bring
    // up the request again. The answer is awaited so that the pass below already works with it.
    if (m_alarmService->authorizationState() == AlarmAuthorizationState::notDetermined) {
        co_await requestAuthorization();
    }
    co_await sync();
}

void AlarmSyncService::observeAuthorizationUpdate(AlarmAuthorizationState state) {
    setAuthorizationState(state);
    // Only a grant asks for a pass. When permission is withdrawn the state changes at once, and
    // the next pass acts on it.
    if (state == AlarmAuthorizationState::authorized) {
        requestSync();
    }
}

void AlarmSyncService::observeAlarmUpdate(const QList<platform::Alarm>& alarms) {
    std::unordered_set<core::Uuid> alerting;
    for (const platform::Alarm& alarm : alarms) {
        if (alarm.state == platform::AlarmState::alerting) {
            alerting.insert(alarm.id);
        }
    }
    // The setter makes the same comparison, but this return also keeps requestSync() from running.
    // Without it, an update caused by a pass's own cancelling or scheduling could set off another
    // pass.
    if (alerting == m_alertingAlarmIDs) {
        return;
    }
    setAlertingAlarmIDs(std::move(alerting));
    // An alarm started or stopped ringing: its slot may go to a ring that was left out.
    requestSync();
}

QCoro::Task<bool> AlarmSyncService::requestAuthorization() {
    const auto result = co_await m_alarmService->requestAuthorization();
    if (result) {
        setAuthorizationState(result.value());
    } else {
        m_logger->error(u"Permiso de alarmas: %{public}s", {result.error().description});
        // A failed request says nothing about the permission itself, so the state is read from the
        // service again instead of being taken as refused.
        setAuthorizationState(m_alarmService->authorizationState());
    }
    co_return m_authorizationState == AlarmAuthorizationState::authorized;
}

// MARK: requests and passes

void AlarmSyncService::requestSync() {
    // Each request takes the next number and sleeps on its own. If requests 5, 6 and 7 come within
    // the delay, 5 and 6 wake to find 7 as the latest and give up, and only 7 syncs.
    debounce(this, m_sleeper, ++m_requestGeneration);
}

// Works on its parameters because the service may be destroyed during the sleep: the QPointer then
// reads null, and the shared pointer keeps the sleeper alive until the wait is over.
QCoro::Task<> AlarmSyncService::debounce(QPointer<AlarmSyncService> service,
                                         std::shared_ptr<platform::Sleeper> sleeper,
                                         std::uint64_t generation) {
    co_await sleeper->sleep(kDebounce);
    if (service.isNull() || service->m_requestGeneration != generation) {
        co_return; // a later request took over
    }
    co_await service->sync();
}

QCoro::Task<> AlarmSyncService::sync() {
    // Starts a new pass even when one is running, since that one may have read the stores before
    // the caller's change. Code inside a channel pass must not await this: the new pass would wait
    // for the running one, which would wait for it in turn.
    co_await waitForPass(startPass());
}

std::shared_ptr<SyncPassHandle> AlarmSyncService::startPass() {
    // Links the passes: with A running, B waits for A and a later C waits for B. The new handle is
    // in place before runPass() starts, because the coroutine runs at once up to its first wait,
    // and a pass requested during that time has to queue behind this one.
    auto predecessor = std::exchange(m_lastSync, std::make_shared<SyncPassHandle>());
    // Runs on its own; the handle tells when it is done.
    runPass(this, std::move(predecessor), m_lastSync);
    return m_lastSync;
}

QCoro::Task<> AlarmSyncService::runPass(QPointer<AlarmSyncService> service,
                                        std::shared_ptr<SyncPassHandle> predecessor,
                                        std::shared_ptr<SyncPassHandle> pass) {
    if (predecessor) {
        co_await waitForPass(std::move(predecessor));
    }
    if (!service.isNull()) {
        co_await service->performSync();
    }
    // Reached also when the service is gone, so that later passes and callers waiting on this
    // handle are released.
    pass->finish();
}

QCoro::Task<> AlarmSyncService::performSync() {
    // One copy of the settings serves the whole pass, so a change made while it waits counts from
    // the next pass on. It lives in this coroutine's frame, which keeps the references handed on
    // valid across the waits.
    const core::AppSettings settings = m_settings.stored();
    // Refreshed before the channels run, because the alarm channel decides by this state whether
    // it may read the alarms at all.
    setAuthorizationState(m_alarmService->authorizationState());
    if (settings.ignoresSilentMode) {
        // Notifications go before the alarms are set, so that after a change of the setting a
        // reminder is not announced through both channels.
        m_notificationCenter->removeAllPending();
        m_notificationCenter->removeAllDelivered();
        co_await syncAlarms(settings);
    } else {
        if (m_authorizationState == AlarmAuthorizationState::authorized) {
            // If the list cannot be read, nothing is cancelled in this pass, but the notifications
            // are still brought in step.
            const auto alarms = m_alarmService->alarms();
            if (alarms) {
                for (const platform::Alarm& alarm : alarms.value()) {
                    m_alarmService->cancel(alarm.id); // a failure is ignored; the next alarm is tried
                }
            }
        }
        co_await syncNotifications(settings);
    }
}

// MARK: calendar-event rings

CalendarRingPlanner& AlarmSyncService::calendarPlanner() {
    // Unlike the two passes, the planner may be left out at construction; the program ends only
    // when something needs it.
    if (!m_calendarPlanner) {
        qFatal("AlarmSyncService se creó sin planificador de avisos del calendario");
    }
    return *m_calendarPlanner;
}

AlarmSyncService::RingSource AlarmSyncService::standardRingSource() {
    // Captures nothing and receives the service with each call, so a channel can take this source
    // in its constructor, before the service that will own the channel exists.
    return [](AlarmSyncService& service, const core::AppSettings& settings,
              const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs,
              core::Date now) { return service.planCalendarEventAlarms(settings, existingAlarmIDs, now); };
}

std::vector<core::CalendarEventAlarm> AlarmSyncService::planCalendarEventAlarms(
    const core::AppSettings& settings, const std::optional<std::unordered_set<core::Uuid>>& existingAlarmIDs,
    core::Date now) {
    return calendarPlanner().plan(settings, existingAlarmIDs, now);
}

QCoro::Task<> AlarmSyncService::acknowledge(core::CalendarEventSnapshot event) {
    // A delivered notification is removed by the text of the dropped ring's id. The sync below
    // runs whether or not a ring was dropped.
    if (const std::optional<core::Uuid> dropped = calendarPlanner().acknowledge(event)) {
        m_notificationCenter->removeDelivered({QString::fromStdString(dropped->toString())});
    }
    co_await sync();
}

std::vector<core::CalendarEventAlarm>
AlarmSyncService::ringsWithIDs(const std::vector<core::CalendarEventAlarm>& rings,
                               const std::unordered_set<core::Uuid>& ids) {
    return CalendarRingPlanner::ringsWithIDs(rings, ids);
}

QCoro::Task<> AlarmSyncService::syncAlarms(const core::AppSettings& settings) {
    if (m_alarmPass) {
        co_await m_alarmPass->run(*this, settings);
    }
}

QCoro::Task<> AlarmSyncService::syncNotifications(const core::AppSettings& settings) {
    if (m_notificationPass) {
        co_await m_notificationPass->run(*this, settings);
    }
}

// MARK: alarm configurations

platform::AlarmConfiguration AlarmSyncService::reminderAlarmConfiguration(const core::Reminder& reminder,
                                                                          core::Date fireDate,
                                                                          core::Uuid alarmID,
                                                                          const core::AppSettings& settings,
                                                                          core::AlarmAlertForm form) {
    // What an alarm says and offers is decided in core::AlarmPresentation; this function and the
    // two after it only convert the result to platform types.
    return configuration(core::AlarmPresentation::reminder(reminder, fireDate, alarmID, settings, form));
}

platform::AlarmConfiguration AlarmSyncService::calendarEventAlarmConfiguration(
    const core::CalendarEventAlarm& ring, const core::AppSettings& settings, core::AlarmAlertForm form) {
    return configuration(core::AlarmPresentation::calendarEvent(ring, settings, form));
}

std::optional<platform::AlarmButton> AlarmSyncService::alarmButton(core::AlarmAction action,
                                                                   const core::AppSettings& settings) {
    return button(core::AlarmPresentation::alarmButton(action, settings));
}

} // namespace brisvel::services
