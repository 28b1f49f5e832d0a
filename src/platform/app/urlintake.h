#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace brisvel::platform {

// Keeps the app to one running instance per user and hands it what later starts ask for.
//
// The first instance listens on a Unix socket in $XDG_RUNTIME_DIR (a folder of mode 0700); the socket
// file is mode 0600 and a connection from another user is closed unread (its peer credentials are
// checked). A later start connects, sends its message (a URL such as "brisvel://voice-recording", or
// nothing to just bring the window up) and exits. A socket left behind by an instance that died is
// taken over. A message must be UTF-8, shorter than 4 KiB, and end with a newline, or the connection be
// closed after it. At most `kMaxConnections` connections are served at once (the rest are closed as
// they come), and when accepting fails for want of descriptors the instance stops accepting for a
// moment and then accepts again, so it stays the only one and keeps receiving links.
//
// Plain sockets and QSocketNotifier, so that the app does not load Qt Network at start.
class UrlIntake final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process listens: it is the running instance
        handedOver, // another instance runs and got the message
        failed,     // neither: the socket can be neither reached nor created
        refused,    // the message is too long to hand over; nothing was sent or started
    };

    // Messages of this size or more (in UTF-8, without the newline) are refused.
    static constexpr qsizetype kMaxMessageBytes = 4096;
    // Connections served at the same time.
    static constexpr int kMaxConnections = 16;
    // How long accepting pauses after it ran out of descriptors.
    static constexpr int kListenCheckMs = 1000;

    // The Spanish text for the user when `start` refuses a message.
    static QString refusalText();

    // The socket in the user's runtime folder.
    static QString defaultSocketPath();

    explicit UrlIntake(QString socketPath, QObject* parent = nullptr);
    ~UrlIntake() override;

    // Becomes the running instance, or gives `message` to the one that runs. A message too long to
    // reach the other side whole is refused before anything else happens.
    Role start(const QString& message);
    const QString& socketPath() const { return m_socketPath; }
    // Whether connections are accepted now: false before `start` made this the running instance, and
    // while accepting pauses after running out of descriptors.
    bool isListening() const { return m_listenFd >= 0 && m_accepting; }
    // Connections being read now.
    int openConnections() const { return m_openConnections; }

signals:
    // A later start's message (empty: just show the window).
    void messageReceived(const QString& message);

private:
    bool handOver(const QString& message) const;
    bool listen();
    void acceptConnections();
    void resumeAccepting();

    QString m_socketPath;
    int m_listenFd = -1;
    // The socket file this instance made, to remove it at the end only while it is still that file.
    dev_t m_fileDevice = 0;
    ino_t m_fileInode = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_accepting = false;
    QTimer m_resume;
    int m_openConnections = 0;
};

} // namespace brisvel::platform
