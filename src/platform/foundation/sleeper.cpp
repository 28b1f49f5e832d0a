#include "platform/foundation/sleeper.h"

#include <qcoro/qcorotimer.h>

namespace brisvel::platform {

Sleeper::~Sleeper() = default;

QCoro::Task<> QtSleeper::sleep(std::chrono::milliseconds duration) {
    co_await QCoro::sleepFor(duration);
}

} // namespace brisvel::platform
