// The alarm buttons' intents and their handlers, run in-process against the real channels and fakes.
#include "channelfixture.h"
#include "services/alarms/calendareventopenappintent.h"
#include "services/alarms/calendareventringstopintent.h"
#include "services/alarms/snoozeoptionsintent.h"
#include "services/alarms/snoozereminderintent.h"
#include "services/stores/undoablechange.h"

using namespace brisvel;
using namespace brisvel::testing;
using services::AlarmActions;

namespace {

QString text(core::Uuid id) {
    return QString::fromStdString(id.toString());
}

} // namespace

class AlarmActionsTest : public ChannelTest {
protected:
    AlarmActionsTest() { m_settings.followUp.isEnabled = false; }

    // A reminder due at 9:00 (now) whose alarm rings; gives its id and the alarm's.
    std::pair<core::Uuid, core::Uuid> ringing() {
        m_clock.set(at(8, 59));
        const core::Uuid id = add("Pan", at(9));
        pass();
        const core::Uuid alarmID = reminder(id).scheduledAlarms.at(0).id;
        m_clock.set(at(9));
        m_alarms.ring({alarmID});
        m_alarms.clearCalls();
        return {id, alarmID};
    }

    void perform(platform::AlarmIntent::Kind kind, const QString& reminderID, const QString& alarmID) {
        runTask(m_actions->perform({kind, reminderID, alarmID}));
    }
    bool passRan() const { return m_alarms.calls().contains(QStringLiteral("alarms")); }
};

TEST_F(AlarmActionsTest, snoozeFromTheAlarmButtonRecordsNoUndoAndReturnsAfterAFullPass) {
    const auto [id, alarmID] = ringing();
    ASSERT_EQ(m_store->undoable(), std::nullopt);
    m_storeRequests.reset();
    perform(platform::AlarmIntent::Kind::snoozeReminder, text(id), text(alarmID));

    EXPECT_EQ(reminder(id).dueDate, at(9, 10));
    EXPECT_EQ(m_store->undoable(), std::nullopt);
    EXPECT_EQ(m_store->pendingOptionsReminderID(), std::nullopt);
    EXPECT_EQ(m_alarms.calls().front(), QStringLiteral("stop ") + text(alarmID));
    EXPECT_EQ(m_haptics, 1);
    EXPECT_EQ(m_broughtToFront, 0);
    // A full pass ran before the intent returned: the new time is scheduled and recorded. (The store's
    // own request for a sync goes to a counter here, so the pass is the one the action awaited.)
    EXPECT_EQ(m_storeRequests.requests(), 1);
    ASSERT_EQ(reminder(id).scheduledAlarms.size(), 1u);
    EXPECT_EQ(reminder(id).scheduledAlarms[0].fireDate, at(9, 10));
    EXPECT_NE(m_alarms.find(reminder(id).scheduledAlarms[0].id), nullptr);
    EXPECT_EQ(m_alarms.held().size(), 1);
}

TEST_F(AlarmActionsTest, openAppSnoozesOpensTheOptionsAndBringsTheAppForwardWithoutHaptic) {
    const auto [id, alarmID] = ringing();
    m_settings.defaultSnooze = {2, core::TimeAmount::Unit::hour};
    perform(platform::AlarmIntent::Kind::snoozeOptions, text(id), text(alarmID));
    EXPECT_EQ(reminder(id).dueDate, at(11));
    EXPECT_EQ(m_store->pendingOptionsReminderID(), id);
    EXPECT_EQ(m_haptics, 0);
    EXPECT_EQ(m_broughtToFront, 1);
    EXPECT_TRUE(passRan());
}

TEST_F(AlarmActionsTest, buttonsOfGoneCompletedOrDisownedRemindersChangeNothingAndRunNoPass) {
    const auto [id, alarmID] = ringing();
    // A deleted reminder: the alarm is stopped and cancelled.
    const core::Uuid strayAlarm = core::Uuid::random();
    m_alarms.hold(strayAlarm, platform::AlarmState::alerting);
    runTask(m_actions->handleAlarmAction(core::AlarmAction::snooze, text(core::Uuid::random()),
                                         text(strayAlarm)));
    EXPECT_EQ(m_alarms.calls(), (QStringList{QStringLiteral("stop ") + text(strayAlarm),
                                             QStringLiteral("cancel ") + text(strayAlarm)}));

    // An alarm the reminder does not own while it is due later: stopped, the due date stays.
    const core::Uuid later = add("Leche", at(12));
    m_alarms.clearCalls();
    runTask(m_actions->handleAlarmAction(core::AlarmAction::snooze, text(later), text(alarmID)));
    EXPECT_EQ(m_alarms.calls(), QStringList{QStringLiteral("stop ") + text(alarmID)});
    EXPECT_EQ(reminder(later).dueDate, at(12));

    // A completed reminder: only the stop.
    m_store->complete(id);
    const std::vector<core::Reminder> before = m_store->reminders();
    m_alarms.clearCalls();
    runTask(m_actions->handleAlarmAction(core::AlarmAction::snoozeOptions, text(id), text(alarmID)));
    EXPECT_EQ(m_alarms.calls(), QStringList{QStringLiteral("stop ") + text(alarmID)});
    EXPECT_EQ(m_store->reminders(), before);
    EXPECT_EQ(m_store->pendingOptionsReminderID(), std::nullopt);
}

