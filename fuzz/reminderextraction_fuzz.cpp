// Reads arbitrary text as the language model's reply. Nothing may crash or hang; a reply either fails
// with the extraction error or gives drafts with a title, rules within the model's ranges, and notes
// that carry text only where the note has one.
#include "core/assistant/extractiondraft.h"
#include "core/assistant/reminderextraction.h"
#include "core/foundation/text.h"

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
                                             Calendar("Asia/Kolkata", "en_US", 1)};
    return all;
}

bool inRange(const RepeatRule& rule) {
    for (const auto day : rule.weekdays) {
        if (day < 1 || day > 7) {
            return false;
        }
    }
    const auto o = rule.weekdayOrdinal;
    return rule.interval >= 1 && rule.interval <= 99 && rule.hour >= 0 && rule.hour <= 23 &&
           rule.minute >= 0 && rule.minute <= 59 && rule.dayOfMonth >= 1 && rule.dayOfMonth <= 31 &&
           o >= -3 && o <= 4 && rule.ordinalWeekday >= 1 && rule.ordinalWeekday <= 7 && rule.month >= 1 &&
           rule.month <= 12;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte chooses the calendar and the moment of parsing; the rest is the reply.
    if (size < 1) {
        return 0;
    }
    const Calendar& calendar = calendars()[data[0] % 3];
    // Between 2001 and about 2036.
    const Date now{static_cast<double>(data[0]) * 4.3e6 + 1.0e8};
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const auto drafts = ReminderExtraction::parse(reply, now, calendar);
        for (const auto& draft : drafts) {
            if (text::isBlank(draft.reminder.title) || draft.reminder.createdAt != now ||
                draft.notes.size() > 2) {
                std::abort();
            }
            if (draft.reminder.repeatRule && !inRange(*draft.reminder.repeatRule)) {
                std::abort();
            }
            for (const auto& note : draft.notes) {
                if (note.message().empty() ||
                    (note.kind == ReminderExtraction::Draft::Note::Kind::missingDate && note.text)) {
                    std::abort();
                }
            }
        }
    } catch (const ReminderExtraction::ExtractionError&) {
    }
    return 0;
}
