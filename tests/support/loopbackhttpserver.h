#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <chrono>
#include <deque>
#include <optional>

namespace brisvel::testing {

// An HTTP/1.1 server on 127.0.0.1 for client tests. It records every request and answers each with the
// next queued reply (a 500 when none is queued). A reply can also be held back (never sent), cut short
// (fewer body bytes than its Content-Length, then the connection closes), be no reply at all (the
// connection closes), a body without end sent as fast as the client takes it, or a body without end
// that drips one byte at a time. With a certificate and key it speaks TLS instead.
class LoopbackHttpServer : public QTcpServer {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;                              // with the query, as sent
        QList<QPair<QByteArray, QByteArray>> headers; // names as sent, in order
        QByteArray body;
        QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
        int headerCount(const QByteArray& name) const;
    };
    struct Reply {
        enum class Mode { answer, hold, cut, close, endless, drip };
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Mode mode = Mode::answer;
        // endless and drip: the Content-Length announced, if any (the body never ends either way).
        std::optional<qint64> announcedLength;
        std::chrono::milliseconds dripInterval{20};

        static Reply json(int status, QByteArray body);
        static Reply redirect(int status, QByteArray location);
    };

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    // TLS with this certificate and key (the client must refuse it unless it trusts the certificate).
    void useTls(const QSslCertificate& certificate, const QSslKey& key);

    bool start();         // on 127.0.0.1, a free port
    QUrl baseUrl() const; // http(s)://127.0.0.1:port

    void enqueue(Reply reply) { m_replies.push_back(std::move(reply)); }
    const QList<Request>& requests() const { return m_requests; }
    // Connections that were opened, also those that never sent a full request.
    int connections() const { return m_connections; }
    // Bytes of replies the system took from the server's sockets (headers included).
    qint64 bytesSent() const { return m_bytesSent; }

signals:
    void requestReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    void sendWithoutEnd(QTcpSocket* socket, const Reply& reply);

    std::deque<Reply> m_replies;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls = false;
    int m_connections = 0;
    qint64 m_bytesSent = 0;
};

} // namespace brisvel::testing
