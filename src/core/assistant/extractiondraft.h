#pragma once

#include "core/assistant/reminderextraction.h"
#include "core/foundation/uuid.h"
#include "core/models/reminder.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brisvel::core {

// A reminder made from one item of the reply, with notes on what could not be read.
struct ReminderExtraction::Draft {
    struct Note {
        enum class Kind { missingDate, unrecognizedDate, unrecognizedRepeat };
        Kind kind = Kind::missingDate;
        std::optional<std::string> text; // the date text, or the repeat phrase

        static Note missingDate() { return {Kind::missingDate, std::nullopt}; }
        static Note unrecognizedDate(std::string text) { return {Kind::unrecognizedDate, std::move(text)}; }
        static Note unrecognizedRepeat(std::optional<std::string> text) {
            return {Kind::unrecognizedRepeat, std::move(text)};
        }
        // The Spanish text shown on the review screen.
        std::string message() const;
        bool operator==(const Note&) const = default;
    };

    Reminder reminder;
    std::vector<Note> notes; // the date note first, then the repetition note

    const Uuid& id() const { return reminder.id; }
    bool operator==(const Draft&) const = default;
};

} // namespace brisvel::core
