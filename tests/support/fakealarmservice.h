#pragma once

#include "platform/alarms/alarmservice.h"

#include <QMap>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace brisvel::testing {

// An alarm service in memory with a fixed capacity. Tests set its answers, look at what it holds,
// and make alarms ring or the authorization change, which it reports through its signals. Its alarms are
// indexed by id, so that benchmarks can hold thousands.
class FakeAlarmService final : public platform::AlarmService {
    Q_OBJECT

public:
    struct Held {
        core::Uuid id;
        platform::AlarmConfiguration configuration;
        platform::AlarmState state = platform::AlarmState::scheduled;
    };

    platform::AlarmAuthorizationState authorizationState() const override { return m_state; }
    QCoro::Task<platform::Result<platform::AlarmAuthorizationState>> requestAuthorization() override;
    platform::Result<QList<platform::Alarm>> alarms() const override;
    // The capacity set (128 unless changed); absent after `hideCapacity`.
    std::optional<int> capacity() const override {
        return m_capacityKnown ? std::optional(m_capacity) : std::nullopt;
    }
    QCoro::Task<platform::Result<void, platform::AlarmError>>
    schedule(core::Uuid id, platform::AlarmConfiguration configuration) override;
    platform::Result<void> cancel(core::Uuid id) override;
    platform::Result<void> stop(core::Uuid id) override;
    std::optional<platform::AlarmConfiguration> configuration(core::Uuid id) const override;
    // Always: the fake holds its alarms from the start.
    bool isLoaded() const override { return true; }
    bool isSaveFailing() const override { return m_saveFailing; }

    // Set up, without signals.
    void setState(platform::AlarmAuthorizationState state) { m_state = state; }
    // The state a request leads to; absent: the request fails with `failure`.
    void answerRequestsWith(std::optional<platform::AlarmAuthorizationState> state,
                            const QString& failure = QStringLiteral("request failed"));
    void setCapacity(int capacity) { m_capacity = capacity; }
    // Keeps the capacity to itself: only a refused `schedule` tells the limit.
    void hideCapacity() { m_capacityKnown = false; }
    // Makes reading the list fail with the text (absent: reading works).
    void failReadingWith(std::optional<QString> failure) { m_readFailure = std::move(failure); }
    // Makes scheduling this id fail with an ordinary error.
    void failSchedulingOf(core::Uuid id, const QString& failure) {
        m_scheduleFailures.insert(id.toString(), failure);
    }
    void failCancellingOf(core::Uuid id) { m_cancelFailures.append(QString::fromStdString(id.toString())); }
    // Adds an alarm as if an earlier run had scheduled it.
    void hold(core::Uuid id, platform::AlarmState state = platform::AlarmState::scheduled);

    // Makes saving fail or work again, and reports the change as the service does.
    void setSaveFailing(bool failing);

    // Changes the state and reports it, as the platform's authorization stream does.
    void updateAuthorization(platform::AlarmAuthorizationState state);
    // Marks the alarms ringing (all others not) and reports the whole list.
    void ring(const QList<core::Uuid>& ids);
    // Reports the current list again.
    void publishAlarms();

    // The alarms in the order they were first scheduled.
    QList<Held> held() const;
    const Held* find(core::Uuid id) const;
    // Every call in order: "requestAuthorization", "alarms", "schedule <id>", "cancel <id>", "stop <id>".
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    platform::AlarmAuthorizationState m_state = platform::AlarmAuthorizationState::notDetermined;
    std::optional<platform::AlarmAuthorizationState> m_answer = platform::AlarmAuthorizationState::authorized;
    QString m_answerFailure;
    int m_capacity = 128;
    bool m_capacityKnown = true;
    std::optional<QString> m_readFailure;
    bool m_saveFailing = false;
    QMap<std::string, QString> m_scheduleFailures;
    QStringList m_cancelFailures;
    Held* findHeld(core::Uuid id);
    bool removeHeld(core::Uuid id);

    // In the order of first scheduling; a removed alarm leaves a gap (no id) until the list is compacted.
    std::vector<std::optional<Held>> m_held;
    std::unordered_map<core::Uuid, std::size_t> m_position;
    std::size_t m_gaps = 0;
    mutable QStringList m_calls;
};

} // namespace brisvel::testing
