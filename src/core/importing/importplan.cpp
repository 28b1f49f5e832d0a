/*
 * Filters and adjusts imported reminders in a single pass. The stored reminders are entered into
 * the key set first, so one insert call per row catches a match with them as well as with an
 * earlier row. Each row that is kept is copied before it is changed, which leaves both input lists
 * untouched.
 */
#include "core/importing/importplan.h"

#include "core/importing/duplicatekeys.h"

#include <algorithm>

namespace brisvel::core {

ImportPlan ImportPlan::build(const std::vector<Reminder>& imported, const std::vector<Reminder>& stored,
                             bool skipDuplicates, bool advancePastDue, Date now, const Calendar& calendar,
                             const std::stop_token& stop) {
    ImportPlan plan;
    DuplicateKeys keys;
    if (skipDuplicates) {
        for (const auto& reminder : stored) {
            keys.insert(reminder);
        }
    }
    plan.reminders.reserve(imported.size());
    for (const auto& reminder : imported) {
        if (stop.stop_requested()) {
            break;
        }
        // This runs before rollForward, which may change the due date the key is made from. With
        // skipDuplicates off the key set is not consulted and every row passes.
        if (skipDuplicates && !keys.insert(reminder)) {
            ++plan.skippedDuplicates;
            continue;
        }
        Reminder planned = reminder;
        if (advancePastDue) {
            planned.rollForward(now, calendar);
        }
        plan.reminders.push_back(std::move(planned));
    }
    return plan;
}

std::int64_t ImportPlan::repeatingCount() const {
    return std::count_if(reminders.begin(), reminders.end(),
                         [](const Reminder& reminder) { return reminder.repeatRule.has_value(); });
}

std::int64_t ImportPlan::completedCount() const {
    return std::count_if(reminders.begin(), reminders.end(),
                         [](const Reminder& reminder) { return reminder.completedAt.has_value(); });
}

} // namespace brisvel::core
