#pragma once

#include "core/foundation/clock.h"
#include "core/foundation/date.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

namespace brisvel::platform {

class SystemTimeEvents;

// Waits for a date of the wall clock (the injected clock), not for a stretch of elapsed time.
//
// Qt's timers run on the monotonic clock, which stops during suspend and ignores clock changes. So the
// timer never waits more than `kMaximumWait` before reading the wall clock again, and it reads it at
// once when the system resumes or the clock is set. A deadline that has passed by the time it is seen
// (the machine slept through it) is reported as soon as it is seen, once.
class WallClockTimer : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kMaximumWait{60'000};

    // `events` may be null (then only the periodic look at the clock catches jumps).
    WallClockTimer(const core::Clock& clock, SystemTimeEvents* events, QObject* parent = nullptr);

    // Waits for the date (absent: waits for nothing). A date already passed is reported from the event
    // loop, never from inside this call.
    void setDeadline(std::optional<core::Date> deadline);
    std::optional<core::Date> deadline() const { return m_deadline; }
    // How long the underlying Qt timer waits now (for tests); absent when it is not running.
    std::optional<std::chrono::milliseconds> currentWait() const;

public slots:
    // Reads the wall clock now: reports the deadline when it has come, otherwise waits again.
    void recheck();

signals:
    // The deadline has come. It is cleared before this is emitted; the owner sets the next one.
    void due();

private:
    void arm();

    const core::Clock& m_clock;
    std::optional<core::Date> m_deadline;
    QTimer m_timer;
};

} // namespace brisvel::platform
