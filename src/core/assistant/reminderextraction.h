#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// The assistant's protocol with the language model: the prompts that ask for reminders as one JSON
// object, and the lenient reading of the reply into reminder drafts.
struct ReminderExtraction {
    // Spanish names, lower case, indexed by the calendar's numbers (1 = Sunday, 1 = January; 0 empty).
    static const std::array<std::string_view, 8> weekdayNames;
    static const std::array<std::string_view, 13> monthNames;

    // The system message: the task, the current local date, time and zone, the next fourteen days,
    // the reply's shape and the rules. Reads nothing but its arguments.
    static std::string systemPrompt(Date now, const Calendar& calendar, bool hasPhotos);
    // The user message's text: "Nota:\n" + the trimmed text, or the photos' instructions.
    static std::string userPrompt(std::string_view text, bool hasPhotos);
    // "- hoy lunes 14 de diciembre = 2026-12-14" and the thirteen days after, from `start` (the start
    // of today). A day the calendar cannot give is left out.
    static std::vector<std::string> upcomingDays(Date start, const Calendar& calendar);
    // YYYY-MM-DD of the date in the calendar.
    static std::string isoDate(Date date, const Calendar& calendar);
    // "UTC+01:00", "UTC−05:00" (U+2212 minus) for the calendar's zone at the date.
    static std::string utcOffsetText(const Calendar& calendar, Date date);

    // A reminder made from one item of the reply, with notes on what could not be read; defined in
    // core/assistant/extractiondraft.h, so that the prompts do not need the reminder type.
    struct Draft;

    // The reply held no JSON that reads as reminders.
    class ExtractionError : public std::exception {
    public:
        const char* what() const noexcept override;
    };

    // The drafts of every usable item of the reply, in order; `now` is the moment of parsing. Throws
    // ExtractionError when the reply has no decodable JSON payload; an empty list is a valid result.
    static std::vector<Draft> parse(std::string_view reply, Date now, const Calendar& calendar);

    // The text from the first "{" or "[" through the last "}" or "]", after "<think>" blocks (an
    // unclosed one through the end) are removed; absent when there is no such span.
    static std::optional<std::string> extractJSON(std::string_view text);
};

} // namespace brisvel::core
