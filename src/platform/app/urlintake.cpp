#include "platform/app/urlintake.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace brisvel::platform {

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kIdleIntakeConnectionMs = 5000;
constexpr int kIntakeBacklog = 64;

// The address of the socket at `path`; false when the path does not fit in one.
bool intakeAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || static_cast<std::size_t>(encoded.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return true;
}

// Whether the other end of the connected socket `fd` runs as this process's user.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials)) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

// A connection to the socket at `path` whose sends give up after kConnectTimeoutMs; -1 when nothing of
// this user answers there.
int connectToIntake(const QString& path) {
    sockaddr_un address{};
    if (!intakeAddress(path, address)) {
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const timeval timeout{kConnectTimeoutMs / 1000,
                          static_cast<suseconds_t>(kConnectTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    int result = 0;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    if (result != 0 || !peerIsThisUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads one message from a connection: up to the first newline, or all it sent before closing. `closed`
// runs once, when the connection is dropped. Deletes itself then.
class IntakeConnection final : public QObject {
public:
    IntakeConnection(int fd, UrlIntake* intake, std::function<void()> closed)
        : QObject(intake), m_fd(fd), m_intake(intake), m_closed(std::move(closed)),
          m_notifier(fd, QSocketNotifier::Read, this) {
        connect(&m_notifier, &QSocketNotifier::activated, this, &IntakeConnection::consume);
        // A connection that says nothing is dropped after a while.
        QTimer::singleShot(kIdleIntakeConnectionMs, this, [this] { finish(false); });
        // What arrived before the notifier was made.
        consume();
    }
    ~IntakeConnection() override {
        m_notifier.setEnabled(false);
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    IntakeConnection(const IntakeConnection&) = delete;
    IntakeConnection& operator=(const IntakeConnection&) = delete;

private:
    void consume() {
        if (m_done) {
            return;
        }
        bool ended = false;
        char chunk[4096];
        while (m_buffer.size() < UrlIntake::kMaxMessageBytes && !m_buffer.contains('\n')) {
            const ssize_t got = ::read(m_fd, chunk, sizeof(chunk));
            if (got > 0) {
                m_buffer.append(chunk, static_cast<qsizetype>(got));
            } else if (got < 0 && errno == EINTR) {
                continue;
            } else {
                // 0: the sender closed; EAGAIN: nothing more for now; anything else ends the connection.
                ended = got == 0 || errno != EAGAIN;
                break;
            }
        }
        const qsizetype newline = m_buffer.indexOf('\n');
        if (newline >= UrlIntake::kMaxMessageBytes ||
            (newline < 0 && m_buffer.size() >= UrlIntake::kMaxMessageBytes)) {
            finish(false);
            return;
        }
        if (newline >= 0) {
            m_buffer.truncate(newline);
            m_sawNewline = true;
            finish(true);
        } else if (ended) {
            finish(true);
        }
    }

    void finish(bool complete) {
        if (m_done) {
            return;
        }
        m_done = true;
        m_notifier.setEnabled(false);
        ::close(m_fd);
        m_fd = -1;
        // A connection that closes without a byte (a check that the instance runs) carries no message.
        if (complete && (!m_buffer.isEmpty() || m_sawNewline)) {
            emit m_intake->messageReceived(QString::fromUtf8(m_buffer).trimmed());
        }
        m_closed();
        deleteLater();
    }

    int m_fd;
    UrlIntake* m_intake;
    std::function<void()> m_closed;
    QSocketNotifier m_notifier;
    QByteArray m_buffer;
    bool m_done = false;
    bool m_sawNewline = false;
};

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
    m_resume.setSingleShot(true);
    m_resume.setInterval(kListenCheckMs);
    connect(&m_resume, &QTimer::timeout, this, &UrlIntake::resumeAccepting);
}

UrlIntake::~UrlIntake() {
    if (m_listenFd < 0) {
        return;
    }
    m_notifier.reset();
    ::close(m_listenFd);
    // The file goes with the instance, unless another instance has put its own there meanwhile.
    struct stat info {};
    const QByteArray path = QFile::encodeName(m_socketPath);
    if (::lstat(path.constData(), &info) == 0 && info.st_dev == m_fileDevice && info.st_ino == m_fileInode) {
        ::unlink(path.constData());
    }
}

bool UrlIntake::handOver(const QString& message) const {
    const int fd = connectToIntake(m_socketPath);
    if (fd < 0) {
        return false;
    }
    QByteArray bytes = message.toUtf8();
    bytes.append('\n');
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // No SIGPIPE when the instance closes the connection first (it serves too many already).
        const ssize_t wrote =
            ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            ::close(fd);
            return false;
        }
        sent += wrote;
    }
    ::close(fd);
    return true;
}

bool UrlIntake::listen() {
    sockaddr_un address{};
    if (!intakeAddress(m_socketPath, address)) {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // The file is made with the socket's mode: only the user may connect, from the first moment.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EADDRINUSE) {
            // Either another instance started at the same moment (the caller's next attempt reaches
            // it), or the file was left by one that died and nothing answers on it. The check sends
            // nothing: a live instance sees no message.
            const int probe = connectToIntake(m_socketPath);
            if (probe >= 0) {
                ::close(probe);
            } else {
                ::unlink(address.sun_path);
            }
        }
        return false;
    }
    struct stat info {};
    if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::lstat(address.sun_path, &info) != 0 ||
        ::listen(fd, kIntakeBacklog) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return false;
    }
    m_listenFd = fd;
    m_fileDevice = info.st_dev;
    m_fileInode = info.st_ino;
    m_accepting = true;
    m_notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &UrlIntake::acceptConnections);
    return true;
}

UrlIntake::Role UrlIntake::start(const QString& message) {
    if (message.toUtf8().size() >= kMaxMessageBytes) {
        return Role::refused;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (handOver(message)) {
            return Role::handedOver;
        }
        if (listen()) {
            return Role::primary;
        }
    }
    return Role::failed;
}

void UrlIntake::acceptConnections() {
    while (m_accepting) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The pending connection would wake the notifier again at once: wait for descriptors.
                m_accepting = false;
                m_notifier->setEnabled(false);
                m_resume.start();
            }
            return;
        }
        if (!peerIsThisUser(fd) || m_openConnections >= kMaxConnections) {
            // Another user's connection is not read; idle ones must not use up the descriptors.
            ::close(fd);
            continue;
        }
        ++m_openConnections;
        new IntakeConnection(fd, this, [this] { --m_openConnections; });
    }
}

void UrlIntake::resumeAccepting() {
    if (m_listenFd < 0) {
        return;
    }
    m_accepting = true;
    m_notifier->setEnabled(true);
}

} // namespace brisvel::platform
