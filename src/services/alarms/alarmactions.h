#pragma once

#include "core/foundation/clock.h"
#include "core/models/appsettings.h"
#include "platform/alarms/alarmservice.h"
#include "services/stores/currentsettings.h"

#include <QString>
#include <functional>
#include <memory>

// moc cannot parse the coroutine headers; it needs only the class declarations.
#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace brisvel::services {

class AlarmSyncService;
class CalendarEventRingStore;
class ReminderStore;

// What the buttons of ringing alarms and the actions of notifications do. The alarm window and the
// notification layer run them in this process, on the main thread; nothing outside the process can
// reach them (no D-Bus method, socket or command-line argument leads here).
//
// Ids arrive as UUID text; a text that does not parse counts as no id.
class AlarmActions {
public:
    struct Dependencies {
        platform::AlarmService& alarmService;
        ReminderStore& reminders;
        const CurrentSettings& settings; // the settings in force
        CalendarEventRingStore& rings;
        AlarmSyncService& sync;
        const core::Clock& clock;
        // The success feedback of a handled button (platform::playSuccessHaptic in the app); empty: none.
        std::function<void()> successHaptic = {};
        // Brings the app's window to the front, for the intents that open the app; empty: nothing.
        std::function<void()> bringAppToFront = {};
    };

    explicit AlarmActions(Dependencies dependencies);

    core::AppSettings settings() const { return m_dependencies.settings.stored(); }
    platform::AlarmService& alarmService() const { return m_dependencies.alarmService; }
    void setBringAppToFront(std::function<void()> bring) {
        m_dependencies.bringAppToFront = std::move(bring);
    }
    void bringAppToFront() const;

    // Answers a button of a reminder alarm: stops the alarm, then snoozes the reminder by the default
    // amount without an undo record (snooze), also hands it to the list's action sheet (snoozeOptions),
    // or leaves it (none), and awaits one full sync pass. A reminder that is gone gets its alarm cancelled;
    // a completed one, or one that no longer owns the alarm and is due later, is left alone without a sync.
    QCoro::Task<> handleAlarmAction(core::AlarmAction action, QString reminderID, QString alarmID);
    // Answers the stop of a calendar-event alarm: its ring comes back a minute later (until the event is
    // confirmed); then awaits one full sync pass, also when no ring had the id.
    QCoro::Task<> stopCalendarEventRing(QString alarmID);
    // Answers "Abrir app" of a calendar-event alarm: stops the ring as above, then asks the list to open
    // the event. Does nothing for an id that is not a current ring.
    QCoro::Task<> openCalendarEventAlarm(QString alarmID);

    // Runs the intent an alarm button carries, returning when it is done.
    QCoro::Task<> perform(platform::AlarmIntent intent);
    // For the alarm window: starts the intent and returns at once.
    std::function<void(const platform::AlarmIntent&)> intentHandler();

private:
    Dependencies m_dependencies;
};

} // namespace brisvel::services
