#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "platform/foundation/result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::platform {

// A button of a notification.
struct NotificationAction {
    QString identifier;
    QString title;
    bool opensApp = false; // brings the app's window to the front when chosen

    bool operator==(const NotificationAction&) const = default;
};

// A kind of notification and the buttons its notifications offer.
struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;
    // A dismissal of the notification is reported as a response with the dismiss action.
    bool customDismissAction = false;

    bool operator==(const NotificationCategory&) const = default;
};

// The sound of a notification: the desktop's default, or a sound file among the app's resources.
struct NotificationSound {
    QString fileName; // empty: the default sound

    bool isDefault() const { return fileName.isEmpty(); }
    bool operator==(const NotificationSound&) const = default;
};

struct NotificationContent {
    enum class InterruptionLevel { passive, active, timeSensitive, critical };

    QString title;
    QString body; // plain text, never markup
    QString categoryIdentifier;
    QVariantMap userInfo;
    std::optional<NotificationSound> sound; // absent: silent
    InterruptionLevel interruptionLevel = InterruptionLevel::active;
    // Not empty: shown while a notification with the same key is still shown, it takes that one's place
    // on the desktop instead of stacking beside it.
    QString replacementKey;

    bool operator==(const NotificationContent&) const = default;
};

// When a request fires: the first moment whose wall-clock fields (in the calendar's zone) match.
struct NotificationTrigger {
    core::DateComponents dateMatching;
    bool repeats = false;

    bool operator==(const NotificationTrigger& other) const {
        const auto& a = dateMatching;
        const auto& b = other.dateMatching;
        return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
               a.minute == b.minute && a.second == b.second && a.weekday == b.weekday &&
               repeats == other.repeats;
    }
};

struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    NotificationTrigger trigger;

    bool operator==(const NotificationRequest&) const = default;
};

// A notification that has been shown and is still listed by the desktop.
struct DeliveredNotification {
    NotificationRequest request;
    core::Date date;
};

// The user's answer to a notification.
struct NotificationResponse {
    // A click on the notification itself.
    static inline const QString defaultActionIdentifier = QStringLiteral("default");
    // The notification was dismissed (only for categories with `customDismissAction`).
    static inline const QString dismissActionIdentifier = QStringLiteral("dismiss");

    NotificationRequest request;
    QString actionIdentifier; // an action's identifier, or one of the two above
};

// Permissions asked of the notification center.
enum class NotificationPermission { alert = 1, sound = 2, badge = 4 };

// Local notifications: requests that fire at a date, the list of delivered notifications, and the
// user's responses. All calls happen on the main thread.
class NotificationCenter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~NotificationCenter() override;

    // Asks for permission (a combination of NotificationPermission values); gives whether it is granted.
    virtual QCoro::Task<Result<bool>> requestAuthorization(int permissions) = 0;
    // Replaces the registered categories.
    virtual void setCategories(const QList<NotificationCategory>& categories) = 0;
    // Adds a pending request; one with the identifier of an existing pending request replaces it.
    virtual QCoro::Task<Result<void>> add(NotificationRequest request) = 0;
    virtual QCoro::Task<QList<NotificationRequest>> pendingRequests() = 0;
    virtual void removePending(const QStringList& identifiers) = 0;
    virtual void removeAllPending() = 0;
    virtual QCoro::Task<QList<DeliveredNotification>> listDelivered() = 0;
    virtual void removeDelivered(const QStringList& identifiers) = 0;
    virtual void removeAllDelivered() = 0;

signals:
    void responseReceived(const brisvel::platform::NotificationResponse& response);
};

} // namespace brisvel::platform
