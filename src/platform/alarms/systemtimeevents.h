#pragma once

#include <QDBusConnection>
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace brisvel::platform {

// Moments when the wall clock may have jumped, so that timers waiting for a wall-clock date must look
// at the clock again: the machine woke from suspend, or the system clock was set. Also the moment
// before the machine suspends or shuts down, when state not yet on disk must be written.
class SystemTimeEvents : public QObject {
    Q_OBJECT

public:
    // Listens to logind's PrepareForSleep and PrepareForShutdown on the bus (when the bus is connected
    // and logind is on it) and to changes of the system clock. Holds a delay lock on sleep and shutdown
    // while the machine is up, so logind waits (briefly) for `suspending` to be handled. Pass the system bus
    // in the app; tests pass a private bus, or a disconnected QDBusConnection to listen to the clock only.
    explicit SystemTimeEvents(const QDBusConnection& bus, QObject* parent = nullptr);
    ~SystemTimeEvents() override;

    // True when setting the system clock is being watched (timerfd with cancel-on-set works here).
    bool watchesClock() const { return m_clockFd >= 0; }

signals:
    // The machine has just resumed from suspend.
    void resumed();
    // The system clock was set (by the user, NTP stepping, or a virtual machine's resync).
    void clockChanged();
    // The machine is about to suspend or shut down: write now what must survive. Handled synchronously
    // before the delay lock is let go.
    void suspending();

private slots:
    void onPrepareForSleep(bool sleeping);
    void onPrepareForShutdown(bool shuttingDown);
    void onClockFdReadable();

private:
    bool armClockWatch();
    void takeDelayLock();
    void goingDown();

    QDBusConnection m_bus;
    int m_delayLockFd = -1;

    int m_clockFd = -1;
    std::unique_ptr<QSocketNotifier> m_clockNotifier;
};

} // namespace brisvel::platform
