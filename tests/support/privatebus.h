#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace brisvel::testing {

// A D-Bus daemon of the test's own, so that no test talks to the user's session or system bus. It
// activates no services and lets every client own any name. The daemon stops with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    // Why the daemon did not start (when it did not).
    const QString& problem() const { return m_problem; }
    const QString& address() const { return m_address; }

    // A new client connection to the bus, under a name unique to this process.
    QDBusConnection connect();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_problem;
    QStringList m_connections;
};

} // namespace brisvel::testing
