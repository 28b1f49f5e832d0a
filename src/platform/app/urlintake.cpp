#include "platform/app/urlintake.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <functional>
#include <memory>

namespace brisvel::platform {

namespace {

constexpr int kConnectTimeoutMs = 1000;

// Reads one message from a connection: up to the first newline, or all it sent before closing. `closed`
// runs once, when the connection is dropped.
void readMessage(QLocalSocket* socket, UrlIntake* intake, std::function<void()> closed) {
    struct State {
        QByteArray buffer;
        bool done = false;
        bool sawNewline = false;
    };
    auto state = std::make_shared<State>();
    const auto finish = [socket, intake, state, closed = std::move(closed)](bool complete) {
        if (state->done) {
            return;
        }
        state->done = true;
        // A connection that closes without a byte (a check that the instance runs) carries no message.
        if (complete && (!state->buffer.isEmpty() || state->sawNewline)) {
            emit intake->messageReceived(QString::fromUtf8(state->buffer).trimmed());
        }
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        closed();
    };
    const auto consume = [socket, state, finish] {
        if (state->done) {
            return;
        }
        state->buffer.append(socket->readAll());
        const qsizetype newline = state->buffer.indexOf('\n');
        if (newline >= UrlIntake::kMaxMessageBytes ||
            (newline < 0 && state->buffer.size() >= UrlIntake::kMaxMessageBytes)) {
            finish(false);
            return;
        }
        if (newline >= 0) {
            state->buffer.truncate(newline);
            state->sawNewline = true;
            finish(true);
        } else if (socket->state() == QLocalSocket::UnconnectedState) {
            finish(true);
        }
    };
    QObject::connect(socket, &QLocalSocket::readyRead, socket, consume);
    QObject::connect(socket, &QLocalSocket::disconnected, socket, consume);
    // A connection that says nothing is dropped after a while.
    QTimer::singleShot(5000, socket, [finish] { finish(false); });
    // What arrived before the connections were made.
    consume();
}

} // namespace

QString UrlIntake::defaultSocketPath() {
    // Qt makes sure the runtime folder exists and belongs to the user alone.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("brisvel-reminders.socket"));
}

QString UrlIntake::refusalText() {
    return QStringLiteral("El enlace es demasiado largo: debe tener menos de %1 bytes.")
        .arg(kMaxMessageBytes);
}

UrlIntake::UrlIntake(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &UrlIntake::acceptConnections);
    // The server closes itself, without a signal, when accepting fails (no descriptor left).
    m_listenCheck.setInterval(kListenCheckMs);
    connect(&m_listenCheck, &QTimer::timeout, this, &UrlIntake::listenAgainIfClosed);
}

UrlIntake::~UrlIntake() {
    m_server.close();
}

bool UrlIntake::handOver(const QString& message) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    QByteArray bytes = message.toUtf8();
    bytes.append('\n');
    socket.write(bytes);
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) {
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kConnectTimeoutMs);
    }
    return true;
}

bool UrlIntake::listen(const QString& message) {
    if (m_server.listen(m_socketPath)) {
        m_listenCheck.start();
        return true;
    }
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        // Either another instance started at the same moment (the caller's next attempt reaches it),
        // or the socket file was left by one that died and nothing answers on it.
        if (handOver(message)) {
            return false;
        }
        QLocalServer::removeServer(m_socketPath);
    }
    return false;
}

UrlIntake::Role UrlIntake::start(const QString& message) {
    if (message.toUtf8().size() >= kMaxMessageBytes) {
        return Role::refused;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (handOver(message)) {
            return Role::handedOver;
        }
        if (listen(message)) {
            return Role::primary;
        }
    }
    return Role::failed;
}

void UrlIntake::acceptConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        if (m_openConnections >= kMaxConnections) {
            // Idle connections must not use up the process's descriptors.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_openConnections;
        readMessage(socket, this, [this] { --m_openConnections; });
    }
}

void UrlIntake::listenAgainIfClosed() {
    if (m_server.isListening()) {
        return;
    }
    if (m_server.listen(m_socketPath)) {
        return;
    }
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        // A check that sends nothing: a live instance that took the socket meanwhile sees no message.
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(kConnectTimeoutMs)) {
            // Another instance listens there now; it receives the links from here on.
            probe.abort();
            m_listenCheck.stop();
            return;
        }
        QLocalServer::removeServer(m_socketPath);
        m_server.listen(m_socketPath);
    }
}

} // namespace brisvel::platform
