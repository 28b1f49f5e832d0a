#pragma once

#include "core/foundation/uuid.h"

#include <QString>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmActions;

// Snoozes the reminder of a ringing alarm by the default amount and opens its options in the list (the
// `snoozeOptions` action). Brings the app's window to the front.
// Run in-process only, by the alarm window's buttons and the notification layer.
class SnoozeOptionsIntent {
public:
    static constexpr const char* kTitle = "Abrir app";
    static constexpr bool kOpensApp = true;
    static constexpr const char* kReminderIDTitle = "Recordatorio";
    static constexpr const char* kAlarmIDTitle = "Alarma";

    // Both ids empty: no reminder and no alarm.
    SnoozeOptionsIntent() = default;
    SnoozeOptionsIntent(core::Uuid reminder, core::Uuid alarm);
    SnoozeOptionsIntent(QString reminder, QString alarm);

    // UUID text, as the alarm was built with.
    QString reminderID;
    QString alarmID;

    QCoro::Task<> perform(AlarmActions& actions) const;
};

} // namespace brisvel::services
