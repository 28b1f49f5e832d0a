#pragma once

#include "core/foundation/uuid.h"
#include "core/models/reminder.h"
#include "services/stores/reminderstore.h"

#include <QString>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace brisvel::services {

// The one change of the reminder store that can be undone: the reminders as they were before it, and
// the ids it added.
struct ReminderStore::UndoableChange {
    struct Previous {
        std::size_t index = 0; // position in the list just before the change
        core::Reminder reminder;

        bool operator==(const Previous&) const = default;
    };

    core::Uuid id; // fresh for every record
    QString message;
    std::vector<Previous> previous;       // copies as they were, ascending by position
    std::unordered_set<core::Uuid> added; // ids the change inserted

    bool operator==(const UndoableChange&) const = default;
};

} // namespace brisvel::services