TEST_F(AlarmActionsTest, noneStopsAndSyncsButLeavesTheReminderAndAnEmptyAlarmIdStillSnoozes) {
    const auto [id, alarmID] = ringing();
    runTask(m_actions->handleAlarmAction(core::AlarmAction::none, text(id), text(alarmID)));
    EXPECT_EQ(m_haptics, 1);
    EXPECT_EQ(reminder(id).dueDate, at(9));
    EXPECT_TRUE(passRan());
    EXPECT_EQ(m_alarms.find(alarmID), nullptr); // stopped, and not rung again: its date has passed

    // The intents' empty ids (their parameterless form): no stop, the reminder is snoozed whatever its due
    // date.
    const core::Uuid later = add("Leche", at(12));
    m_alarms.clearCalls();
    services::SnoozeReminderIntent intent;
    intent.reminderID = text(later);
    runTask(intent.perform(*m_actions));
    EXPECT_FALSE(m_alarms.calls().front().startsWith(QStringLiteral("stop")));
    EXPECT_EQ(reminder(later).dueDate, at(9, 10));
}

TEST_F(AlarmActionsTest, stoppingACalendarRingRingsItAgainAMinuteLaterAndOpeningHandsItsEventToTheList) {
    core::CalendarEventAlarm current = ring("Reunión", at(8, 55));
    core::CalendarEventRings rings;
    rings.current[current.event.occurrenceKey()] = current;
    m_rings.setStored(rings);
    m_alarms.hold(current.id, platform::AlarmState::alerting);

    runTask(services::CalendarEventRingStopIntent(current.id).perform(*m_actions));
    const core::CalendarEventAlarm& again = m_rings.stored().current.at(current.event.occurrenceKey());
    EXPECT_NE(again.id, current.id);
    EXPECT_EQ(again.fireDate, at(9, 1));
    EXPECT_EQ(again.ringIndex, 1);
    EXPECT_EQ(m_defaults.writes(), 1);
    EXPECT_EQ(m_alarms.calls().front(), QStringLiteral("stop ") + text(current.id));
    EXPECT_TRUE(passRan());
    EXPECT_EQ(m_broughtToFront, 0);

    // The same press again finds no ring with that id: nothing written, but a pass still runs.
    m_alarms.clearCalls();
    runTask(m_actions->stopCalendarEventRing(text(current.id)));
    EXPECT_EQ(m_defaults.writes(), 1);
    EXPECT_TRUE(passRan());

    // Opening an id that is no current ring does nothing at all.
    m_alarms.clearCalls();
    runTask(services::CalendarEventOpenAppIntent(current.id).perform(*m_actions));
    EXPECT_EQ(m_service->pendingOpenedEventID(), std::nullopt);
    EXPECT_FALSE(passRan());

    // Opening the current ring re-rings it and then hands the occurrence to the list.
    const core::Uuid againID = again.id;
    runTask(services::CalendarEventOpenAppIntent(againID).perform(*m_actions));
    EXPECT_EQ(m_service->pendingOpenedEventID(), current.event.occurrenceKey());
    EXPECT_NE(m_rings.stored().current.at(current.event.occurrenceKey()).id, againID);
    EXPECT_EQ(m_rings.stored().current.at(current.event.occurrenceKey()).ringIndex, 2);
    EXPECT_EQ(m_broughtToFront, 2);

    // Ids that are not UUIDs end both at once.
    m_alarms.clearCalls();
    runTask(m_actions->stopCalendarEventRing(QStringLiteral("x")));
    runTask(m_actions->openCalendarEventAlarm(QString()));
    EXPECT_TRUE(m_alarms.calls().isEmpty());
}

TEST_F(AlarmActionsTest, theWindowsHandlerRunsTheIntentItIsGiven) {
    const auto [id, alarmID] = ringing();
    const auto handler = m_actions->intentHandler();
    handler({platform::AlarmIntent::Kind::snoozeReminder, text(id), text(alarmID)});
    ASSERT_TRUE(waitUntil([&] {
        return !reminder(id).scheduledAlarms.empty() && reminder(id).scheduledAlarms[0].fireDate == at(9, 10);
    }));
    EXPECT_EQ(reminder(id).dueDate, at(9, 10));
}
