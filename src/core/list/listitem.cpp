/*
 * Reads an item through whichever of two pointers its constructor set: id and date take the event
 * whenever there is no reminder.
 */
#include "core/list/listitem.h"

#include "core/models/reminder.h"

namespace brisvel::core {

std::string ListItem::id() const {
    if (m_reminder) {
        return "reminder/" + m_reminder->id.toString();
    }
    return "event/" + m_event->event.occurrenceKey();
}

Date ListItem::date() const {
    return m_reminder ? m_reminder->dueDate : m_event->event.startDate;
}

// Compares the values, not the addresses; a reminder never equals an event.
bool ListItem::operator==(const ListItem& other) const {
    if (m_reminder && other.m_reminder) {
        return *m_reminder == *other.m_reminder;
    }
    if (m_event && other.m_event) {
        return *m_event == *other.m_event;
    }
    return false;
}

} // namespace brisvel::core
