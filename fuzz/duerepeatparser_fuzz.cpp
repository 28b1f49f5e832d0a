// Reads arbitrary text as a repeat phrase. Nothing may crash or hang, and every rule it gives must keep
// the model's ranges, whatever numbers the phrase held.
#include "core/foundation/calendar.h"
#include "core/importing/duerepeatparser.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace brisvel::core;

namespace {

const std::array<Calendar, 3>& calendars() {
    static const std::array<Calendar, 3> all{Calendar("Europe/Madrid", "es_ES", 2),
                                             Calendar("America/Santiago", "es_CL", 2),
                                             Calendar("Pacific/Kiritimati", "en_US", 1)};
    return all;
}

bool inRange(const RepeatRule& rule) {
    for (const auto day : rule.weekdays) {
        if (day < 1 || day > 7) {
            return false;
        }
    }
    const auto o = rule.weekdayOrdinal;
    return rule.interval >= 1 && rule.hour >= 0 && rule.hour <= 23 && rule.minute >= 0 && rule.minute <= 59 &&
           rule.dayOfMonth >= 1 && rule.dayOfMonth <= 31 && ((o >= -3 && o <= 4)) &&
           rule.ordinalWeekday >= 1 && rule.ordinalWeekday <= 7 && rule.month >= 1 && rule.month <= 12;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first 5 bytes choose the calendar and the due date; the rest is the phrase.
    if (size < 5) {
        return 0;
    }
    const auto& calendar = calendars()[data[0] % calendars().size()];
    std::uint32_t raw = 0;
    std::memcpy(&raw, data + 1, sizeof raw);
    const Date due{static_cast<double>(raw) * 60.0 - 1.0e9}; // about 1969 to 2249, in whole minutes
    const std::string_view phrase(reinterpret_cast<const char*>(data + 5), size - 5);

    const auto outcome = DueRepeatParser::parse(phrase, due, calendar);
    if ((outcome.kind == DueRepeatParser::Outcome::Kind::rule) != outcome.rule.has_value()) {
        std::abort();
    }
    if (outcome.rule && !inRange(*outcome.rule)) {
        std::abort();
    }
    // The steps on their own take any text too.
    const auto extraction = DueRepeatParser::extractTime(phrase);
    if (extraction.time && (extraction.time->hour < 0 || extraction.time->hour > 23 ||
                            extraction.time->minute < 0 || extraction.time->minute > 59)) {
        std::abort();
    }
    DueRepeatParser::words(phrase);
    return 0;
}
