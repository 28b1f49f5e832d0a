/*
 * Reduces reminders to comparable keys and remembers them in two hash sets, so that a later
 * reminder can be recognised as one already seen. insert normalises the title once, pairs it with
 * the due minute and, where there is one, with the repeat rule, and looks both pairs up before
 * adding them. The answer therefore depends on what was inserted earlier.
 */
#include "core/importing/duplicatekeys.h"

#include "core/foundation/text.h"
#include "core/models/reminder.h"
#include "core/models/timeamount.h"

#include <cmath>
#include <limits>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace brisvel::core {

std::size_t DuplicateKeys::Hash::operator()(const ByDate& key) const noexcept {
    std::size_t seed = std::hash<std::string>{}(key.title);
    hashCombine(seed, std::hash<std::int64_t>{}(key.minute));
    return seed;
}

std::size_t DuplicateKeys::Hash::operator()(const ByRule& key) const noexcept {
    std::size_t seed = std::hash<std::string>{}(key.title);
    hashCombine(seed, std::hash<RepeatRule>{}(key.rule));
    return seed;
}

std::string DuplicateKeys::titleKey(std::string_view title) {
    const std::string lower = text::lowercased(title);
    std::string out;
    out.reserve(lower.size());
    bool pendingSpace = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(lower.data());
    const auto length = static_cast<std::int32_t>(lower.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0) {
            // Leading whitespace leaves this false because nothing has been written yet, and a
            // trailing run is never written because no character follows it: "  Pagar   Luz "
            // gives "pagar luz".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return out;
}

std::int64_t DuplicateKeys::minuteKey(Date date) {
    // Flooring keeps the minutes around 1970 apart: -30 seconds gives -1 and 30 seconds gives 0,
    // where truncation would give 0 for both.
    const double minutes = std::floor(date.unixSeconds() / 60.0);
    // NaN fails both range tests below and its conversion to an integer is undefined, so it is
    // handled first.
    if (std::isnan(minutes)) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // 2^63 is exactly representable; anything at or past it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (minutes >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (minutes < -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(minutes);
}

bool DuplicateKeys::insert(const Reminder& reminder) {
    std::string title = titleKey(reminder.title);
    ByDate byDate{title, minuteKey(reminder.dueDate)};
    bool isNew = !dates.contains(byDate);
    if (reminder.repeatRule) {
        ByRule byRule{std::move(title), *reminder.repeatRule};
        // The lookup has to come before the insertion, or the reminder would match its own key.
        isNew = isNew && !rules.contains(byRule);
        rules.insert(std::move(byRule));
    }
    dates.insert(std::move(byDate));
    return isNew;
}

} // namespace brisvel::core
