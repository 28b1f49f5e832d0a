/*
 * Turns alarm records into JSON and back, and reads a whole alarms document quickly. Writing and
 * reading share the same name tables and member keys, and reading is strict: one missing required
 * member or one present but malformed optional member rejects the record. The quick reader takes
 * scanner events, assembles a small JSON object for each record and passes it to the same strict
 * decoder. Its first refusal ends in an absent result for the whole text, so a partly read list is
 * never returned.
 */
#include "platform/alarms/alarmrecordjson.h"

#include "core/foundation/plainjsonscanner.h"

#include <QJsonValue>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace brisvel::platform {

namespace {

// These names are what gets stored, and both tables serve writing and reading. Renaming one makes
// records already written with the old name fail to decode.
constexpr std::array kStates{std::pair{AlarmState::scheduled, "scheduled"},
                             std::pair{AlarmState::alerting, "alerting"}};
constexpr std::array kIntentKinds{
    std::pair{AlarmIntent::Kind::snoozeReminder, "snoozeReminder"},
    std::pair{AlarmIntent::Kind::snoozeOptions, "snoozeOptions"},
    std::pair{AlarmIntent::Kind::calendarEventRingStop, "calendarEventRingStop"},
    std::pair{AlarmIntent::Kind::calendarEventOpenApp, "calendarEventOpenApp"}};

// Looks a value up in a table of enum and name pairs. A value missing from the table gives a null
// string, which valueOf won't match on reading, so a new enumerator needs its table entry too.
template <class E, std::size_t N>
QString rawOf(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [candidate, raw] : table) {
        if (candidate == value) {
            return QString::fromLatin1(raw);
        }
    }
    return {};
}

// The reverse of rawOf. The match is exact, including letter case, and anything but a JSON string
// or a listed name gives no value.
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
    // A missing key yields an undefined value, which isDouble refuses just as it refuses a string,
    // so absent and mistyped members take the same way out. Whole numbers pass, since Qt reports
    // every JSON number as a double.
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
    // All three components are required, with no default for a missing one. Their range isn't
    // checked here, only that they are finite numbers.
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

// A button decodes as a whole or not at all: a bad textColor inside it makes the button absent,
// and optionalMember then rejects the record that holds it.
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

// An unknown kind fails the intent even when both identifiers are present, so a record is never
// loaded with an intent whose action isn't known. The identifiers are kept as plain text and are
// not parsed.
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
    // Presence is tested by key, not by value: a member holding null counts as present, fails to
    // decode and so fails the record.
    if (!object.contains(key)) {
        out.reset();
        return true;
    }
    out = decode(object.value(key));
    return out.has_value();
}

} // namespace

// Writes the required members always and the optional ones only when they have a value. An absent
// optional must be left out rather than written as null, because alarmRecordFromJson would refuse
// the null.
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
    // From here on each optional member is tested before it is dereferenced and inserted.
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

// Decodes the required members first and returns before building anything if one is bad. The
// record is then filled in, and the optional members are decoded straight into its configuration;
// if one of those fails, the partly filled record is dropped.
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
    // By default Qt skips invalid base64 characters and returns whatever is left. Aborting on
    // errors makes damaged metadata reject the record instead of loading altered bytes.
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
    // Does what text() does, but takes the value itself, which is the form optionalMember hands to
    // its decoder.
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

namespace {

// Builds one small object per record from the scanner's events and hands it to alarmRecordFromJson, so
// both readers decide alike; the whole document is never held at once. Gives up (returns false) on every
// shape an alarms file written by the service never has.
class QuickAlarmsReader {
public:
    // The version is the one the document must state; scalar() compares the two.
    explicit QuickAlarmsReader(int version) : m_version(version) {}

    bool startObject() {
        if (m_level == Level::outside) {
            m_level = Level::root;
            return true;
        }
        // A new record starts with one empty object and no keys. While it is being read, m_keys
        // stays one shorter than m_objects, as the record itself has no key inside a parent.
        if (m_level == Level::alarms) {
            m_level = Level::record;
            m_objects.assign(1, QJsonObject());
            m_keys.clear();
            return true;
        }
        // Opens a member object such as stopButton, or textColor inside it. The key must be put
        // aside now, because the keys read inside the new object overwrite m_key. With record,
        // button and colour open the size is 3, so a fourth level is refused.
        if (m_level == Level::record && m_objects.size() < kMaxNesting) {
            m_keys.push_back(std::move(m_key));
            m_objects.emplace_back();
            return true;
        }
        return false;
    }

