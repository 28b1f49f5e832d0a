#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/uuid.h"
#include "core/models/appsettings.h"
#include "platform/alarms/notificationcenter.h"

#include <QObject>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::core {
struct NotificationItem;
} // namespace brisvel::core

namespace brisvel::services {

class AlarmActions;

// The app's work with local notifications: turns rings into pending requests, registers the two
// categories and their buttons, removes delivered notifications of reminders that are no longer open,
// and answers the user's responses through the same handlers as the alarm buttons.
//
// Responses are answered only once `becomeDelegate` was called (the app does it for its own
// instance at start-up); other instances, such as a sync pass's own, schedule without answering.
class NotificationDelivery : public QObject {
    Q_OBJECT

public:
    using Item = core::NotificationItem;

    // Alert, sound and badge.
    static constexpr int kPermissions = static_cast<int>(platform::NotificationPermission::alert) |
                                        static_cast<int>(platform::NotificationPermission::sound) |
                                        static_cast<int>(platform::NotificationPermission::badge);

    // `time`: its calendar is the one trigger dates are written in (asked once per schedule).
    NotificationDelivery(platform::NotificationCenter& center, const core::CalendarContext& time,
                         QObject* parent = nullptr);
    ~NotificationDelivery() override;

    platform::NotificationCenter& center() const { return m_center; }

    // Registers the categories from the settings, removes every pending request (delivered ones stay)
    // and adds one request per item, in order. A request the center refuses is skipped silently.
    QCoro::Task<> schedule(std::vector<Item> items, core::AppSettings settings);
    void registerCategories(const core::AppSettings& settings);
    // Removes the delivered reminder notifications whose reminder is not among the open ones (also those
    // whose reminder id is missing or not a UUID); calendar-event notifications stay.
    QCoro::Task<> removeDelivered(std::unordered_set<core::Uuid> pendingReminderIDs);

    // The request of one item: id, title, body, category, user info ("reminderID" and "alarmID", or
    // "calendarEvent" true and "alarmID"), the settings' sound, active interruption, and a one-time
    // trigger on the fire date's year, month, day, hour, minute and second in the calendar.
    static platform::NotificationRequest request(const Item& item, const core::AppSettings& settings,
                                                 const core::Calendar& calendar);
    // Absent: silent.
    static std::optional<platform::NotificationSound> notificationSound(core::AlarmSound sound);

    // From now on, answers the center's responses through the actions.
    void becomeDelegate(AlarmActions& actions);
    // Routes one response: a calendar-event notification's tap or "options" opens the event and its
    // dismissal stops the ring (a tap and "options" bring the app's window to the front first); a reminder
    // notification's "snooze" snoozes, "options" or a tap snoozes and opens the reminder's options, a
    // dismissal does what the alarm's stop button does. Only a dismissal by the user counts as one: expiry or
    // closing by the app do not reach here.
    QCoro::Task<> handleResponse(platform::NotificationResponse response);

private:
    platform::NotificationCenter& m_center;
    const core::CalendarContext& m_time;
    AlarmActions* m_actions = nullptr;
};

} // namespace brisvel::services
