#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/reminder.h"

#include <cstdint>
#include <stop_token>
#include <vector>

namespace brisvel::core {

// Which of an import's reminders are added: rebuilt from the read reminders, the reminders already
// stored, the two options of the import preview, the current time and the calendar whenever any of
// them changes.
struct ImportPlan {
    std::vector<Reminder> reminders; // in file order
    std::int64_t skippedDuplicates = 0;

    // With `skipDuplicates`, a reminder that duplicates a stored one or an earlier row of the file
    // (same title key and same due minute or equal rule, judged on the date as read) is dropped and
    // counted. With `advancePastDue`, an open repeating reminder due at or before `now` moves to its
    // first occurrence after `now` (its retry time cleared); one whose rule gives no occurrence keeps its
    // date.
    // When `stop` is requested (by a caller that no longer wants this plan), building ends after the
    // reminder at hand and the partial plan it gives is meant to be thrown away.
    static ImportPlan build(const std::vector<Reminder>& imported, const std::vector<Reminder>& stored,
                            bool skipDuplicates, bool advancePastDue, Date now, const Calendar& calendar,
                            const std::stop_token& stop = {});

    // The counts the preview shows: planned reminders with a repeat rule, and with a completion time.
    std::int64_t repeatingCount() const;
    std::int64_t completedCount() const;
};

} // namespace brisvel::core
