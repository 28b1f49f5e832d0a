#pragma once

#include "platform/alarms/alarmservice.h"

#include <QJsonObject>
#include <optional>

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

} // namespace brisvel::platform
