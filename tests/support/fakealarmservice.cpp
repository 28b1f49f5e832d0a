/*
 * Keeps alarms in a vector in scheduling order, with a map from id to index for quick lookup.
 * Removing empties a slot and erases its map entry, so the map's size is the number of alarms held
 * while the vector may be longer. Scheduling, cancelling, stopping, reading and requesting
 * authorization first log the call and then check for a failure set by the test, where there is
 * one. Changes reach listeners only through the methods that emit a signal.
 */
#include "support/fakealarmservice.h"

#include <algorithm>

namespace brisvel::testing {

using platform::AlarmAuthorizationState;
using platform::AlarmError;
using platform::AlarmState;
using platform::Failure;
using platform::Result;

namespace {
QString text(core::Uuid id) {
    return QString::fromStdString(id.toString());
}
} // namespace

void FakeAlarmService::answerRequestsWith(std::optional<AlarmAuthorizationState> state,
                                          const QString& failure) {
    m_answer = state;
    m_answerFailure = failure;
}

QCoro::Task<Result<AlarmAuthorizationState>> FakeAlarmService::requestAuthorization() {
    m_calls.append(QStringLiteral("requestAuthorization"));
    if (!m_answer) {
        co_return Failure{m_answerFailure};
    }
    // The new state is kept and returned but not signalled; `updateAuthorization` is the way to
    // emit it.
    m_state = *m_answer;
    co_return m_state;
}

Result<QList<platform::Alarm>> FakeAlarmService::alarms() const {
    m_calls.append(QStringLiteral("alarms"));
    if (m_readFailure) {
        return Failure{*m_readFailure};
    }
    QList<platform::Alarm> list;
    list.reserve(static_cast<qsizetype>(m_position.size()));
    for (const auto& alarm : m_held) {
        if (alarm) {
            list.append({alarm->id, alarm->state});
        }
    }
    return list;
}

QCoro::Task<Result<void, AlarmError>> FakeAlarmService::schedule(core::Uuid id,
                                                                 platform::AlarmConfiguration configuration) {
    m_calls.append(QStringLiteral("schedule ") + text(id));
    // Checked before anything changes, so an alarm already held under this id keeps its old
    // configuration.
    if (const auto failure = m_scheduleFailures.find(id.toString()); failure != m_scheduleFailures.end()) {
        co_return AlarmError{AlarmError::Kind::other, *failure};
    }
    // Scheduling a held id replaces it in its old place. This comes before the capacity check, so
    // it works even when the service is full.
    if (Held* existing = findHeld(id)) {
        existing->configuration = std::move(configuration);
        existing->state = AlarmState::scheduled;
        co_return Result<void, AlarmError>::success();
    }
    // Counts alarms and not slots, so gaps left by removed ones do not use up capacity.
    if (static_cast<qsizetype>(m_position.size()) >= m_capacity) {
        co_return AlarmError{AlarmError::Kind::maximumLimitReached, QStringLiteral("maximum limit reached")};
    }
    // The size before the append is the index the new alarm will get, so the map entry must be
    // made first.
    m_position.emplace(id, m_held.size());
    m_held.emplace_back(Held{id, std::move(configuration), AlarmState::scheduled});
    co_return Result<void, AlarmError>::success();
}

Result<void> FakeAlarmService::cancel(core::Uuid id) {
    m_calls.append(QStringLiteral("cancel ") + text(id));
    // A forced failure leaves the alarm held. It applies to `cancel` alone: `stop` can still
    // remove the same id.
    if (m_cancelFailures.contains(text(id))) {
        return Failure{QStringLiteral("cancel failed")};
    }
    if (!removeHeld(id)) {
        return Failure{QStringLiteral("no such alarm")};
    }
    return Result<void>::success();
}

Result<void> FakeAlarmService::stop(core::Uuid id) {
    m_calls.append(QStringLiteral("stop ") + text(id));
    if (!removeHeld(id)) {
        return Failure{QStringLiteral("no such alarm")};
    }
    return Result<void>::success();
}

// Ignores the capacity and logs no call, so a test can start with more alarms than `schedule`
// would accept.
void FakeAlarmService::hold(core::Uuid id, AlarmState state) {
    if (Held* existing = findHeld(id)) {
        *existing = {id, {}, state};
        return;
    }
    m_position.emplace(id, m_held.size());
    m_held.emplace_back(Held{id, {}, state});
}

QList<FakeAlarmService::Held> FakeAlarmService::held() const {
    QList<Held> list;
    list.reserve(static_cast<qsizetype>(m_position.size()));
    for (const auto& alarm : m_held) {
        if (alarm) {
            list.append(*alarm);
        }
    }
    return list;
}

// The pointer is good only until the vector grows or is compacted. A map entry always leads to a
// filled slot, so the optional can be dereferenced.
FakeAlarmService::Held* FakeAlarmService::findHeld(core::Uuid id) {
    const auto position = m_position.find(id);
    return position == m_position.end() ? nullptr : &*m_held[position->second];
}

bool FakeAlarmService::removeHeld(core::Uuid id) {
    const auto position = m_position.find(id);
    if (position == m_position.end()) {
        return false;
    }
    m_held[position->second].reset();
    m_position.erase(position);
    // Compacted once gaps are half the list: removing stays cheap and the order is kept.
    if (++m_gaps * 2 > m_held.size()) {
        // With four slots, the first two removals only leave gaps; the third gives 3 * 2 > 4 and
        // closes them. The remaining alarms then move forward, so their indexes in the map are
        // rewritten.
        std::erase_if(m_held, [](const std::optional<Held>& alarm) { return !alarm.has_value(); });
        m_gaps = 0;
        for (std::size_t i = 0; i < m_held.size(); ++i) {
            m_position[m_held[i]->id] = i;
        }
    }
    return true;
}

void FakeAlarmService::updateAuthorization(AlarmAuthorizationState state) {
    m_state = state;
    emit authorizationUpdated(state);
}

// Alarms not named go back to scheduled, even if they were alerting; ids that are not held are
// ignored. An empty list therefore silences everything.
void FakeAlarmService::ring(const QList<core::Uuid>& ids) {
    for (auto& alarm : m_held) {
        if (alarm) {
            alarm->state = ids.contains(alarm->id) ? AlarmState::alerting : AlarmState::scheduled;
        }
    }
    publishAlarms();
}

void FakeAlarmService::publishAlarms() {
    // Builds the list itself instead of calling `alarms`, so publishing adds nothing to the logged
    // calls and works while reading is set to fail.
    QList<platform::Alarm> list;
    for (const auto& alarm : m_held) {
        if (alarm) {
            list.append({alarm->id, alarm->state});
        }
    }
    emit alarmsUpdated(list);
}

std::optional<platform::AlarmConfiguration> FakeAlarmService::configuration(core::Uuid id) const {
    const Held* held = find(id);
    return held != nullptr ? std::optional(held->configuration) : std::nullopt;
}

void FakeAlarmService::setSaveFailing(bool failing) {
    // Setting the same value again emits nothing, so listeners hear only real changes.
    if (m_saveFailing != failing) {
        m_saveFailing = failing;
        emit saveFailureChanged();
    }
}

const FakeAlarmService::Held* FakeAlarmService::find(core::Uuid id) const {
    const auto position = m_position.find(id);
    return position == m_position.end() ? nullptr : &*m_held[position->second];
}

} // namespace brisvel::testing
