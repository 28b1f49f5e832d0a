#include "platform/alarms/systemtimeevents.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <sys/timerfd.h>
#include <unistd.h>

namespace brisvel::platform {

namespace {
const QString kLogindService = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindInterface = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

SystemTimeEvents::SystemTimeEvents(const QDBusConnection& bus, QObject* parent) : QObject(parent) {
    if (bus.isConnected()) {
        // The match rule names logind as the sender, so nobody else on the bus can fake a resume.
        QDBusConnection(bus).connect(kLogindService, kLogindPath, kLogindInterface,
                                     QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    }
    m_clockFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd >= 0 && armClockWatch()) {
        m_clockNotifier = std::make_unique<QSocketNotifier>(m_clockFd, QSocketNotifier::Read);
        connect(m_clockNotifier.get(), &QSocketNotifier::activated, this,
                &SystemTimeEvents::onClockFdReadable);
    } else if (m_clockFd >= 0) {
        ::close(m_clockFd);
        m_clockFd = -1;
    }
}

SystemTimeEvents::~SystemTimeEvents() {
    m_clockNotifier.reset();
    if (m_clockFd >= 0) {
        ::close(m_clockFd);
    }
}

// A timer on the realtime clock set far ahead, with cancel-on-set: the kernel wakes its reader with
// ECANCELED whenever the clock is set, and that is all it is for.
bool SystemTimeEvents::armClockWatch() {
    itimerspec spec{};
    spec.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    return ::timerfd_settime(m_clockFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

void SystemTimeEvents::onPrepareForSleep(bool sleeping) {
    if (!sleeping) {
        emit resumed();
    }
}

void SystemTimeEvents::onClockFdReadable() {
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_clockFd, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        // Cancel-on-set holds only until the timer is armed again.
        armClockWatch();
        emit clockChanged();
    }
}

} // namespace brisvel::platform
