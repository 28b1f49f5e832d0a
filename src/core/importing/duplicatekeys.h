#pragma once

#include "core/foundation/date.h"
#include "core/models/repeatrule.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace brisvel::core {

struct Reminder;

// The keys of the reminders seen so far, to tell a reminder the user already has: one with the same
// title key and either the same due minute or, for repeating reminders, an equal repeat rule.
struct DuplicateKeys {
    struct ByDate {
        std::string title;
        std::int64_t minute = 0; // whole minutes since 1970, floored
        bool operator==(const ByDate&) const = default;
    };
    struct ByRule {
        std::string title;
        RepeatRule rule;
        bool operator==(const ByRule&) const = default;
    };
    struct Hash {
        std::size_t operator()(const ByDate& key) const noexcept;
        std::size_t operator()(const ByRule& key) const noexcept;
    };

    std::unordered_set<ByDate, Hash> dates;
    std::unordered_set<ByRule, Hash> rules;

    // Records the reminder's keys (also when it is a duplicate) and tells whether it was new.
    bool insert(const Reminder& reminder);

    // The title lower-cased, its runs of Unicode whitespace made one space, both ends trimmed.
    static std::string titleKey(std::string_view title);
    // The due date's minute since 1970, floored; dates beyond the 64-bit range saturate and a date that
    // is not a number counts as the lowest minute.
    static std::int64_t minuteKey(Date date);
};

} // namespace brisvel::core
