/*
 * Builds filled-in reminders and calendar rings from a few arguments, so a test spells out just
 * what it is about. Each record gets a random id, so tests have to read ids back from the record
 * and not expect a fixed one.
 */
#pragma once

#include "core/foundation/uuid.h"
#include "core/models/calendareventalarm.h"
#include "core/models/reminder.h"
#include "support/civildate.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brisvel::test {

// A reminder with a fixed creation time and a fresh id.
inline core::Reminder reminderDue(const std::string& title, core::Date due,
                                  std::optional<core::Date> completedAt = std::nullopt) {
    core::Reminder reminder;
    reminder.id = core::Uuid::random();
    reminder.title = title;
    reminder.dueDate = due;
    reminder.createdAt = utcDate(2025, 1, 1);
    reminder.completedAt = completedAt;
    // A completed reminder carries the same date in both fields; an open one leaves
    // lastCompletedAt untouched.
    if (completedAt) {
        reminder.lastCompletedAt = completedAt;
    }
    return reminder;
}

// One planned ring of an event occurrence.
inline core::CalendarEventAlarm ring(const std::string& eventID, const std::string& title, core::Date start,
                                     std::int64_t leadMinutes, std::int64_t ringIndex = 0) {
    core::CalendarEventAlarm alarm;
    alarm.id = core::Uuid::random();
    alarm.event.eventID = eventID;
    alarm.event.title = title;
    alarm.event.startDate = start;
    alarm.event.calendarID = "cal";
    alarm.leadMinutes = leadMinutes;
    alarm.ringIndex = ringIndex;
    // The lead counts back from the start and each ring index adds one minute: lead 10 with index
    // 2 gives -600 + 120 = -480 seconds, eight minutes before the start.
    alarm.fireDate =
        start.adding(-60.0 * static_cast<double>(leadMinutes) + 60.0 * static_cast<double>(ringIndex));
    return alarm;
}

} // namespace brisvel::test
