/*
 * Runs a pulseaudio daemon whose socket, home and runtime files lie in a temporary folder. The
 * constructor blocks until the socket file exists, since that shows that clients have something to
 * connect to. A failure leaves a problem text, which is what marks the object as not running. The
 * server address and both GStreamer descriptions are built from the same socket path and sink name
 * that the daemon was given.
 */
#include "support/privatepulseaudio.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace brisvel::testing {

PrivatePulseAudio::PrivatePulseAudio() {
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    // Starts empty and replaces the inherited environment, so only PATH comes from the machine and
    // no PulseAudio variable of the user reaches the daemon.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"),
               QProcessEnvironment::systemEnvironment().value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("pulse")));
    m_daemon.setProcessEnvironment(env);
    // The idle time of -1 keeps the daemon from exiting while no client is connected.
    m_daemon.setProgram(QStringLiteral("pulseaudio"));
    // -n: no default script, so nothing of the machine's configuration is loaded.
    m_daemon.setArguments(
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
         QStringLiteral("-L"),
         QStringLiteral("module-null-sink rate=48000 channels=2 sink_name=") + QString::fromLatin1(kSink)});
    // Merged, so that the log on stderr is part of what readAll() gives for the problem text.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        m_problem = QStringLiteral("pulseaudio did not start: ") + m_daemon.errorString();
        return;
    }
    const QDeadlineTimer deadline(10000);
    // Waiting for log output only paces the check: it returns on new output or after 50 ms, and
    // then the file is looked for again.
    while (!QFileInfo::exists(socket) && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(50);
    }
    if (!QFileInfo::exists(socket)) {
        m_problem =
            QStringLiteral("pulseaudio opened no socket: ") + QString::fromLocal8Bit(m_daemon.readAll());
        m_daemon.kill();
        m_daemon.waitForFinished(2000);
    }
}

PrivatePulseAudio::~PrivatePulseAudio() {
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }
}

QString PrivatePulseAudio::server() const {
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

// PulseAudio names a sink's monitor after the sink, here "brisveltest.monitor".
QString PrivatePulseAudio::monitorSource() const {
    return QStringLiteral("pulsesrc server=%1 device=%2.monitor").arg(server(), QString::fromLatin1(kSink));
}

QString PrivatePulseAudio::sinkOutput() const {
    return QStringLiteral("pulsesink server=%1 device=%2").arg(server(), QString::fromLatin1(kSink));
}

} // namespace brisvel::testing
