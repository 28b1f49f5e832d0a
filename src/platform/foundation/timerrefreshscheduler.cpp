/*
 * Keeps one single-shot timer per task; when it fires, the handler checks the clock and either
 * submits the same date again or announces the task.
 */
#include "platform/foundation/timerrefreshscheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brisvel::platform {

TimerRefreshScheduler::TimerRefreshScheduler(const core::Clock& clock, QObject* parent)
    : BackgroundRefreshScheduler(parent), m_clock(clock) {}

TimerRefreshScheduler::~TimerRefreshScheduler() = default;

Result<void> TimerRefreshScheduler::submit(const QString& identifier, core::Date earliestBeginDate) {
    const double seconds = earliestBeginDate.secondsSince(m_clock.now());
    if (!std::isfinite(seconds)) {
        return Failure{QStringLiteral("La fecha de actualización no es válida.")};
    }
    // Timers take whole milliseconds up to about 24 days; a later date is approached in steps.
    constexpr double kLongestWaitMs = 24.0 * 24 * 3600 * 1000;
    // Rounding up avoids waking a fraction of a millisecond early. A past date waits 0; one 30
    // days off waits 24 days, then the remaining 6.
    const double waitMs = std::clamp(std::ceil(seconds * 1000.0), 0.0, kLongestWaitMs);
    if (QTimer* previous = m_timers.take(identifier)) {
        previous->stop();
        // Deleted later, not at once, because submit may be running inside this very timer's
        // timeout handler.
        previous->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::VeryCoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, timer, identifier, earliestBeginDate] {
        if (m_timers.value(identifier) != timer) {
            return;
        }
        if (m_clock.now() < earliestBeginDate) {
            submit(identifier, earliestBeginDate); // woke early (a step of a long wait, or a coarse timer)
            return;
        }
        // Removed before the signal, so a slot that submits the same task again keeps its new
        // entry.
        m_timers.remove(identifier);
        timer->deleteLater();
        emit refreshDue(identifier);
    });
    timer->start(std::chrono::milliseconds(static_cast<std::int64_t>(waitMs)));
    m_timers.insert(identifier, timer);
    return {};
}

QStringList TimerRefreshScheduler::pending() const {
    QStringList identifiers = m_timers.keys();
    // QHash keys come in no fixed order.
    identifiers.sort();
    return identifiers;
}

} // namespace brisvel::platform
