/*
 * Turns a notification's content, either a reminder ring or a calendar ring, into its date, id and
 * Spanish texts. Accessors that need the content try the reminder ring first with get_if; the
 * variant has only one other alternative, so the std::get after it finds the calendar ring.
 */
#include "core/alarms/notificationitem.h"

namespace brisvel::core {

Date NotificationItem::fireDate() const {
    if (const auto* ring = std::get_if<ReminderRing>(&content)) {
        return ring->alarm.fireDate;
    }
    return std::get<CalendarEventAlarm>(content).fireDate;
}

Uuid NotificationItem::alarmID() const {
    if (const auto* ring = std::get_if<ReminderRing>(&content)) {
        return ring->alarm.id;
    }
    return std::get<CalendarEventAlarm>(content).id;
}

std::string NotificationItem::title() const {
    if (const auto* ring = std::get_if<ReminderRing>(&content)) {
        return ring->reminder.title;
    }
    const std::string& eventTitle = std::get<CalendarEventAlarm>(content).event.title;
    return eventTitle.empty() ? std::string("Evento") : eventTitle;
}

std::string NotificationItem::body() const {
    if (const auto* ring = std::get_if<ReminderRing>(&content)) {
        // Only an exact match with the due date counts as the first ring.
        return ring->alarm.fireDate == ring->reminder.dueDate ? "Recordatorio" : "Sigue pendiente";
    }
    const CalendarEventAlarm& ring = std::get<CalendarEventAlarm>(content);
    // Checked before the lead time, so a re-ring with leadMinutes 10 says "Sin confirmar", not
    // "Empieza en 10 min".
    if (ring.ringIndex >= 1) {
        return "Sin confirmar";
    }
    if (ring.leadMinutes != 0) {
        return "Empieza en " + std::to_string(ring.leadMinutes) + " min";
    }
    return "Empieza ahora";
}

std::string_view NotificationItem::categoryIdentifier() const {
    return isCalendarEvent() ? kCalendarEventCategory : kReminderCategory;
}

} // namespace brisvel::core
