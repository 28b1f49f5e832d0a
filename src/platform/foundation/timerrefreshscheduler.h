#pragma once

#include "core/foundation/clock.h"
#include "platform/foundation/backgroundrefreshscheduler.h"

#include <QHash>
#include <QTimer>

namespace brisvel::platform {

// The desktop's background refresh: the app stays resident (in the tray), so a task is a timer in the
// process. The timer runs on the monotonic clock, which stands still while the computer sleeps, so a
// task never runs earlier than asked; it may run later.
class TimerRefreshScheduler final : public BackgroundRefreshScheduler {
    Q_OBJECT

public:
    explicit TimerRefreshScheduler(const core::Clock& clock, QObject* parent = nullptr);
    ~TimerRefreshScheduler() override;

    // Fails for a date that is not a finite number.
    Result<void> submit(const QString& identifier, core::Date earliestBeginDate) override;

    // The tasks with a pending request, for tests.
    QStringList pending() const;

private:
    const core::Clock& m_clock;
    QHash<QString, QTimer*> m_timers; // children of this object
};

} // namespace brisvel::platform
