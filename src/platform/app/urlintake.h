#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace brisvel::platform {

// Keeps the app to one running instance per user and hands it what later starts ask for.
//
// The first instance listens on a local socket that only its user can reach (in $XDG_RUNTIME_DIR, a
// folder of mode 0700). A later start connects, sends its message (a URL such as
// "brisvel://voice-recording", or nothing to just bring the window up) and exits. A socket left behind
// by an instance that died is taken over. Messages are cut at 4 KiB; a message must be UTF-8 and end
// with a newline, or the connection be closed after it.
class UrlIntake final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process listens: it is the running instance
        handedOver, // another instance runs and got the message
        failed,     // neither: the socket can be neither reached nor created
    };

    static constexpr qsizetype kMaxMessageBytes = 4096;

    // The socket in the user's runtime folder.
    static QString defaultSocketPath();

    explicit UrlIntake(QString socketPath, QObject* parent = nullptr);
    ~UrlIntake() override;

    // Becomes the running instance, or gives `message` to the one that runs.
    Role start(const QString& message);
    const QString& socketPath() const { return m_socketPath; }

signals:
    // A later start's message (empty: just show the window).
    void messageReceived(const QString& message);

private:
    bool handOver(const QString& message);
    void acceptConnections();

    QString m_socketPath;
    QLocalServer m_server;
};

} // namespace brisvel::platform
