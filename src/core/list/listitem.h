#pragma once

#include "core/foundation/date.h"
#include "core/models/syncedcalendarevent.h"

#include <string>

namespace brisvel::core {

struct Reminder;

// One item of a date section: a reminder or a calendar event occurrence with its rings. The item refers
// to the value it was built from, which must outlive it (the list rebuilds its items whenever the
// reminders or the rings change, so they never copy 10,000 reminders a minute).
class ListItem {
public:
    explicit ListItem(const Reminder& reminder) : m_reminder(&reminder) {}
    explicit ListItem(const SyncedCalendarEvent& event) : m_event(&event) {}

    bool isReminder() const { return m_reminder != nullptr; }
    // Absent for the other kind.
    const Reminder* reminder() const { return m_reminder; }
    const SyncedCalendarEvent* event() const { return m_event; }

    // "reminder/" + the upper-case UUID, or "event/" + the occurrence key (event id, "|", start seconds
    // since 1970).
    std::string id() const;
    // The date that sorts and sections the item: a reminder's due date, an event's start. Retry, ring and
    // completion times play no part.
    Date date() const;

    // Equal when they show equal values.
    bool operator==(const ListItem& other) const;

private:
    const Reminder* m_reminder = nullptr;
    const SyncedCalendarEvent* m_event = nullptr;
};

} // namespace brisvel::core
