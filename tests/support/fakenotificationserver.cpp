/*
 * Plays the server side of the desktop notification protocol on a D-Bus connection. The
 * constructor exports the slots at the object path and start claims the service name by which
 * clients find them. Incoming calls are recorded and answered from the slots, while the user's
 * answers go out as signals on the same connection.
 */
#include "support/fakenotificationserver.h"

#include <QDBusMessage>
#include <algorithm>

namespace brisvel::testing {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection connection)
    : m_connection(std::move(connection)) {
    // Exports slots only, under the interface named in the class info. Their names and parameter
    // types are what clients call, so they must stay as the protocol has them.
    m_connection.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
}

FakeNotificationServer::~FakeNotificationServer() {
    // The name goes first, so that no client finds it with no object behind it.
    stop();
    m_connection.unregisterObject(kPath);
}

bool FakeNotificationServer::start() {
    // False when the name could not be taken, for example because another connection owns it.
    return m_connection.registerService(kService);
}

void FakeNotificationServer::stop() {
    m_connection.unregisterService(kService);
}

void FakeNotificationServer::invokeAction(uint id, const QString& key) {
    sendSignal(QStringLiteral("ActionInvoked"), {id, key});
}

void FakeNotificationServer::closeNotification(uint id, uint reason) {
    sendSignal(QStringLiteral("NotificationClosed"), {id, reason});
}

QStringList FakeNotificationServer::GetCapabilities() {
    return m_capabilities;
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesID, const QString& appIcon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int expireTimeout) {
    if (m_failNotify) {
        // The error reply replaces the return value, so the 0 does not reach the caller. Nothing
        // is recorded and no id is used up.
        sendErrorReply(QDBusError::Failed, QStringLiteral("the server is failing on purpose"));
        return 0;
    }
    // Replacing a notification still shown keeps its id, as the protocol says.
    const bool replaces =
        replacesID != 0 && std::any_of(m_shown.cbegin(), m_shown.cend(),
                                       [&](const auto& shown) { return shown.id == replacesID; });
    // With the counter at 3, replacing a recorded id 1 returns 1 and keeps the counter; an
    // unrecorded id 9 gets 3 instead.
    const uint id = replaces ? replacesID : m_nextID++;
    m_shown.append({id, appName, replacesID, appIcon, summary, body, actions, hints, expireTimeout});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id) {
    m_closeRequests.append(id);
    // The closing signal is sent for an id that was never shown, too.
    closeNotification(id, 3);
}

// Qt D-Bus sends non-const reference parameters back as further results, after the returned name.
QString FakeNotificationServer::GetServerInformation(QString& vendor, QString& version,
                                                     QString& specVersion) {
    vendor = QStringLiteral("Brisvel tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notification-server");
}

void FakeNotificationServer::sendSignal(const QString& name, const QVariantList& arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, name);
    signal.setArguments(arguments);
    m_connection.send(signal);
}

} // namespace brisvel::testing
