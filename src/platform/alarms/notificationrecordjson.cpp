/*
 * Turns notification categories, requests and shown notifications into JSON objects and back.
 * Writing builds each object from the writers of its parts, and reading goes down the same way,
 * from a shown notification to its request and on to content and trigger. A reader gives nothing
 * when a required field is absent or a field it knows has the wrong type, and that refusal passes
 * up, so a caller gets a whole record or none. Keys it does not know are ignored. The key names
 * and level texts are the stored format: after a change to one, records written earlier are
 * refused or lose that field.
 */
#include "platform/alarms/notificationrecordjson.h"

#include <QJsonArray>
#include <QJsonValue>
#include <array>
#include <cmath>
#include <utility>

namespace brisvel::platform {

namespace {

using Level = NotificationContent::InterruptionLevel;
// Both directions use this table, so a level added to the enum needs an entry here: without one
// the writer leaves the key out and the reader then refuses the whole content.
constexpr std::array kLevels{std::pair{Level::passive, "passive"}, std::pair{Level::active, "active"},
                             std::pair{Level::timeSensitive, "timeSensitive"},
                             std::pair{Level::critical, "critical"}};

// `value` gives an undefined QJsonValue for a missing key, so absent and wrongly typed fields both
// end as nothing; an empty text still counts as present.
std::optional<QString> textField(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<bool> boolean(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

std::optional<double> numberField(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isDouble() && std::isfinite(value.toDouble()) ? std::optional(value.toDouble())
                                                               : std::nullopt;
}

// An integral number within ±2^53, or nothing.
std::optional<std::int64_t> integer(const QJsonValue& value) {
    // JSON has one number type, so whole numbers are read as doubles: 3.0 becomes 3, while 2.5
    // changes under `trunc` and is refused.
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double d = value.toDouble();
    // The range test has to come before the cast, which is undefined for a double that does not
    // fit the integer type.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(d);
}

// Pairs each key with a pointer to the member it fills, so that `toJson` and `triggerFromJson` go
// over the same seven fields. `NotificationTrigger::operator==` lists these fields by hand and has
// to be kept in step.
const std::array<std::pair<const char*, std::optional<std::int64_t> core::DateComponents::*>, 7> kFields{{
    {"year", &core::DateComponents::year},
    {"month", &core::DateComponents::month},
    {"day", &core::DateComponents::day},
    {"hour", &core::DateComponents::hour},
    {"minute", &core::DateComponents::minute},
    {"second", &core::DateComponents::second},
    {"weekday", &core::DateComponents::weekday},
}};

QJsonObject toJson(const NotificationAction& action) {
    return {{QStringLiteral("identifier"), action.identifier},
            {QStringLiteral("title"), action.title},
            {QStringLiteral("opensApp"), action.opensApp}};
}

QJsonObject toJson(const NotificationTrigger& trigger) {
    QJsonObject object{{QStringLiteral("repeats"), trigger.repeats}};
    for (const auto& [name, field] : kFields) {
        // An unset field is left out, not written as 0, because the two differ: with hour 8 and
        // minute 0 set, the object holds "hour" and "minute" but no "day".
        if (const auto& value = trigger.dateMatching.*field) {
            object.insert(QLatin1String(name), static_cast<double>(*value));
        }
    }
    return object;
}

std::optional<NotificationTrigger> triggerFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    NotificationTrigger trigger;
    const auto repeats = boolean(object, QStringLiteral("repeats"));
    if (!repeats) {
        return std::nullopt;
    }
    trigger.repeats = *repeats;
    for (const auto& [name, field] : kFields) {
        const QString key = QLatin1String(name);
        // An absent field stays unset, as the writer meant it; one that is present but not a whole
        // number, such as null, refuses the trigger.
        if (!object.contains(key)) {
            continue;
        }
        const auto value = integer(object.value(key));
        if (!value) {
            return std::nullopt;
        }
        trigger.dateMatching.*field = *value;
    }
    return trigger;
}

QJsonObject toJson(const NotificationContent& content) {
    // The user info goes through Qt's variant conversion, so its values should be ones JSON can
    // hold; a QDateTime, for one, comes back as text.
    QJsonObject object{
        {QStringLiteral("title"), content.title},
        {QStringLiteral("body"), content.body},
        {QStringLiteral("categoryIdentifier"), content.categoryIdentifier},
        {QStringLiteral("userInfo"), QJsonObject::fromVariantMap(content.userInfo)},
    };
    for (const auto& [level, raw] : kLevels) {
        if (level == content.interruptionLevel) {
            object.insert(QStringLiteral("interruptionLevel"), QLatin1String(raw));
        }
    }
    if (!content.replacementKey.isEmpty()) {
        object.insert(QStringLiteral("replacementKey"), content.replacementKey);
    }
    // No "sound" key means silent. The default sound still writes the key, with its empty file
    // name, so the two stay apart when read.
    if (content.sound) {
        object.insert(QStringLiteral("sound"),
                      QJsonObject{{QStringLiteral("fileName"), content.sound->fileName}});
    }
    return object;
}

std::optional<NotificationContent> contentFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const auto title = textField(object, QStringLiteral("title"));
    const auto body = textField(object, QStringLiteral("body"));
    const auto category = textField(object, QStringLiteral("categoryIdentifier"));
    const QJsonValue userInfo = object.value(QStringLiteral("userInfo"));
    const auto levelText = textField(object, QStringLiteral("interruptionLevel"));
    if (!title || !body || !category || !userInfo.isObject() || !levelText) {
        return std::nullopt;
    }
    NotificationContent content;
    content.title = *title;
    content.body = *body;
    content.categoryIdentifier = *category;
    content.userInfo = userInfo.toObject().toVariantMap();
    // Optional: queues written before it existed have none.
    const QJsonValue replacementKey = object.value(QStringLiteral("replacementKey"));
    if (!replacementKey.isUndefined()) {
        if (!replacementKey.isString()) {
            return std::nullopt;
        }
        content.replacementKey = replacementKey.toString();
    }
    bool levelFound = false;
    for (const auto& [level, raw] : kLevels) {
        if (*levelText == QLatin1String(raw)) {
            content.interruptionLevel = level;
            levelFound = true;
        }
    }
    if (!levelFound) {
        return std::nullopt;
    }
    // Tests for the key, not for its type, so that a malformed entry is refused and not taken for
    // a silent notification.
    if (object.contains(QStringLiteral("sound"))) {
        const QJsonValue sound = object.value(QStringLiteral("sound"));
        const auto fileName =
            sound.isObject() ? textField(sound.toObject(), QStringLiteral("fileName")) : std::nullopt;
        if (!fileName) {
            return std::nullopt;
        }
        content.sound = NotificationSound{*fileName};
    }
    return content;
}

} // namespace

QJsonObject toJson(const NotificationCategory& category) {
    QJsonArray actions;
    for (const NotificationAction& action : category.actions) {
        actions.append(toJson(action));
    }
    return {{QStringLiteral("identifier"), category.identifier},
            {QStringLiteral("actions"), actions},
            {QStringLiteral("customDismissAction"), category.customDismissAction}};
}

std::optional<NotificationCategory> notificationCategoryFromJson(const QJsonObject& object) {
    const auto identifier = textField(object, QStringLiteral("identifier"));
    const QJsonValue actions = object.value(QStringLiteral("actions"));
    const auto customDismiss = boolean(object, QStringLiteral("customDismissAction"));
    if (!identifier || !actions.isArray() || !customDismiss) {
        return std::nullopt;
    }
    NotificationCategory category{*identifier, {}, *customDismiss};
    for (const auto& value : actions.toArray()) {
        // `toObject` gives an empty object for a value of another type, so the lookups can run
        // before `isObject` is checked.
        const QJsonObject action = value.toObject();
        const auto actionID = textField(action, QStringLiteral("identifier"));
        const auto title = textField(action, QStringLiteral("title"));
        const auto opensApp = boolean(action, QStringLiteral("opensApp"));
        // One bad action refuses the whole category, so it cannot come back with a button missing.
        if (!value.isObject() || !actionID || !title || !opensApp) {
            return std::nullopt;
        }
        category.actions.append({*actionID, *title, *opensApp});
    }
    return category;
}

QJsonObject toJson(const NotificationRequest& request) {
    return {{QStringLiteral("identifier"), request.identifier},
            {QStringLiteral("content"), toJson(request.content)},
            {QStringLiteral("trigger"), toJson(request.trigger)}};
}

std::optional<NotificationRequest> notificationRequestFromJson(const QJsonObject& object) {
    const auto identifier = textField(object, QStringLiteral("identifier"));
    auto content = contentFromJson(object.value(QStringLiteral("content")));
    const auto trigger = triggerFromJson(object.value(QStringLiteral("trigger")));
    if (!identifier || !content || !trigger) {
        return std::nullopt;
    }
    return NotificationRequest{*identifier, std::move(*content), *trigger};
}

QJsonObject toJson(const ShownNotification& shown) {
    // The server ID is a 32-bit number, which a double holds exactly, so it survives as a JSON
    // number.
    return {{QStringLiteral("request"), toJson(shown.request)},
            {QStringLiteral("date"), shown.date.secondsSinceReference},
            {QStringLiteral("serverID"), static_cast<double>(shown.serverID)},
            {QStringLiteral("server"), shown.server},
            {QStringLiteral("actionKeys"), QJsonArray::fromStringList(shown.actionKeys)}};
}

std::optional<ShownNotification> shownNotificationFromJson(const QJsonObject& object) {
    const QJsonValue requestJson = object.value(QStringLiteral("request"));
    auto request =
        requestJson.isObject() ? notificationRequestFromJson(requestJson.toObject()) : std::nullopt;
    const auto date = numberField(object, QStringLiteral("date"));
    const auto serverID = integer(object.value(QStringLiteral("serverID")));
    const auto server = textField(object, QStringLiteral("server"));
    const QJsonValue keys = object.value(QStringLiteral("actionKeys"));
    // Each optional is tested before it is read. The ID must fit quint32: 4294967295 passes, while
    // 4294967296 is refused, as the cast below would turn it into 0.
    if (!request || !date || !serverID || *serverID < 0 || *serverID > 0xFFFFFFFF || !server ||
        !keys.isArray()) {
        return std::nullopt;
    }
    ShownNotification shown{
        std::move(*request), core::Date{*date}, static_cast<quint32>(*serverID), *server, {}};
    for (const auto& key : keys.toArray()) {
        // Checked one by one, because `toString` would turn an entry of another type into an empty
        // key.
        if (!key.isString()) {
            return std::nullopt;
        }
        shown.actionKeys.append(key.toString());
    }
    return shown;
}

} // namespace brisvel::platform
