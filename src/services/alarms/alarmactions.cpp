/*
 * Carries out what a pressed alarm or notification button asks for: it changes the reminder and
 * ring stores or the alarm service first, then awaits a sync pass that brings the alarms in step
 * with the new state. perform() picks the intent object that belongs to the kind and hands it this
 * AlarmActions to work with. The order matters, because the pass plans from whatever the stores
 * hold when it runs.
 */
#include "services/alarms/alarmactions.h"

#include "core/alarms/alarmactiondecision.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/calendareventopenappintent.h"
#include "services/alarms/calendareventringstopintent.h"
#include "services/alarms/snoozeoptionsintent.h"
#include "services/alarms/snoozereminderintent.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"

#include <utility>

namespace brisvel::services {

namespace {
std::optional<core::Uuid> parse(const QString& text) {
    return core::Uuid::parse(text.toStdString());
}
} // namespace

AlarmActions::AlarmActions(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

void AlarmActions::bringAppToFront() const {
    if (m_dependencies.bringAppToFront) {
        m_dependencies.bringAppToFront();
    }
}

QCoro::Task<> AlarmActions::handleAlarmAction(core::AlarmAction action, QString reminderID, QString alarmID) {
    ReminderStore& store = m_dependencies.reminders;
    // The whole answer is settled here, from the reminders and the clock as they are before the
    // store changes; the steps below only carry it out.
    const core::AlarmActionDecision decision =
        core::AlarmActionDecision::decide(action, reminderID.toStdString(), alarmID.toStdString(),
                                          store.reminders(), m_dependencies.clock.now());
    if (decision.playsHaptic && m_dependencies.successHaptic) {
        m_dependencies.successHaptic();
    }
    // Failures of stop and cancel (no such alarm, as for a notification) are ignored.
    if (decision.stoppedAlarm) {
        m_dependencies.alarmService.stop(*decision.stoppedAlarm);
    }
    if (decision.cancelledAlarm) {
        m_dependencies.alarmService.cancel(*decision.cancelledAlarm);
    }
    if (decision.snoozedReminder) {
        const core::TimeAmount amount = settings().defaultSnooze;
        // The new due date has to be in the store before the sync below, or that pass would plan
        // from the old one.
        store.snooze(*decision.snoozedReminder, amount.value, amount.unit, false);
        if (decision.opensOptions) {
            store.setPendingOptionsReminderID(*decision.snoozedReminder);
        }
    }
    if (decision.syncs) {
        co_await m_dependencies.sync.sync();
    }
}

QCoro::Task<> AlarmActions::stopCalendarEventRing(QString alarmID) {
    const auto id = parse(alarmID);
    if (!id) {
        co_return;
    }
    CalendarEventRingStore& rings = m_dependencies.rings;
    // Works on a copy, so that a stop which changes nothing neither replaces the stored rings nor
    // saves them.
    core::CalendarEventRings changed = rings.stored();
    changed.ringAgain(*id, m_dependencies.clock.now());
    if (changed != rings.stored()) {
        rings.setStored(std::move(changed));
        rings.save();
    }
    co_await m_dependencies.sync.sync();
}

QCoro::Task<> AlarmActions::openCalendarEventAlarm(QString alarmID) {
    const auto id = parse(alarmID);
    if (!id) {
        co_return;
    }
    // The key is copied out before the stop changes the rings, so the last step does not depend on
    // the id still being listed.
    const std::optional<std::string> key = m_dependencies.rings.stored().keyOfRing(*id);
    if (!key) {
        co_return;
    }
    co_await stopCalendarEventRing(alarmID);
    m_dependencies.sync.setPendingOpenedEventID(*key);
}

// Takes the intent by value because the coroutine outlives the call: a reference could dangle once
// it resumes after a wait.
QCoro::Task<> AlarmActions::perform(platform::AlarmIntent intent) {
    using Kind = platform::AlarmIntent::Kind;
    switch (intent.kind) {
    case Kind::snoozeReminder:
        co_await SnoozeReminderIntent(intent.reminderID, intent.alarmID).perform(*this);
        break;
    case Kind::snoozeOptions:
        co_await SnoozeOptionsIntent(intent.reminderID, intent.alarmID).perform(*this);
        break;
    case Kind::calendarEventRingStop:
        co_await CalendarEventRingStopIntent(intent.alarmID).perform(*this);
        break;
    case Kind::calendarEventOpenApp:
        co_await CalendarEventOpenAppIntent(intent.alarmID).perform(*this);
        break;
    }
}

std::function<void(const platform::AlarmIntent&)> AlarmActions::intentHandler() {
    // Dropping the returned task does not cancel it, since a QCoro task starts at once and runs on
    // by itself. The captured pointer means this object must outlive the handler and the intents
    // it has started.
    return [this](const platform::AlarmIntent& intent) { perform(intent); };
}

} // namespace brisvel::services
