/*
 * Builds and compares the text that shows whether a scheduled alarm still matches its title and
 * settings.
 */
#include "core/alarms/alarmsignature.h"

namespace brisvel::core {

std::string alarmSignatureSuffix(const AppSettings& settings) {
    return settings.alarmSignature() + "|" + std::to_string(alarmSignatureRevision);
}

std::string reminderAlarmSignature(std::string_view title, std::string_view suffix) {
    std::string signature;
    signature.reserve(title.size() + 1 + suffix.size());
    signature.append(title).append(1, '|').append(suffix);
    return signature;
}

bool isReminderAlarmSignature(std::string_view signature, std::string_view title, std::string_view suffix) {
    // The size test comes first: it makes the index valid and stops title and suffix from
    // overlapping. Title "Pan" with suffix "x|4" needs exactly 3 + 1 + 3 = 7 characters.
    return signature.size() == title.size() + 1 + suffix.size() && signature.starts_with(title) &&
           signature[title.size()] == '|' && signature.ends_with(suffix);
}

} // namespace brisvel::core
