/*
 * Starts a dbus-daemon on a configuration written to a temporary folder and hands out client
 * connections to it. The constructor blocks until the daemon has printed its address, which every
 * later connection uses. If a step fails, the address stays empty and the problem text is set, so
 * the object counts as not running. The destructor drops the connections before it stops the
 * daemon.
 */
#include "support/privatebus.h"

#include <QDeadlineTimer>
#include <QFile>

namespace brisvel::testing {

namespace {
// Qt keeps connection names per process, so all buses share this counter; two buses counting on
// their own would both ask for the same name.
int g_nextConnection = 0;

// With "unix:dir=" the daemon picks the socket's name inside the folder itself, so the address is
// known only from what it prints.
QByteArray configuration(const QString& socketFolder) {
    return QByteArrayLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=") +
           QFile::encodeName(socketFolder) +
           QByteArrayLiteral("</listen>\n"
                             "  <auth>EXTERNAL</auth>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n");
}
} // namespace

PrivateBus::PrivateBus() {
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration(m_dir.path())) < 0) {
        m_problem = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // Closing flushes the buffered text, so the daemon finds the whole configuration when it
    // starts.
    file.close();
    m_daemon.setProgram(QStringLiteral("dbus-daemon"));
    // Without forking, the daemon stays the direct child of this QProcess, which the destructor
    // can then stop.
    m_daemon.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1"), QStringLiteral("--nopidfile")});
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        m_problem = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    QByteArray out;
    const QDeadlineTimer deadline(10000);
    // The address may arrive in pieces, so output is gathered until a full line is there. The wait
    // ends early when the daemon exits, and after 10 seconds at the latest.
    while (!out.contains('\n') && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(100);
        out += m_daemon.readAllStandardOutput();
    }
    if (!out.contains('\n')) {
        m_problem = QStringLiteral("dbus-daemon printed no address: ") +
                    QString::fromLocal8Bit(m_daemon.readAllStandardError());
        m_daemon.kill();
        m_daemon.waitForFinished(2000);
        return;
    }
    m_address = QString::fromUtf8(out.left(out.indexOf('\n'))).trimmed();
}

PrivateBus::~PrivateBus() {
    for (const QString& name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }
}

QDBusConnection PrivateBus::connect() {
    const QString name = QStringLiteral("brisvel-test-bus-%1").arg(g_nextConnection++);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace brisvel::testing
