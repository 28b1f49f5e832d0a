#include "platform/app/urlintake.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace brisvel::platform {

namespace {

constexpr int kConnectTimeoutMs = 1000;

// Reads one message from a connection: up to the first newline, or all it sent before closing.
void readMessage(QLocalSocket* socket, UrlIntake* intake) {
    struct State {
        QByteArray buffer;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    const auto finish = [socket, intake, state](bool complete) {
        if (state->done) {
            return;
        }
        state->done = true;
        if (complete) {
            emit intake->messageReceived(QString::fromUtf8(state->buffer).trimmed());
        }
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    };
    const auto consume = [socket, state, finish] {
        if (state->done) {
            return;
        }
        state->buffer.append(socket->readAll());
        if (state->buffer.size() > UrlIntake::kMaxMessageBytes) {
            finish(false);
            return;
        }
        const qsizetype newline = state->buffer.indexOf('\n');
        if (newline >= 0) {
            state->buffer.truncate(newline);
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

UrlIntake::UrlIntake(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &UrlIntake::acceptConnections);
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
    QByteArray bytes = message.toUtf8().left(kMaxMessageBytes);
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

UrlIntake::Role UrlIntake::start(const QString& message) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (handOver(message)) {
            return Role::handedOver;
        }
        if (m_server.listen(m_socketPath)) {
            return Role::primary;
        }
        if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
            // Either another instance started at the same moment (the next attempt reaches it), or
            // the socket file was left by one that died and nothing answers on it.
            if (handOver(message)) {
                return Role::handedOver;
            }
            QLocalServer::removeServer(m_socketPath);
        }
    }
    return Role::failed;
}

void UrlIntake::acceptConnections() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        readMessage(socket, this);
    }
}

} // namespace brisvel::platform
