#pragma once

#include "core/foundation/date.h"
#include "core/models/calendareventalarm.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace brisvel::core {

struct Reminder;

// One ring an alarm-channel pass has to schedule: a ring date of an open reminder, or a planned
// calendar-event ring.
struct MissingAlarm {
    struct ReminderRing {
        // Shared by every ring of the reminder in one pass: a copy of the reminder as planned from.
        std::shared_ptr<const Reminder> reminder;
        Date date;
        bool isMain = false; // the ring at the due date itself

        // Equal dates and kinds, and the same or equal reminders.
        bool operator==(const ReminderRing& other) const;
    };

    std::variant<ReminderRing, CalendarEventAlarm> ring;

    // The reminder's title, or the calendar ring's alert title (the log names it when scheduling fails).
    std::string title() const;
    // The reminder ring's date or the calendar ring's fire date.
    Date date() const;
    // A reminder ring that is not at the due date: follow-ups and rings counted from a retry time.
    bool isFollowUp() const;

    // The scheduling order: main reminder rings and calendar rings by date, then follow-up rings by
    // date. Stable: equal keys keep their order.
    static void sort(std::vector<MissingAlarm>& missing);
    // Whether a ring of rank `aFollowUp` at `a` comes before one at `b` in the scheduling order (equal
    // keys: neither does).
    static bool precedes(bool aFollowUp, Date a, bool bFollowUp, Date b) {
        return aFollowUp != bFollowUp ? bFollowUp : a < b;
    }

    bool operator==(const MissingAlarm&) const = default;
};

} // namespace brisvel::core
