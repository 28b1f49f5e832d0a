/*
 * Gives both kinds of ring a common title, date and rank, which the sort uses to order them
 * together.
 */
#include "core/alarms/missingalarm.h"

#include "core/models/reminder.h"

#include <algorithm>

namespace brisvel::core {

bool MissingAlarm::ReminderRing::operator==(const ReminderRing& other) const {
    // Pointer equality settles rings that share one reminder, or two nulls, without a deep
    // comparison; a single null is unequal.
    return date == other.date && isMain == other.isMain &&
           (reminder == other.reminder || (reminder && other.reminder && *reminder == *other.reminder));
}

std::string MissingAlarm::title() const {
    if (const auto* reminderRing = std::get_if<ReminderRing>(&ring)) {
        // Needs a non-null reminder; the pointer is not checked.
        return reminderRing->reminder->title;
    }
    return std::get<CalendarEventAlarm>(ring).alertTitle();
}

Date MissingAlarm::date() const {
    if (const auto* reminderRing = std::get_if<ReminderRing>(&ring)) {
        return reminderRing->date;
    }
    return std::get<CalendarEventAlarm>(ring).fireDate;
}

bool MissingAlarm::isFollowUp() const {
    const auto* reminderRing = std::get_if<ReminderRing>(&ring);
    return reminderRing != nullptr && !reminderRing->isMain;
}

void MissingAlarm::sort(std::vector<MissingAlarm>& missing) {
    // Rank outweighs date: a main ring at 10:00 goes before a follow-up at 9:00.
    std::stable_sort(missing.begin(), missing.end(), [](const MissingAlarm& a, const MissingAlarm& b) {
        return precedes(a.isFollowUp(), a.date(), b.isFollowUp(), b.date());
    });
}

} // namespace brisvel::core
