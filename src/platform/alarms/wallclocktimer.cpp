#include "platform/alarms/wallclocktimer.h"

#include "platform/alarms/systemtimeevents.h"

#include <cmath>

namespace brisvel::platform {

WallClockTimer::WallClockTimer(const core::Clock& clock, SystemTimeEvents* events, QObject* parent)
    : QObject(parent), m_clock(clock) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WallClockTimer::recheck);
    if (events != nullptr) {
        connect(events, &SystemTimeEvents::resumed, this, &WallClockTimer::recheck);
        connect(events, &SystemTimeEvents::clockChanged, this, &WallClockTimer::recheck);
    }
}

void WallClockTimer::setDeadline(std::optional<core::Date> deadline) {
    // A date that is not a finite number never comes; waiting for it would spin.
    m_deadline = deadline && std::isfinite(deadline->secondsSinceReference) ? deadline : std::nullopt;
    if (!m_deadline) {
        m_timer.stop();
        return;
    }
    arm();
}

std::optional<std::chrono::milliseconds> WallClockTimer::currentWait() const {
    if (!m_timer.isActive()) {
        return std::nullopt;
    }
    return m_timer.intervalAsDuration();
}

void WallClockTimer::recheck() {
    if (!m_deadline) {
        return;
    }
    if (m_clock.now() >= *m_deadline) {
        m_deadline.reset();
        m_timer.stop();
        emit due();
        return;
    }
    arm();
}

// Waits until the deadline by the wall clock as it reads now, but never longer than kMaximumWait. The
// wait is rounded up to whole milliseconds so that the timer does not wake just before the deadline.
void WallClockTimer::arm() {
    const double seconds = m_deadline->secondsSince(m_clock.now());
    std::chrono::milliseconds wait{0};
    if (seconds > 0.0) {
        const double millis = std::ceil(seconds * 1000.0);
        wait = millis >= static_cast<double>(kMaximumWait.count())
                   ? kMaximumWait
                   : std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(millis));
    }
    m_timer.start(wait);
}

} // namespace brisvel::platform
