#pragma once

#include "platform/alarms/notificationcenter.h"

#include <QJsonObject>
#include <optional>

namespace brisvel::platform {

// A request waiting in the notification center's queue, with the date its trigger names.
struct PendingNotification {
    NotificationRequest request;
    core::Date fireDate;
};

// A notification the desktop's notification server is showing for us.
struct ShownNotification {
    NotificationRequest request;
    core::Date date;        // when it was shown
    quint32 serverID = 0;   // the server's id of the notification
    QString server;         // the unique bus name of the server that showed it
    QStringList actionKeys; // the action keys it was shown with ("default" first)
};

// JSON forms of what the notification center keeps on disk. Keys are the field names; the trigger's
// date fields are numbers and left out when absent; the user info keeps texts, Booleans and numbers.
// Readers give nothing when a required key is missing or a value has the wrong type.
QJsonObject toJson(const NotificationCategory& category);
std::optional<NotificationCategory> notificationCategoryFromJson(const QJsonObject& object);
QJsonObject toJson(const NotificationRequest& request);
std::optional<NotificationRequest> notificationRequestFromJson(const QJsonObject& object);
QJsonObject toJson(const ShownNotification& shown);
std::optional<ShownNotification> shownNotificationFromJson(const QJsonObject& object);

} // namespace brisvel::platform
