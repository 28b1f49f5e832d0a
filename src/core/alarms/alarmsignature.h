#pragma once

#include "core/models/appsettings.h"

#include <string>
#include <string_view>

namespace brisvel::core {

// Ends every alarm signature. Raising it makes the next sync rebuild every reminder alarm and, through
// the ring ids derived from the suffix, every calendar-event ring.
inline constexpr int alarmSignatureRevision = 4;

// The settings part of every signature: AppSettings::alarmSignature, "|", the revision
// ("snooze|snoozeOptions|10minute|bell|true|4" with the defaults). Calendar-ring ids are derived from it.
std::string alarmSignatureSuffix(const AppSettings& settings);

// The signature a reminder's alarms are scheduled with: the title, "|", the suffix. A stored alarm with
// another signature was built for another title or other alarm settings and is rebuilt.
std::string reminderAlarmSignature(std::string_view title, std::string_view suffix);
// Whether `signature` is the reminder signature of the title and suffix (without building it).
bool isReminderAlarmSignature(std::string_view signature, std::string_view title, std::string_view suffix);

} // namespace brisvel::core
