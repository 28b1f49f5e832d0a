#pragma once

#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/calendareventalarm.h"
#include "core/models/reminder.h"
#include "core/models/scheduledalarm.h"

#include <string>
#include <string_view>
#include <variant>

namespace brisvel::core {

// One local notification to schedule: a ring of a reminder (with the record that stands for it) or a
// calendar-event ring.
struct NotificationItem {
    struct ReminderRing {
        Reminder reminder;
        ScheduledAlarm alarm;

        bool operator==(const ReminderRing&) const = default;
    };

    // Category identifiers, and the keys of the notifications' user info.
    static constexpr std::string_view kReminderCategory = "reminder";
    static constexpr std::string_view kCalendarEventCategory = "calendarEvent";
    static constexpr std::string_view kReminderIDKey = "reminderID";
    static constexpr std::string_view kAlarmIDKey = "alarmID";
    static constexpr std::string_view kCalendarEventKey = "calendarEvent"; // its presence marks an event

    std::variant<ReminderRing, CalendarEventAlarm> content;

    bool isCalendarEvent() const { return std::holds_alternative<CalendarEventAlarm>(content); }
    // The record's or the ring's fire date.
    Date fireDate() const;
    // The request identifier and the "alarmID" of the user info: the record's or the ring's id.
    Uuid alarmID() const;
    // The reminder's title unchanged; the event's title unchanged, or "Evento" when it is empty.
    std::string title() const;
    // Reminder: "Recordatorio" at the due date, "Sigue pendiente" for every other ring. Event: "Sin
    // confirmar" for a re-ring, "Empieza en 5 min" for a lead ring, "Empieza ahora" at the start.
    std::string body() const;
    std::string_view categoryIdentifier() const;

    bool operator==(const NotificationItem&) const = default;
};

} // namespace brisvel::core
