#pragma once

#include "core/foundation/calendarcontext.h"
#include "services/alarms/alarmsyncservice.h"

#include <functional>
#include <memory>

namespace brisvel::services {

class NotificationDelivery;
class ReminderStore;

// The notification channel's half of a sync pass (`syncNotifications`), for users who let alarms
// respect silent mode. Asks for notification permission on every pass; without it, only empties the
// scheduled event rings. Otherwise it replaces every pending notification by the 64 earliest rings of
// the open reminders and the planned calendar rings, records in each reminder the notifications that
// stand for it (new ids on every pass), publishes `limitReached` and the scheduled event rings, and
// removes delivered notifications of reminders that are no longer open. It never writes `lastError`.
class NotificationChannel final : public AlarmSyncService::ChannelPass {
public:
    struct Dependencies {
        ReminderStore& reminders;
        const core::CalendarContext& time;           // the pass's "now" and the rings' calendar
        NotificationDelivery* delivery = nullptr;    // null: one of its own over the service's center
        AlarmSyncService::RingSource planRings = {}; // empty: the service's planCalendarEventAlarms
    };

    explicit NotificationChannel(Dependencies dependencies);
    ~NotificationChannel() override;

    QCoro::Task<> run(AlarmSyncService& service, core::AppSettings settings) override;

private:
    NotificationDelivery& delivery(AlarmSyncService& service);

    Dependencies m_dependencies;
    std::unique_ptr<NotificationDelivery> m_ownDelivery;
};

} // namespace brisvel::services
