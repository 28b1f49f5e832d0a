/*
 * Checks the quick reader of the alarm file against texts built from records with toJson.
 * quickAlarmRecords gives back either the complete list, in file order, or no value at all; it
 * does not return the part it could read. The first test covers what it accepts and compares the
 * records field for field through their equality. The second feeds it texts it must decline, then
 * reads one such record with alarmRecordFromJson to show that the data is still reachable.
 */
#include "platform/alarms/alarmrecordjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <string>

using brisvel::core::Date;
using brisvel::core::Uuid;
using namespace brisvel::platform;

namespace {

// Gives both buttons, both intents, the sound and the metadata values of their own, so that a
// mix-up between similar members shows in the comparison. The id is random, which lets one file
// hold several of these records although repeated ids are declined.
AlarmRecord fullRecord(const QString& title) {
    AlarmRecord record;
    record.id = Uuid::random();
    record.state = AlarmState::alerting;
    AlarmConfiguration& c = record.configuration;
    // A quarter has an exact binary form, so the comparison after the trip through text can demand
    // equality and still prove that the fraction is kept.
    c.fireDate = Date{700'000'123.25};
    c.title = title;
    c.stopButton = AlarmButton{QStringLiteral("Posponer 10 min"), QStringLiteral("zzz"), {1.0, 0.5, 0.0}};
    c.secondaryButton =
        AlarmButton{QStringLiteral("Abrir app"), QStringLiteral("arrow.up.forward.app"), {0.1, 0.2, 0.3}};
    c.secondaryButtonIsCustom = true;
    c.stopIntent = AlarmIntent{AlarmIntent::Kind::snoozeReminder, QStringLiteral("A-REMINDER"),
                               QStringLiteral("AN-ALARM")};
    c.secondaryIntent = AlarmIntent{AlarmIntent::Kind::calendarEventOpenApp, QString(), QStringLiteral("X")};
    c.tint = {0.95, 0.38, 0.20};
    c.soundFileName = QStringLiteral("campana.wav");
    c.metadata = QByteArrayLiteral("{\"reminderID\":\"A-REMINDER\"}");
    return record;
}

// Sets just the id, the date and the title, so the remaining members are written and read at their
// defaults. The negative date covers the sign.
AlarmRecord bareRecord() {
    AlarmRecord record;
    record.id = Uuid::random();
    record.configuration.fireDate = Date{-5};
    record.configuration.title = QStringLiteral("Evento · Empieza ahora");
    return record;
}

// The file as the service writes it.
std::string fileOf(const std::vector<AlarmRecord>& records, int version = 1) {
    QJsonArray alarms;
    for (const AlarmRecord& record : records) {
        alarms.append(toJson(record));
    }
    // QJsonObject keeps its keys sorted, so the text has "alarms" before "version" whatever the
    // order here. A reader going from front to back meets the records before it knows the version.
    const QJsonObject root{{QStringLiteral("version"), version}, {QStringLiteral("alarms"), alarms}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

TEST(QuickAlarmRecords, readsTheFileAsTheServiceWritesItInOrder) {
    // The quotes and the line break are escaped in JSON and the emoji takes several bytes in
    // UTF-8, so the title has to be decoded and not just copied. The last record has an empty
    // title.
    const std::vector<AlarmRecord> records{fullRecord(QStringLiteral("Tomar la pastilla 💊 «ya»\n\"hoy\"")),
                                           bareRecord(), fullRecord(QString())};
    const auto read = quickAlarmRecords(fileOf(records), 1);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, records);
    // A file without alarms gives an empty list, which is a successful read and differs from no
    // value.
    EXPECT_EQ(quickAlarmRecords(fileOf({}), 1), std::vector<AlarmRecord>{});
    // Indented text is as plain as compact text.
    QJsonArray alarms{toJson(records[0])};
    const QByteArray indented =
        QJsonDocument(QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("alarms"), alarms}})
            .toJson();
    EXPECT_EQ(quickAlarmRecords(indented.toStdString(), 1), std::vector<AlarmRecord>{records[0]});
}

// Whatever it does not take is left to the general reader, which alone says whether the file is
// unreadable or merely unusual; it never reads a record differently from it.
TEST(QuickAlarmRecords, leavesEveryOtherTextToTheGeneralReader) {
    const AlarmRecord record = bareRecord();
    const std::string id = record.id.toString();
    const std::string good = fileOf({record});
    // Cuts the record out of its list, braces included: in "[{a}]" the pairs are found at 0 and 3,
    // so 3 characters from position 1 give "{a}". This needs a record with no such pairs inside
    // it, hence the bare one.
    const std::string object = good.substr(good.find("[{") + 1, good.find("}]") - good.find("[{"));
    struct Case {
        const char* name;
        std::string text;
    };
    // object.substr(1) drops the opening brace so that another member can be put before the
    // record's own; with "title" in front, the name occurs twice. Cutting two characters off the
    // good text removes the version number and the closing brace.
    const Case cases[] = {
        {"other version", fileOf({record}, 2)},
        {"version missing", "{\"alarms\":[" + object + "]}"},
        {"alarms missing", "{\"version\":1}"},
        {"alarms not a list", "{\"alarms\":{},\"version\":1}"},
        {"version as text", "{\"alarms\":[],\"version\":\"1\"}"},
        {"unknown member at the top", "{\"alarms\":[],\"extra\":true,\"version\":1}"},
        {"unknown list in a record", "{\"alarms\":[{\"x\":[]," + object.substr(1) + "],\"version\":1}"},
        {"repeated member", "{\"alarms\":[{\"title\":\"otro\"," + object.substr(1) + "],\"version\":1}"},
        {"repeated id", "{\"alarms\":[" + object + "," + object + "],\"version\":1}"},
        {"a record that is not an object", "{\"alarms\":[1],\"version\":1}"},
        {"a record with a missing member", "{\"alarms\":[{\"id\":\"" + id + "\"}],\"version\":1}"},
        {"null member", "{\"alarms\":[{\"soundFileName\":null," + object.substr(1) + "],\"version\":1}"},
        {"byte-order mark", "\xEF\xBB\xBF" + good},
        {"cut short", good.substr(0, good.size() - 2)},
        {"trailing text", good + "x"},
        {"not an object", "[]"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(quickAlarmRecords(c.text, 1).has_value()) << c.name;
    }
    // Still the same record when the general reader meets it in one of those texts.
    const QJsonDocument unusual = QJsonDocument::fromJson(QByteArray::fromStdString(
        "{\"alarms\":[{\"x\":[]," + object.substr(1) + "],\"extra\":true,\"version\":1}"));
    EXPECT_EQ(
        alarmRecordFromJson(unusual.object().value(QStringLiteral("alarms")).toArray().at(0).toObject()),
        record);
}
