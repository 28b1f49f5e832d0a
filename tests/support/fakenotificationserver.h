#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace brisvel::testing {

// A freedesktop notification server of the test's own, on a private bus: it records what it is asked
// to show and close, and sends the user's answers (ActionInvoked, NotificationClosed) when told to.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        uint id = 0;
        QString appName;
        uint replacesID = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // Serves on the connection (a connection of its own, so that its name is its own).
    explicit FakeNotificationServer(QDBusConnection connection);
    ~FakeNotificationServer() override;

    // Takes and gives up the name org.freedesktop.Notifications.
    bool start();
    void stop();

    void setCapabilities(const QStringList& capabilities) { m_capabilities = capabilities; }
    // Notify answers with an error while set.
    void failNotify(bool fail) { m_failNotify = fail; }

    // The user chose an action (or clicked the notification: "default").
    void invokeAction(uint id, const QString& key);
    // The notification closed: 1 expired, 2 dismissed by the user, 3 closed by a call, 4 other.
    void closeNotification(uint id, uint reason);

    const QList<Shown>& shown() const { return m_shown; }
    // Ids the client asked to close, in order.
    const QList<uint>& closeRequests() const { return m_closeRequests; }
    QDBusConnection& connection() { return m_connection; }

public slots:
    QStringList GetCapabilities();
    uint Notify(const QString& appName, uint replacesID, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

private:
    void sendSignal(const QString& name, const QVariantList& arguments);

    QDBusConnection m_connection;
    QStringList m_capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    bool m_failNotify = false;
    uint m_nextID = 1;
    QList<Shown> m_shown;
    QList<uint> m_closeRequests;
};

} // namespace brisvel::testing
