/*
 * Reads the system clock in whole microseconds and converts that Unix time to a Date.
 */
#include "core/foundation/clock.h"

#include <chrono>

namespace brisvel::core {

Date SystemClock::now() const {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnix(static_cast<double>(micros) / 1e6);
}

} // namespace brisvel::core
