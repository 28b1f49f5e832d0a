/*
 * Serves scripted HTTP over loopback sockets: a connection collects bytes in its own buffer until
 * a whole request is there, then the request is recorded and takes the next reply from a queue
 * shared by all connections. The reply's mode decides whether the client is answered, left
 * waiting, dropped or fed without end. The work is driven by socket signals, so the server's
 * thread needs a running event loop. Call useTls before a client connects, since the choice is
 * read as each connection arrives.
 */
#include "support/loopbackhttpserver.h"

#include <QSslSocket>
#include <QTimer>

namespace brisvel::testing {

// The first match wins when a header is repeated; headerCount reveals the repetition.
QByteArray LoopbackHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

int LoopbackHttpServer::Request::headerCount(const QByteArray& name) const {
    int count = 0;
    for (const auto& header : headers) {
        count += header.first.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    }
    return count;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::json(int status, QByteArray body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return reply;
}

LoopbackHttpServer::Reply LoopbackHttpServer::Reply::redirect(int status, QByteArray location) {
    Reply reply;
    reply.status = status;
    reply.headers.append(qMakePair(QByteArray("Location"), std::move(location)));
    return reply;
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent) : QTcpServer(parent) {}

void LoopbackHttpServer::useTls(const QSslCertificate& certificate, const QSslKey& key) {
    m_certificate = certificate;
    m_key = key;
    m_tls = true;
}

bool LoopbackHttpServer::start() {
    // Port 0 lets the system choose. baseUrl reads the choice back through serverPort, so ask for
    // the URL only after this has returned true.
    return listen(QHostAddress(QHostAddress::LocalHost), 0);
}

QUrl LoopbackHttpServer::baseUrl() const {
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    return url;
}

void LoopbackHttpServer::incomingConnection(qintptr descriptor) {
    // Counted before any TLS handshake, so a client that rejects the certificate still counts.
    ++m_connections;
    QTcpSocket* socket = nullptr;
    if (m_tls) {
        auto* tls = new QSslSocket(this);
        tls->setLocalCertificate(m_certificate);
        tls->setPrivateKey(m_key);
        // The server asks the client for no certificate. The client's own check of the server is
        // unaffected.
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket = tls;
    } else {
        socket = new QTcpSocket(this);
    }
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 written) { m_bytesSent += written; });
    // A socket can disconnect inside readFrom (a reply that closes), which still holds its buffer: the
    // buffer goes on a later turn, before the socket itself is deleted.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        QMetaObject::invokeMethod(
            this, [this, socket] { m_buffers.remove(socket); }, Qt::QueuedConnection);
        socket->deleteLater();
    });
    if (m_tls) {
        static_cast<QSslSocket*>(socket)->startServerEncryption();
    }
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket) {
    if (socket->property("answered").toBool()) {
        socket->readAll(); // the connection is closing after its answer: a request sent on it is dropped
        return;
    }
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        // The blank line ends the head. Until it arrives the bytes stay buffered for the next
        // readyRead, so a head may come in several pieces.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        Request request;
        // Splitting at the line feed leaves a carriage return on each line, which is trimmed here
        // and chopped in the loop below. "GET /a?b=1 HTTP/1.1" gives the method GET and the path
        // /a?b=1.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append(qMakePair(name, value));
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
                length = value.toLongLong();
            }
        }
        // The 4 is the blank-line separator: a head of 50 bytes with Content-Length 10 needs 64
        // bytes. With fewer, nothing is consumed and the head is parsed again when more arrives.
        if (buffer.size() < end + 4 + length) {
            return;
        }
        request.body = buffer.mid(end + 4, length);
        // Bytes beyond this request stay, so a second request that came along with it is handled
        // by the next pass of the loop.
        buffer.remove(0, end + 4 + length);
        // Recorded before the signal, so a slot on requestReceived already finds it in requests().
        m_requests.append(request);
        answer(socket, request);
        emit requestReceived();
        if (socket->property("answered").toBool()) {
            return;
        }
    }
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request&) {
    Reply reply;
    if (m_replies.empty()) {
        reply = Reply::json(500, R"({"error":{"message":"no reply queued"}})");
    } else {
        reply = std::move(m_replies.front());
        m_replies.pop_front();
    }
    switch (reply.mode) {
    case Reply::Mode::hold:
        // The "answered" property stays unset, so the connection remains open and a later request
        // on it takes the next queued reply.
        return;
    case Reply::Mode::close:
        socket->disconnectFromHost();
        return;
    case Reply::Mode::endless:
    case Reply::Mode::drip:
        sendWithoutEnd(socket, reply);
        return;
    case Reply::Mode::answer:
    case Reply::Mode::cut:
        break;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
    }
    // A cut reply promises 100 bytes more than it sends: a body of 20 bytes is announced as 120,
    // so the client sees the connection end early.
    const qsizetype announced = reply.mode == Reply::Mode::cut ? reply.body.size() + 100 : reply.body.size();
    out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->flush();
    // Tells readFrom to stop taking requests from this socket, both in its current loop and on
    // later readyRead signals.
    socket->setProperty("answered", true);
    socket->disconnectFromHost();
}

// The head, then a body that never ends: as fast as the client takes it (the socket's queue is topped
// up whenever it runs low), or one byte per drip interval. Either stops when the connection goes.
void LoopbackHttpServer::sendWithoutEnd(QTcpSocket* socket, const Reply& reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    if (reply.announcedLength) {
        head += "Content-Length: " + QByteArray::number(*reply.announcedLength) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    const QPointer<QTcpSocket> guarded(socket);
    if (reply.mode == Reply::Mode::drip) {
        // The socket owns the timer, so deleting the socket also ends the dripping.
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [guarded] {
            if (guarded && guarded->state() == QAbstractSocket::ConnectedState) {
                guarded->write("a");
            }
        });
        timer->start(reply.dripInterval);
        return;
    }
    static const QByteArray chunk(64 * 1024, 'a');
    // Adds chunks while fewer than 256 KB (4 times 64 KB) are waiting, so the queue stays below
    // 320 KB. Without this limit the loop would fill memory and never return to the event loop
    // while the client is connected.
    const auto topUp = [guarded] {
        while (guarded && guarded->state() == QAbstractSocket::ConnectedState &&
               guarded->bytesToWrite() < 4 * chunk.size()) {
            guarded->write(chunk);
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    // The first call fills the queue; from then on each bytesWritten signal tops it up.
    topUp();
}

} // namespace brisvel::testing
