#include "platform/alarms/systemtimeevents.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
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

SystemTimeEvents::SystemTimeEvents(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus) {
    if (bus.isConnected()) {
        // The match rules name logind as the sender, so nobody else on the bus can fake a resume.
        m_bus.connect(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("PrepareForSleep"), this,
                      SLOT(onPrepareForSleep(bool)));
        m_bus.connect(kLogindService, kLogindPath, kLogindInterface, QStringLiteral("PrepareForShutdown"),
                      this, SLOT(onPrepareForShutdown(bool)));
        takeDelayLock();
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
    if (m_delayLockFd >= 0) {
        ::close(m_delayLockFd);
    }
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

// Asked without waiting; a logind that refuses (or a bus without one) just means no delay.
void SystemTimeEvents::takeDelayLock() {
    if (m_delayLockFd >= 0) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kLogindService, kLogindPath, kLogindInterface,
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:shutdown") << QStringLiteral("Brisvel")
         << QStringLiteral("Guardar los recordatorios") << QStringLiteral("delay");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        finished->deleteLater();
        if (reply.isValid() && reply.value().isValid() && m_delayLockFd < 0) {
            m_delayLockFd = ::dup(reply.value().fileDescriptor());
        }
    });
}

void SystemTimeEvents::goingDown() {
    emit suspending();
    if (m_delayLockFd >= 0) {
        ::close(m_delayLockFd); // logind goes on
        m_delayLockFd = -1;
    }
}

void SystemTimeEvents::onPrepareForSleep(bool sleeping) {
    if (sleeping) {
        goingDown();
        return;
    }
    takeDelayLock();
    emit resumed();
}

void SystemTimeEvents::onPrepareForShutdown(bool shuttingDown) {
    if (shuttingDown) {
        goingDown();
    } else {
        takeDelayLock(); // the shutdown was called off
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
