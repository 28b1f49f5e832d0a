#pragma once

#include "platform/alarms/alarmservice.h"

#include <QJsonObject>
#include <optional>
#include <string_view>
#include <vector>

namespace brisvel::platform {

// One alarm as the local alarm service keeps it on disk.
struct AlarmRecord {
    core::Uuid id;
    AlarmState state = AlarmState::scheduled;
    AlarmConfiguration configuration;

    bool operator==(const AlarmRecord&) const = default;
};

// JSON form of an alarm record: an object with "id" (UUID text), "state" ("scheduled", "alerting"...)
// and the configuration's fields under their own names; colours as {"red","green","blue"}, the
// metadata as base64 text, absent optionals left out.
QJsonObject toJson(const AlarmRecord& record);
// Reads what toJson wrote. Absent when a required key is missing or any value has the wrong type.
std::optional<AlarmRecord> alarmRecordFromJson(const QJsonObject& object);

// A quick read of a whole alarms file, {"alarms":[records...],"version":<version>}, without building the
// document first: the records in their order when the text is plain JSON (see core::json::PlainJsonScanner)
// of exactly that form, every record reads as alarmRecordFromJson reads it, no id repeats and every fire
// date is finite. Absent for anything else (it never judges): the caller then reads the text with the
// general reader, which says what is wrong, or accepts what is merely unusual (escapes, unknown members).
std::optional<std::vector<AlarmRecord>> quickAlarmRecords(std::string_view text, int version);

} // namespace brisvel::platform
