#pragma once

#include "platform/alarms/notificationcenter.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace brisvel::testing {

// A notification center in memory. Tests set its permission answer, look at the pending and
// delivered notifications and the registered categories, and send responses.
class FakeNotificationCenter final : public platform::NotificationCenter {
    Q_OBJECT

public:
    QCoro::Task<platform::Result<bool>> requestAuthorization(int permissions) override;
    void setCategories(const QList<platform::NotificationCategory>& categories) override;
    QCoro::Task<platform::Result<void>> add(platform::NotificationRequest request) override;
    QCoro::Task<QList<platform::NotificationRequest>> pendingRequests() override;
    void removePending(const QStringList& identifiers) override;
    void removeAllPending() override;
    QCoro::Task<QList<platform::DeliveredNotification>> listDelivered() override;
    void removeDelivered(const QStringList& identifiers) override;
    void removeAllDelivered() override;

    // The answer to permission requests; absent: the request fails.
    void answerAuthorizationWith(std::optional<bool> granted) { m_granted = granted; }
    void failAdding(const QString& identifier) { m_addFailures.insert(identifier); }
    void deliver(const platform::DeliveredNotification& notification) { m_delivered.append(notification); }
    void respond(const platform::NotificationResponse& response) { emit responseReceived(response); }
    // Shows a pending request as the desktop does at its time: it leaves the pending requests and joins
    // the delivered notifications. False when no request has the identifier.
    bool fire(const QString& identifier, core::Date date);
    // The user answers a delivered notification with an action's identifier (or the default or dismiss
    // action), as the desktop reports it: the notification leaves the delivered list, then the response
    // comes. False when no delivered notification has the identifier.
    bool answer(const QString& identifier, const QString& actionIdentifier);

    const QList<platform::NotificationRequest>& pending() const { return m_pending; }
    const QList<platform::DeliveredNotification>& delivered() const { return m_delivered; }
    const QList<platform::NotificationCategory>& categories() const { return m_categories; }
    int lastRequestedPermissions() const { return m_lastPermissions; }
    // Every call in order: "requestAuthorization", "setCategories", "add <id>",
    // "removeAllPending", "removePending", "delivered", "removeDelivered", "removeAllDelivered".
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    std::optional<bool> m_granted = true;
    int m_lastPermissions = 0;
    QSet<QString> m_addFailures;
    QList<platform::NotificationRequest> m_pending;
    QList<platform::DeliveredNotification> m_delivered;
    QList<platform::NotificationCategory> m_categories;
    QStringList m_calls;
};

} // namespace brisvel::testing
