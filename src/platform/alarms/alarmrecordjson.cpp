#include "platform/alarms/alarmrecordjson.h"

#include <QJsonValue>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace brisvel::platform {

namespace {

constexpr std::array kStates{
    std::pair{AlarmState::scheduled, "scheduled"}, std::pair{AlarmState::countdown, "countdown"},
    std::pair{AlarmState::paused, "paused"}, std::pair{AlarmState::alerting, "alerting"}};
constexpr std::array kIntentKinds{
    std::pair{AlarmIntent::Kind::snoozeReminder, "snoozeReminder"},
    std::pair{AlarmIntent::Kind::snoozeOptions, "snoozeOptions"},
    std::pair{AlarmIntent::Kind::calendarEventRingStop, "calendarEventRingStop"},
    std::pair{AlarmIntent::Kind::calendarEventOpenApp, "calendarEventOpenApp"}};

template <class E, std::size_t N>
QString rawOf(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [candidate, raw] : table) {
        if (candidate == value) {
            return QString::fromLatin1(raw);
        }
    }
    return {};
}

template <class E, std::size_t N>
std::optional<E> valueOf(const std::array<std::pair<E, const char*>, N>& table, const QJsonValue& json) {
    if (!json.isString()) {
        return std::nullopt;
    }
    const QString text = json.toString();
    for (const auto& [candidate, raw] : table) {
        if (text == QLatin1String(raw)) {
            return candidate;
        }
    }
    return std::nullopt;
}

QJsonObject toJson(const RgbColor& color) {
    return {{QStringLiteral("red"), color.red},
            {QStringLiteral("green"), color.green},
            {QStringLiteral("blue"), color.blue}};
}

std::optional<double> number(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isDouble() || !std::isfinite(value.toDouble())) {
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QString> text(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

std::optional<RgbColor> colorFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const auto red = number(object, QStringLiteral("red"));
    const auto green = number(object, QStringLiteral("green"));
    const auto blue = number(object, QStringLiteral("blue"));
    if (!red || !green || !blue) {
        return std::nullopt;
    }
    return RgbColor{*red, *green, *blue};
}

QJsonObject toJson(const AlarmButton& button) {
    return {{QStringLiteral("text"), button.text},
            {QStringLiteral("systemImageName"), button.systemImageName},
            {QStringLiteral("textColor"), toJson(button.textColor)}};
}

std::optional<AlarmButton> buttonFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const auto label = text(object, QStringLiteral("text"));
    const auto image = text(object, QStringLiteral("systemImageName"));
    const auto color = colorFromJson(object.value(QStringLiteral("textColor")));
    if (!label || !image || !color) {
        return std::nullopt;
    }
    return AlarmButton{*label, *image, *color};
}

QJsonObject toJson(const AlarmIntent& intent) {
    return {{QStringLiteral("kind"), rawOf(kIntentKinds, intent.kind)},
            {QStringLiteral("reminderID"), intent.reminderID},
            {QStringLiteral("alarmID"), intent.alarmID}};
}

std::optional<AlarmIntent> intentFromJson(const QJsonValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = json.toObject();
    const auto kind = valueOf(kIntentKinds, object.value(QStringLiteral("kind")));
    const auto reminderID = text(object, QStringLiteral("reminderID"));
    const auto alarmID = text(object, QStringLiteral("alarmID"));
    if (!kind || !reminderID || !alarmID) {
        return std::nullopt;
    }
    return AlarmIntent{*kind, *reminderID, *alarmID};
}

// An optional member: absent stays absent; present must decode.
template <class T, class Decode>
bool optionalMember(const QJsonObject& object, const QString& key, Decode decode, std::optional<T>& out) {
    if (!object.contains(key)) {
        out.reset();
        return true;
    }
    out = decode(object.value(key));
    return out.has_value();
}

} // namespace

QJsonObject toJson(const AlarmRecord& record) {
    const AlarmConfiguration& c = record.configuration;
    QJsonObject object{
        {QStringLiteral("id"), QString::fromStdString(record.id.toString())},
        {QStringLiteral("state"), rawOf(kStates, record.state)},
        {QStringLiteral("fireDate"), c.fireDate.secondsSinceReference},
        {QStringLiteral("title"), c.title},
        {QStringLiteral("secondaryButtonIsCustom"), c.secondaryButtonIsCustom},
        {QStringLiteral("tint"), toJson(c.tint)},
        {QStringLiteral("metadata"), QString::fromLatin1(c.metadata.toBase64())},
    };
    if (c.stopButton) {
        object.insert(QStringLiteral("stopButton"), toJson(*c.stopButton));
    }
    if (c.secondaryButton) {
        object.insert(QStringLiteral("secondaryButton"), toJson(*c.secondaryButton));
    }
    if (c.stopIntent) {
        object.insert(QStringLiteral("stopIntent"), toJson(*c.stopIntent));
    }
    if (c.secondaryIntent) {
        object.insert(QStringLiteral("secondaryIntent"), toJson(*c.secondaryIntent));
    }
    if (c.soundFileName) {
        object.insert(QStringLiteral("soundFileName"), *c.soundFileName);
    }
    return object;
}

std::optional<AlarmRecord> alarmRecordFromJson(const QJsonObject& object) {
    const auto idText = text(object, QStringLiteral("id"));
    const auto id = idText ? core::Uuid::parse(idText->toStdString()) : std::nullopt;
    const auto state = valueOf(kStates, object.value(QStringLiteral("state")));
    const auto fireDate = number(object, QStringLiteral("fireDate"));
    const auto title = text(object, QStringLiteral("title"));
    const QJsonValue custom = object.value(QStringLiteral("secondaryButtonIsCustom"));
    const auto tint = colorFromJson(object.value(QStringLiteral("tint")));
    const auto metadata = text(object, QStringLiteral("metadata"));
    if (!id || !state || !fireDate || !title || !custom.isBool() || !tint || !metadata) {
        return std::nullopt;
    }
    const auto decoded =
        QByteArray::fromBase64Encoding(metadata->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    AlarmRecord record;
    record.id = *id;
    record.state = *state;
    AlarmConfiguration& c = record.configuration;
    c.fireDate = core::Date{*fireDate};
    c.title = *title;
    c.secondaryButtonIsCustom = custom.toBool();
    c.tint = *tint;
    c.metadata = *decoded;
    const auto asText = [](const QJsonValue& value) {
        return value.isString() ? std::optional(value.toString()) : std::nullopt;
    };
    if (!optionalMember(object, QStringLiteral("stopButton"), buttonFromJson, c.stopButton) ||
        !optionalMember(object, QStringLiteral("secondaryButton"), buttonFromJson, c.secondaryButton) ||
        !optionalMember(object, QStringLiteral("stopIntent"), intentFromJson, c.stopIntent) ||
        !optionalMember(object, QStringLiteral("secondaryIntent"), intentFromJson, c.secondaryIntent) ||
        !optionalMember(object, QStringLiteral("soundFileName"), asText, c.soundFileName)) {
        return std::nullopt;
    }
    return record;
}

} // namespace brisvel::platform
