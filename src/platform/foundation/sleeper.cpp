#include "platform/foundation/sleeper.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace brisvel::platform {

Sleeper::~Sleeper() = default;

QCoro::Task<> QtSleeper::sleep(std::chrono::milliseconds duration) {
    // A precise timer: a coarse one may fire up to 5% early.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

} // namespace brisvel::platform
