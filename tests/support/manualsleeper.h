#pragma once

#include "platform/foundation/sleeper.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <vector>

namespace brisvel::testing {

// One sleeping coroutine's alarm clock.
class SleeperWake : public QObject {
    Q_OBJECT
signals:
    void fired();
};

// A sleeper on a hand-driven timeline: sleeps end only when the test advances time past them.
class ManualSleeper final : public platform::Sleeper {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;

    // Moves the timeline forward, waking each sleeper whose end has come in the order of their ends
    // (equal ends in the order they started), and delivers the events each wake-up causes.
    void advance(std::chrono::milliseconds duration);
    std::chrono::milliseconds now() const { return m_now; }
    // Sleeps that have not ended yet.
    int sleeping() const;

private:
    struct Waiter {
        std::chrono::milliseconds end;
        std::uint64_t order;
        QPointer<SleeperWake> wake;
    };

    std::chrono::milliseconds m_now{0};
    std::uint64_t m_nextOrder = 0;
    std::vector<Waiter> m_waiters;
};

} // namespace brisvel::testing
