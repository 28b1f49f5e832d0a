#pragma once

namespace brisvel::platform {

// Seconds on the machine's continuous clock: it only moves forward, is not moved when the wall clock is
// set, and keeps counting while the machine is suspended (the boot-time clock), so a span measured on it
// is the time the user lived through, suspend included.
double continuousClockSeconds();

// Seconds on a continuous clock, as a screen that counts a span takes it (a test moves its own).
class ContinuousClock {
public:
    virtual ~ContinuousClock() = default;
    virtual double seconds() const = 0;
};

// The machine's continuous clock (continuousClockSeconds).
class SystemContinuousClock final : public ContinuousClock {
public:
    double seconds() const override { return continuousClockSeconds(); }
};

} // namespace brisvel::platform
