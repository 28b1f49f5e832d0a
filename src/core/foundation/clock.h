#pragma once

#include "core/foundation/date.h"

#include <functional>

namespace brisvel::core {

// The source of "now". Every rule that reads the current time takes one, so tests can pin it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
};

// The real wall clock.
class SystemClock final : public Clock {
public:
    Date now() const override;
};

// A clock that reads whatever the test sets.
class FixedClock final : public Clock {
public:
    explicit FixedClock(Date now) : m_now(now) {}
    Date now() const override { return m_now; }
    void set(Date now) { m_now = now; }
    void advance(double seconds) { m_now = m_now.adding(seconds); }

private:
    Date m_now;
};

} // namespace brisvel::core
