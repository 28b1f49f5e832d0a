#pragma once

#include <chrono>
#include <qcoro/qcorotask.h>

namespace brisvel::platform {

// Waits a while inside a coroutine. Injected where a delay matters to behaviour (the sync's
// debounce), so tests can drive time by hand.
class Sleeper {
public:
    virtual ~Sleeper();
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;
};

// Waits on a precise Qt single-shot timer in the current thread's event loop (never less than asked).
class QtSleeper final : public Sleeper {
public:
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
};

} // namespace brisvel::platform
