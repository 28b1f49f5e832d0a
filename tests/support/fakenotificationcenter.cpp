/*
 * Moves notifications between two lists: add puts a request among the pending ones, fire turns it
 * into a delivered notification, and answer takes that away and emits the response. The calls a
 * client makes are logged by name as they arrive, so a test can check their order; reading the
 * pending requests, fire and answer leave no entry in that log.
 */
#include "support/fakenotificationcenter.h"

#include <algorithm>

namespace brisvel::testing {

using platform::DeliveredNotification;
using platform::Failure;
using platform::NotificationRequest;
using platform::Result;

QCoro::Task<Result<bool>> FakeNotificationCenter::requestAuthorization(int permissions) {
    m_calls.append(QStringLiteral("requestAuthorization"));
    m_lastPermissions = permissions;
    // An absent answer is a Failure, while false is a successful result that denies permission.
    if (!m_granted) {
        co_return Failure{QStringLiteral("authorization failed")};
    }
    co_return *m_granted;
}

void FakeNotificationCenter::setCategories(const QList<platform::NotificationCategory>& categories) {
    m_calls.append(QStringLiteral("setCategories"));
    m_categories = categories;
}

QCoro::Task<Result<void>> FakeNotificationCenter::add(NotificationRequest request) {
    m_calls.append(QStringLiteral("add ") + request.identifier);
    // The identifier stays in the set, so each later add of it fails as well. The attempt is
    // already logged, and a pending request with the same identifier is left in place.
    if (m_addFailures.contains(request.identifier)) {
        co_return Failure{QStringLiteral("add failed")};
    }
    // A request replaces the pending one with its identifier and goes to the end: adding a, b and
    // a again leaves b, a.
    m_pending.removeIf(
        [&](const NotificationRequest& pending) { return pending.identifier == request.identifier; });
    // Moved only here, since the removal above still reads the request's identifier.
    m_pending.append(std::move(request));
    co_return Result<void>::success();
}

QCoro::Task<QList<NotificationRequest>> FakeNotificationCenter::pendingRequests() {
    // A copy: QCoro's co_return moves from a non-const lvalue, which would empty the member.
    QList<NotificationRequest> pending = m_pending;
    co_return pending;
}

void FakeNotificationCenter::removePending(const QStringList& identifiers) {
    m_calls.append(QStringLiteral("removePending"));
    m_pending.removeIf(
        [&](const NotificationRequest& pending) { return identifiers.contains(pending.identifier); });
}

void FakeNotificationCenter::removeAllPending() {
    m_calls.append(QStringLiteral("removeAllPending"));
    m_pending.clear();
}

QCoro::Task<QList<DeliveredNotification>> FakeNotificationCenter::listDelivered() {
    m_calls.append(QStringLiteral("delivered"));
    QList<DeliveredNotification> delivered = m_delivered; // a copy, as above
    co_return delivered;
}

void FakeNotificationCenter::removeDelivered(const QStringList& identifiers) {
    m_calls.append(QStringLiteral("removeDelivered"));
    // Removes every notification with a listed identifier; identifiers that match nothing are
    // ignored.
    m_delivered.removeIf([&](const DeliveredNotification& delivered) {
        return identifiers.contains(delivered.request.identifier);
    });
}

void FakeNotificationCenter::removeAllDelivered() {
    m_calls.append(QStringLiteral("removeAllDelivered"));
    m_delivered.clear();
}

bool FakeNotificationCenter::fire(const QString& identifier, core::Date date) {
    const auto request =
        std::find_if(m_pending.begin(), m_pending.end(),
                     [&](const NotificationRequest& pending) { return pending.identifier == identifier; });
    if (request == m_pending.end()) {
        return false;
    }
    // Copied before the erase, which destroys the element the iterator points to.
    m_delivered.append({*request, date});
    m_pending.erase(request);
    return true;
}

bool FakeNotificationCenter::answer(const QString& identifier, const QString& actionIdentifier) {
    // Takes the first match only. An identifier can be delivered twice, by adding and firing it
    // again, and then the later notification stays.
    const auto delivered =
        std::find_if(m_delivered.begin(), m_delivered.end(), [&](const DeliveredNotification& shown) {
            return shown.request.identifier == identifier;
        });
    if (delivered == m_delivered.end()) {
        return false;
    }
    // Holds its own copy of the request, because the erase destroys the delivered one before the
    // signal is emitted.
    platform::NotificationResponse response{delivered->request, actionIdentifier};
    m_delivered.erase(delivered);
    emit responseReceived(response);
    return true;
}

} // namespace brisvel::testing