    bool endObject() {
        if (m_level == Level::root) {
            m_level = Level::done;
            // The two root members may come in either order, but the document counts only if both
            // were seen by the time the root closes.
            return m_sawAlarms && m_sawVersion;
        }
        if (m_level != Level::record) {
            return false;
        }
        QJsonObject finished = std::move(m_objects.back());
        m_objects.pop_back();
        // Something is left on the stack, so a member has just closed, not the record. When
        // textColor ends, the stack goes from 3 objects to 2, and the colour is inserted into the
        // button under the key saved when it opened.
        if (!m_objects.empty()) {
            const QString key = std::move(m_keys.back());
            m_keys.pop_back();
            return insert(key, finished);
        }
        m_level = Level::alarms;
        auto record = alarmRecordFromJson(finished);
        // The insertion into m_ids also tests for repeats: its second is false if an earlier
        // record had the same id, and the whole read is then given up.
        if (!record || !std::isfinite(record->configuration.fireDate.secondsSinceReference) ||
            !m_ids.insert(record->id).second) {
            return false;
        }
        m_records.push_back(std::move(*record));
        return true;
    }

    bool startArray() {
        // The only array accepted is a single "alarms" directly in the root. An array inside a
        // record or a second "alarms" ends the read.
        if (m_level != Level::root || m_key != QLatin1String("alarms") || m_sawAlarms) {
            return false;
        }
        m_sawAlarms = true;
        m_level = Level::alarms;
        return true;
    }

    bool endArray() {
        if (m_level != Level::alarms) {
            return false;
        }
        m_level = Level::root;
        return true;
    }

    // Keeps the name for the value that follows. Whether it is acceptable is decided when that
    // value arrives, as only then are its type and level known.
    bool key(std::string& name) {
        m_key = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        return true;
    }

    // Strings belong only inside a record; one directly in the root or in the alarms array ends
    // the read.
    bool string(std::string& value) {
        return m_level == Level::record &&
               insert(m_key, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    }

    bool scalar(const core::json::Json& value) {
        if (m_level == Level::root) {
            // The version, a number equal to the one expected.
            if (m_key != QLatin1String("version") || m_sawVersion || !value.is_number() ||
                value.get<double>() != m_version) {
                return false;
            }
            m_sawVersion = true;
            return true;
        }
        if (m_level != Level::record) {
            return false;
        }
        if (value.is_boolean()) {
            return insert(m_key, value.get<bool>());
        }
        if (value.is_number_float()) {
            return insert(m_key, value.get<double>());
        }
        // This test must come before the integer one, which in this JSON library also holds for
        // unsigned numbers. A value such as 2^63 doesn't fit in int64 and would be misread there.
        // The cast to double rounds whole numbers beyond 2^53 that a double can't hold exactly.
        if (value.is_number_unsigned()) {
            return insert(m_key, static_cast<double>(value.get<std::uint64_t>()));
        }
        if (value.is_number_integer()) {
            return insert(m_key, static_cast<double>(value.get<std::int64_t>()));
        }
        return false; // null: a record never holds one
    }

    // Moves the records out, so it is meant to be called once, after the scan has finished.
    std::vector<AlarmRecord> take() { return std::move(m_records); }
    bool finished() const { return m_level == Level::done; }

private:
    // A full read goes outside, root, alarms, then record and back to alarms for each element,
    // root again and done. Objects nested in a record don't change the level; the size of
    // m_objects tells how deep they are.
    enum class Level { outside, root, alarms, record, done };
    static constexpr std::size_t kMaxNesting = 3; // record, button, colour

    bool insert(const QString& key, const QJsonValue& value) {
        // Writes into the innermost open object, so m_objects must not be empty. Callers make sure
        // of it by testing for the record level or for a remaining parent.
        QJsonObject& object = m_objects.back();
        if (object.contains(key)) {
            return false; // a repeated member: the general reader decides which one counts
        }
        object.insert(key, value);
        return true;
    }

    int m_version;
    Level m_level = Level::outside;
    bool m_sawAlarms = false;
    bool m_sawVersion = false;
    // The last key read, used by the value or object that comes next.
    QString m_key;
    std::vector<QJsonObject> m_objects; // the record and the members being read inside it
    std::vector<QString> m_keys;        // the key of each of those members
    std::vector<AlarmRecord> m_records;
    // The ids of the records accepted so far, kept to notice a repeated one.
    std::unordered_set<core::Uuid> m_ids;
};

} // namespace

std::optional<std::vector<AlarmRecord>> quickAlarmRecords(std::string_view text, int version) {
    QuickAlarmsReader reader(version);
    // A scan that succeeds isn't enough: finished() also requires that the root object was closed
    // with both its members seen. On failure, the records gathered so far go away with the reader.
    if (!core::json::PlainJsonScanner<QuickAlarmsReader>(text, reader).scan() || !reader.finished()) {
        return std::nullopt;
    }
    return reader.take();
}

} // namespace brisvel::platform
