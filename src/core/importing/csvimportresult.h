#pragma once

#include "core/foundation/uuid.h"
#include "core/importing/remindercsvimporter.h"
#include "core/models/reminder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brisvel::core {

// One importable row.
struct ReminderCSVImporter::Entry {
    std::int64_t line = 0;
    Reminder reminder;
    std::string repeatText; // trimmed; empty when the file has no repeat column

    const Uuid& id() const { return reminder.id; }
    bool operator==(const Entry&) const = default;
};

// What a file gave: its importable rows and its problems.
struct ReminderCSVImporter::Result {
    std::vector<Entry> entries; // file order
    std::vector<Issue> issues;  // file order
    std::vector<Reminder> reminders() const;
    bool operator==(const Result&) const = default;
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::ReminderCSVImporter::Entry> {
    std::size_t operator()(const brisvel::core::ReminderCSVImporter::Entry& entry) const noexcept;
};
