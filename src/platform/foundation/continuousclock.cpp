#include "platform/foundation/continuousclock.h"

#include <ctime>

namespace brisvel::platform {

double continuousClockSeconds() {
    timespec now{};
    // CLOCK_MONOTONIC would stop while the machine sleeps.
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace brisvel::platform
