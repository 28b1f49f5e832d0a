#pragma once

#include "core/foundation/uuid.h"

#include <QString>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Snoozes the reminder of a ringing alarm by the default amount (the `snooze` action). Runs in the background:
// the app's window stays where it is.
// Run in-process only, by the alarm window's buttons and the notification layer.
class SnoozeReminderIntent {
public:
    static constexpr const char* kTitle = "Posponer recordatorio";
    static constexpr bool kOpensApp = false;
    static constexpr const char* kReminderIDTitle = "Recordatorio";
    static constexpr const char* kAlarmIDTitle = "Alarma";

    // Both ids empty: no reminder and no alarm.
    SnoozeReminderIntent() = default;
    SnoozeReminderIntent(core::Uuid reminder, core::Uuid alarm);
    SnoozeReminderIntent(QString reminder, QString alarm);

    // UUID text, as the alarm was built with.
    QString reminderID;
    QString alarmID;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
