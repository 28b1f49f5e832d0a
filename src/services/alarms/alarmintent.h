#pragma once

#include "core/foundation/uuid.h"

#include <QString>

namespace brisvel::services {

// What the intents of a reminder's alarm carry: the reminder's and the alarm's ids, as UUID text (as the
// alarm was built with). The intents run in-process only, by the alarm window's buttons and the
// notification layer.
class ReminderAlarmIntent {
public:
    // Both ids empty: no reminder and no alarm.
    ReminderAlarmIntent() = default;
    ReminderAlarmIntent(core::Uuid reminder, core::Uuid alarm);
    ReminderAlarmIntent(QString reminder, QString alarm);

    QString reminderID;
    QString alarmID;
};

// What the intents of a calendar-event alarm carry: the ring's id, which is also its alarm's, as UUID
// text. Run in-process only, as above.
class CalendarEventAlarmIntent {
public:
    // The id empty: no alarm.
    CalendarEventAlarmIntent() = default;
    explicit CalendarEventAlarmIntent(core::Uuid alarm);
    explicit CalendarEventAlarmIntent(QString alarm);

    QString alarmID;
};

} // namespace brisvel::services
