/*
 * Sleeps are coroutines parked on a signal, and time is a plain number. Each sleep records its end
 * and suspends; advancing time fires the due signals one by one, which lets their coroutines
 * continue.
 */
#include "support/manualsleeper.h"

#include "support/eventloop.h"

#include <algorithm>
#include <memory>
#include <qcoro/qcorosignal.h>

namespace brisvel::testing {

QCoro::Task<> ManualSleeper::sleep(std::chrono::milliseconds duration) {
    // The wake belongs to the coroutine frame, so it lives until the coroutine has resumed.
    auto wake = std::make_unique<SleeperWake>();
    m_waiters.push_back({m_now + duration, m_nextOrder++, wake.get()});
    co_await qCoro(wake.get(), &SleeperWake::fired);
}

void ManualSleeper::advance(std::chrono::milliseconds duration) {
    const auto target = m_now + duration;
    for (;;) {
        // A waiter whose coroutine was destroyed mid-sleep has a null wake, which must not be
        // fired.
        std::erase_if(m_waiters, [](const Waiter& waiter) { return waiter.wake.isNull(); });
        auto next =
            std::min_element(m_waiters.begin(), m_waiters.end(), [](const Waiter& a, const Waiter& b) {
                return a.end < b.end || (a.end == b.end && a.order < b.order);
            });
        if (next == m_waiters.end() || next->end > target) {
            break;
        }
        m_now = std::max(m_now, next->end);
        QPointer<SleeperWake> wake = next->wake;
        // Erased before firing, because a resumed coroutine may sleep again and so change the
        // vector.
        m_waiters.erase(next);
        emit wake->fired();
        drainEvents();
    }
    // With sleeps ending at 30 and 80, advancing from 0 to 100 stops at both first.
    m_now = target;
    drainEvents();
}

int ManualSleeper::sleeping() const {
    return static_cast<int>(std::count_if(m_waiters.begin(), m_waiters.end(),
                                          [](const Waiter& waiter) { return !waiter.wake.isNull(); }));
}

} // namespace brisvel::testing
