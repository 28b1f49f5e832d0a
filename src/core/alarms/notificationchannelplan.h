#pragma once

#include "core/alarms/notificationitem.h"
#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "core/models/calendareventalarm.h"
#include "core/models/scheduledalarm.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace brisvel::core {

struct Reminder;

// The decisions of one pass of the notification channel: every ring of every open reminder and every
// planned calendar ring becomes an item; the items are ordered by fire date (equal dates: reminder
// rings first, in store order, then the rings in planned order) and the 64 earliest are scheduled.
//
// Rings must fire more than a second ahead to be scheduled anew, but a ring within that second that the
// previous pass scheduled (a reminder record with that date and a current signature, or a calendar ring
// the previous pass scheduled) is scheduled again under its id: every pass replaces all pending
// notifications, so leaving it out would lose that ring.
class NotificationChannelPlan {
public:
    static constexpr std::size_t kMaxNotifications = 64;

    // `previousRings`: the calendar rings the previous pass scheduled. `newID` gives the ids of the new
    // reminder records (a new one for every ring on every pass).
    static NotificationChannelPlan make(const std::vector<Reminder>& reminders,
                                        const std::vector<CalendarEventAlarm>& plannedRings,
                                        const std::vector<CalendarEventAlarm>& previousRings, Date now,
                                        const AppSettings& settings, const Calendar& calendar,
                                        const std::function<Uuid()>& newID = Uuid::random);

    // The items to schedule, at most 64, by fire date.
    const std::vector<NotificationItem>& items() const { return m_items; }
    // More rings were due than were scheduled.
    bool limitReached() const { return m_limitReached; }
    // The records of each reminder with scheduled items, in item order (others get none).
    std::unordered_map<Uuid, std::vector<ScheduledAlarm>> scheduledAlarms() const;
    // The calendar rings among the items, in item order.
    std::vector<CalendarEventAlarm> scheduledRings() const;

private:
    std::vector<NotificationItem> m_items;
    bool m_limitReached = false;
};

} // namespace brisvel::core
