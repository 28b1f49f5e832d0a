// The alarm channel's pass against the fake alarm service: what it schedules (and with which
// configuration), keeps, cancels and writes back, and how it reports limits and failures.
#include "channelfixture.h"
#include "core/models/reminder.h"

using namespace brisvel;
using namespace brisvel::testing;
using platform::AlarmAuthorizationState;
using platform::AlarmState;

namespace {

// Runs passes of the alarm channel against a fake alarm service and compares three records that
// have to agree: the alarms the fake holds, the scheduledAlarms of each reminder, and the calendar
// rings the service publishes in scheduledEventAlarms. A test adds reminders, puts calendar rings
// in m_plannedRings, calls pass() and looks at the outcome. Stored records and held alarms carry
// over from one pass to the next, and each test runs at least two passes to see how the later one
// treats what the earlier one left. Where calls are counted, the fake's call list is cleared just
// before the pass in question.
int count(const QStringList& calls, const QString& prefix) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const QString& c) { return c.startsWith(prefix); }));
}

// Keeps the order of the records, so a comparison with a list of dates also checks that the main
// ring comes first and its follow-ups after it. A reminder without records gives an empty vector.
std::vector<core::Date> recordDates(const core::Reminder& reminder) {
    std::vector<core::Date> dates;
    for (const core::ScheduledAlarm& alarm : reminder.scheduledAlarms) {
        dates.push_back(alarm.fireDate);
    }
    return dates;
}

} // namespace

class AlarmChannelTest : public ChannelTest {
protected:
    // Two follow-ups five minutes apart, so a reminder at 10:00 gets three alarms: 10:00, 10:05
    // and 10:10. Tests that count one alarm per reminder turn follow-ups off first.
    AlarmChannelTest() { m_settings.followUp = {true, {5, core::TimeAmount::Unit::minute}, 2}; }
};

TEST_F(AlarmChannelTest, schedulesEveryRingWithItsConfigurationThenLeavesASteadyStateAlone) {
    const core::Uuid id = add("Pan", at(10));
    const core::CalendarEventAlarm meeting = ring("Reunión", at(11));
    m_plannedRings = {meeting};
    pass();

    const core::Reminder& stored = reminder(id);
    // An ASSERT, because the code below indexes the first record and would read past the end of an
    // empty vector.
    ASSERT_EQ(recordDates(stored), (std::vector{at(10), at(10, 5), at(10, 10)}));
    for (const core::ScheduledAlarm& record : stored.scheduledAlarms) {
        EXPECT_EQ(record.signature, signature("Pan"));
        const FakeAlarmService::Held* held = m_alarms.find(record.id);
        ASSERT_NE(held, nullptr);
        // The expected value comes from the service's own builder, fed with the record's date and
        // id. This shows that the right inputs reached the alarm service, not that the builder
        // fills them in well; the literal values after the loop pin that down.
        EXPECT_EQ(held->configuration, services::AlarmSyncService::reminderAlarmConfiguration(
                                           stored, record.fireDate, record.id, m_settings));
    }
    const platform::AlarmConfiguration& main = m_alarms.find(stored.scheduledAlarms[0].id)->configuration;
    EXPECT_EQ(main.title, QStringLiteral("Pan"));
    EXPECT_EQ(main.stopButton->text, QStringLiteral("Posponer 10 min"));
    // The stop intent carries both ids as text, so whoever handles it can tell the reminder and
    // also which of its three alarms was stopped.
    EXPECT_EQ(main.stopIntent->reminderID, QString::fromStdString(id.toString()));
    EXPECT_EQ(main.stopIntent->alarmID, QString::fromStdString(stored.scheduledAlarms[0].id.toString()));
    EXPECT_EQ(main.soundFileName, QStringLiteral("campana.wav"));
    ASSERT_NE(m_alarms.find(meeting.id), nullptr);
    // The calendar ring is looked up under its own id: the pass schedules it with the id planning
    // gave it.
    EXPECT_EQ(m_alarms.find(meeting.id)->configuration,
              services::AlarmSyncService::calendarEventAlarmConfiguration(meeting, m_settings));
    EXPECT_EQ(m_service->scheduledEventAlarms(), std::vector{meeting});
    EXPECT_FALSE(m_service->limitReached());
    EXPECT_EQ(m_service->lastError(), std::nullopt);
    // Planning was given every alarm the service held and the pass's now.
    ASSERT_EQ(m_plannerCalls.size(), 1u);
    // The field is an optional, so comparing it with an empty set passes only if it holds a value:
    // the service's list was read and found empty, which is not the same as having no list.
    EXPECT_EQ(m_plannerCalls[0].existingAlarmIDs, std::unordered_set<core::Uuid>{});
    EXPECT_EQ(m_plannerCalls[0].now, at(9));

    // The next pass finds everything in place: one read, nothing cancelled or scheduled, nothing saved.
    const std::vector<core::Reminder> before = m_store->reminders();
    m_alarms.clearCalls();
    pass();
    EXPECT_EQ(m_alarms.calls(), QStringList{QStringLiteral("alarms")});
    EXPECT_EQ(m_store->reminders(), before);
    // Three alarms of the reminder and one calendar ring make four.
    EXPECT_EQ(m_plannerCalls[1].existingAlarmIDs->size(), 4u);

    // An alarm gone from the service between passes: planning is given the list as read then, and the
    // ring is scheduled again.
    const core::Uuid gone = before.front().scheduledAlarms.back().id;
    // Cancelled behind the channel's back: the 10:10 record stays in the store while its alarm is
    // gone. The next pass can notice this only by checking the records against the list it reads.
    m_alarms.cancel(gone);
    pass();
    ASSERT_EQ(m_plannerCalls.size(), 3u);
    EXPECT_EQ(m_plannerCalls[2].existingAlarmIDs->size(), 3u);
    EXPECT_FALSE(m_plannerCalls[2].existingAlarmIDs->contains(gone));
    EXPECT_EQ(recordDates(reminder(id)), (std::vector{at(10), at(10, 5), at(10, 10)}));
    EXPECT_EQ(m_alarms.held().size(), 4);
}

// Without permission the pass makes no call to the alarm service and leaves the stored records,
// the error and the limit flag as they were. Denied and not yet decided are treated alike.
TEST_F(AlarmChannelTest, withoutPermissionOnlyTheEventRingsAreEmptied) {
    const core::Uuid id = add("Pan", at(10));
    m_plannedRings = {ring("Reunión", at(11))};
    pass();
    // Both values are ones that a normal pass with room and no failure would reset, so finding
    // them untouched shows that the pass stopped before that work.
    m_service->setLastError(QStringLiteral("antes"));
    m_service->setLimitReached(true);
    const std::vector<core::Reminder> before = m_store->reminders();

    for (const auto state : {AlarmAuthorizationState::denied, AlarmAuthorizationState::notDetermined}) {
        m_alarms.setState(state);
        m_alarms.clearCalls();
        // Gives each round a reminder that has no alarm yet, so there is something the pass would
        // schedule if it were allowed to. The last check of the loop looks for it at the back of
        // the store's list.
        add("Nuevo", at(12));
        pass();
        EXPECT_TRUE(m_alarms.calls().isEmpty());
        EXPECT_TRUE(m_service->scheduledEventAlarms().empty());
        EXPECT_EQ(m_service->lastError(), QStringLiteral("antes"));
        EXPECT_TRUE(m_service->limitReached());
        EXPECT_EQ(reminder(id).scheduledAlarms, before.front().scheduledAlarms);
        EXPECT_TRUE(m_store->reminders().back().scheduledAlarms.empty());
    }
}

TEST_F(AlarmChannelTest, aListThatCannotBeReadIsReportedAndNothingElseChanges) {
    const core::Uuid id = add("Pan", at(10));
    m_plannedRings = {ring("Reunión", at(11))};
    pass();
    // Set by hand so that the check below can tell a flag left alone from one recomputed to false,
    // since nothing here reaches a limit.
    m_service->setLimitReached(true);
    const auto records = reminder(id).scheduledAlarms;
    m_alarms.failReadingWith(QStringLiteral("servicio caído"));
    m_alarms.clearCalls();
    m_logger->clear();
    pass();
    // The failed read is the only call. Without the list the pass cannot tell which alarms are
    // still in place, so it neither cancels nor schedules.
    EXPECT_EQ(m_alarms.calls(), QStringList{QStringLiteral("alarms")});
    EXPECT_EQ(m_service->lastError(), QStringLiteral("servicio caído"));
    EXPECT_EQ(m_logger->messages(),
              QStringList{QStringLiteral("No se pudieron leer las alarmas: servicio caído")});
    EXPECT_TRUE(m_service->scheduledEventAlarms().empty());
    EXPECT_TRUE(m_service->limitReached());
    // The records stay as they were, since the alarms they name are still held even though the
    // list could not be read.
    EXPECT_EQ(reminder(id).scheduledAlarms, records);
}

TEST_F(AlarmChannelTest, renamingRebuildsOnlyThatReminderAndASettingsChangeRebuildsEverything) {
    // One alarm per reminder, so the counts of cancel and schedule calls below equal the number of
    // reminders rebuilt.
    m_settings.followUp.isEnabled = false;
    const core::Uuid renamed = add("Pan", at(10));
    const core::Uuid other = add("Leche", at(11));
    pass();
    const core::ScheduledAlarm oldRenamed = reminder(renamed).scheduledAlarms.at(0);
    const core::ScheduledAlarm oldOther = reminder(other).scheduledAlarms.at(0);

    core::Reminder edited = reminder(renamed);
    edited.title = "Pan integral";
    m_store->update(edited);
    m_alarms.clearCalls();
    pass();
    const core::ScheduledAlarm newRenamed = reminder(renamed).scheduledAlarms.at(0);
    // The date is the same but the id is new: an alarm is replaced when its signature no longer
    // matches, even if it would ring at the same time.
    EXPECT_NE(newRenamed.id, oldRenamed.id);
    EXPECT_EQ(newRenamed.fireDate, at(10));
    EXPECT_EQ(newRenamed.signature, signature("Pan integral"));
    EXPECT_EQ(m_alarms.find(newRenamed.id)->configuration.title, QStringLiteral("Pan integral"));
    EXPECT_EQ(m_alarms.find(oldRenamed.id), nullptr);
    EXPECT_EQ(reminder(other).scheduledAlarms.at(0), oldOther);
    // One cancel and one schedule: the old alarm is removed, not left to ring with the old title,
    // and the other reminder costs no call.
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("cancel ")), 1);
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("schedule ")), 1);

    // A new sound changes the signature of every alarm; the planner derives new ring ids from it.
    m_settings.sound = core::AlarmSound::marimba;
    m_alarms.clearCalls();
    pass();
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("cancel ")), 2);
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("schedule ")), 2);
    for (const core::Reminder& r : m_store->reminders()) {
        ASSERT_EQ(r.scheduledAlarms.size(), 1u);
        EXPECT_EQ(r.scheduledAlarms[0].signature, signature(r.title));
        EXPECT_EQ(m_alarms.find(r.scheduledAlarms[0].id)->configuration.soundFileName,
                  QStringLiteral("marimba.wav"));
    }
    // Two reminders, two alarms: no alarm with the old sound is left behind.
    EXPECT_EQ(m_alarms.held().size(), 2);
}

TEST_F(AlarmChannelTest, atTheLimitMainAndCalendarRingsGoBeforeAnEarlierFollowUp) {
    m_settings.followUp.isEnabled = false;
    // With a capacity the service states, the pass leaves the follow-up out without trying it; with one
    // it keeps to itself, the service refuses the follow-up, tried last.
    for (const bool stated : {true, false}) {
        SCOPED_TRACE(stated ? "stated capacity" : "hidden capacity");
        std::vector<core::Uuid> all;
        for (const core::Reminder& r : m_store->reminders()) {
            all.push_back(r.id);
        }
        m_store->deleteReminders(all);
        // Ample room and an empty store: this pass cancels the reminder alarms of the previous
        // round before the new round begins.
        m_alarms.setCapacity(128);
        pass();
        // The clock goes back to 7:00 so that the retry at 8:00 still lies ahead and is a ring the
        // pass would want to schedule.
        m_clock.set(at(7));
        core::Reminder retried = make("Reintento", at(6)); // rings at its retry time: not a main ring
        retried.retryFrom = at(8);
        const core::Uuid followUp = add(retried);
        const core::Uuid nine = add("Nueve", at(9));
        const core::Uuid eleven = add("Once", at(11));
        const core::CalendarEventAlarm ten = ring("Diez", at(10));
        m_plannedRings = {ten};
        // Four rings want three places: 8:00 is the earliest but ranks as a follow-up, so the main
        // rings at 9:00 and 11:00 and the calendar ring at 10:00 take them.
        m_alarms.setCapacity(3);
        if (!stated) {
            m_alarms.hideCapacity();
        }
        m_alarms.clearCalls();
        pass();

        EXPECT_TRUE(m_service->limitReached());
        EXPECT_TRUE(reminder(followUp).scheduledAlarms.empty());
        EXPECT_EQ(recordDates(reminder(nine)), std::vector{at(9)});
        EXPECT_EQ(recordDates(reminder(eleven)), std::vector{at(11)});
        EXPECT_EQ(m_service->scheduledEventAlarms(), std::vector{ten});
        EXPECT_EQ(m_service->lastError(), std::nullopt); // the limit is not an error
        // Scheduled in order 9, 10, 11.
        QStringList scheduled;
        for (const QString& call : m_alarms.calls()) {
            if (call.startsWith(QStringLiteral("schedule "))) {
                scheduled.append(call);
            }
        }
        // Three calls when the capacity is stated. When it is hidden there is a fourth, the
        // refused try for the 8:00 ring, because the fake also lists calls it turns down.
        ASSERT_EQ(scheduled.size(), stated ? 3 : 4);
        // The calendar ring stands between the two reminders, so both kinds are merged by date and
        // neither goes first as a group.
        EXPECT_EQ(scheduled[1], QStringLiteral("schedule ") + QString::fromStdString(ten.id.toString()));

        // Room again: the next pass schedules the follow-up and clears the limit.
        m_alarms.setCapacity(128);
        pass();
        EXPECT_FALSE(m_service->limitReached());
        EXPECT_EQ(recordDates(reminder(followUp)), std::vector{at(8)});
    }
}

// A full service does not silence what comes first: a reminder snoozed to the near future and one added
// for soon take the slots of the latest follow-ups, which are cancelled; the banner says rings were left.
TEST_F(AlarmChannelTest, aFullServiceMakesRoomForEarlierRingsByCancellingTheLatestFollowUps) {
    m_settings.followUp = {true, {10, core::TimeAmount::Unit::minute}, 1};
    const core::Uuid morning = add("Mañana", at(10)); // 10:00, 10:10
    const core::Uuid noon = add("Mediodía", at(12));  // 12:00, 12:10
    // Exactly as many places as the two reminders need, so the service is full but nothing has
    // been left out yet.
    m_alarms.setCapacity(4);
    pass();
    EXPECT_EQ(m_alarms.held().size(), 4);
    EXPECT_FALSE(m_service->limitReached());
    // Copied now, because the next pass rewrites the records and these ids would be lost.
    const core::ScheduledAlarm morningFollowUp = reminder(morning).scheduledAlarms.back();
    const core::ScheduledAlarm noonFollowUp = reminder(noon).scheduledAlarms.back();

    // 9:30 and 9:40 come first in order (main rings, then follow-ups by date): the two latest
    // follow-ups give up their slots.
    const core::Uuid soon = add("Pronto", at(9, 30));
    m_alarms.clearCalls();
    pass();
    EXPECT_TRUE(m_service->limitReached());
    // Six rings compete for four places in the order 9:30, 10:00, 12:00, then 9:40, 10:10, 12:10.
    // The first four stay and the last two go.
    EXPECT_EQ(recordDates(reminder(soon)), (std::vector{at(9, 30), at(9, 40)}));
    EXPECT_EQ(recordDates(reminder(morning)), std::vector{at(10)});
    EXPECT_EQ(recordDates(reminder(noon)), std::vector{at(12)});
    EXPECT_EQ(m_alarms.find(morningFollowUp.id), nullptr);
    EXPECT_EQ(m_alarms.find(noonFollowUp.id), nullptr);
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("cancel ")), 2);
    // Just two schedule calls, so neither was refused. With all four places taken, the cancels
    // have to come before the new rings are scheduled.
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("schedule ")), 2);
    EXPECT_EQ(m_alarms.held().size(), 4);

    // Nothing changed: the next pass keeps it all.
    m_alarms.clearCalls();
    pass();
    EXPECT_EQ(m_alarms.calls(), QStringList{QStringLiteral("alarms")});
    // The flag stays up for as long as rings are left out, also after a pass that had nothing to
    // change.
    EXPECT_TRUE(m_service->limitReached());

    // Completing it frees the slots: the follow-ups come back and the banner goes.
    m_store->complete(soon);
    pass();
    EXPECT_FALSE(m_service->limitReached());
    EXPECT_EQ(recordDates(reminder(morning)), (std::vector{at(10), at(10, 10)}));
    EXPECT_EQ(recordDates(reminder(noon)), (std::vector{at(12), at(12, 10)}));
}

TEST_F(AlarmChannelTest, aRingingAlarmStaysWhileDueAndGoesOnceTheReminderIsSnoozed) {
    m_settings.followUp.isEnabled = false;
    const core::Uuid id = add("Pan", at(9, 30));
    pass();
    const core::Uuid alarmID = reminder(id).scheduledAlarms.at(0).id;
    // A minute past the fire date, so the alarm is now in the past but the reminder is still due.
    m_clock.set(at(9, 31));
    m_alarms.ring({alarmID});
    pass();
    // Cancelling it would silence an alarm the user has not answered, so a past fire date alone is
    // no reason to remove it.
    EXPECT_NE(m_alarms.find(alarmID), nullptr);
    EXPECT_EQ(reminder(id).scheduledAlarms.at(0).id, alarmID);

    m_store->snooze(id, 10, core::TimeAmount::Unit::minute, false); // due 9:41
    pass();
    // The snooze moved the due time from 9:30 to 9:41 (9:31 plus 10 minutes), so the old alarm
    // matches nothing any more and is replaced.
    EXPECT_EQ(m_alarms.find(alarmID), nullptr);
    ASSERT_EQ(reminder(id).scheduledAlarms.size(), 1u);
    EXPECT_EQ(reminder(id).scheduledAlarms[0].fireDate, at(9, 41));
    EXPECT_NE(m_alarms.find(reminder(id).scheduledAlarms[0].id), nullptr);
}

TEST_F(AlarmChannelTest, anOrdinaryFailureSkipsOneRingLogsItAndTheNextCleanPassClearsIt) {
    m_settings.followUp.isEnabled = false;
    const core::Uuid a = add("Pan", at(10));
    const core::Uuid b = add("Leche", at(11));
    const core::CalendarEventAlarm meeting = ring("Reunión", at(12));
    m_plannedRings = {meeting};
    // The failure is tied to this ring's id, so the reminders and any ring with another id still
    // schedule.
    m_alarms.failSchedulingOf(meeting.id, QStringLiteral("sin sonido"));
    pass();
    EXPECT_EQ(m_service->lastError(), QStringLiteral("sin sonido"));
    // The title is masked in the log while the service's error text is kept readable.
    EXPECT_EQ(m_logger->messages(),
              QStringList{QStringLiteral("No se pudo programar «<private>»: sin sonido")});
    EXPECT_EQ(recordDates(reminder(a)), std::vector{at(10)});
    EXPECT_EQ(recordDates(reminder(b)), std::vector{at(11)});
    // A ring that failed to schedule is not published, so the list names only calendar rings the
    // service really holds.
    EXPECT_TRUE(m_service->scheduledEventAlarms().empty());
    EXPECT_FALSE(m_service->limitReached());

    m_plannedRings = {ring("Reunión", at(12, 30))}; // another ring, which schedules
    pass();
    EXPECT_EQ(m_service->lastError(), std::nullopt);
    EXPECT_EQ(m_service->scheduledEventAlarms(), m_plannedRings);
}

TEST_F(AlarmChannelTest, completingCancelsEveryAlarmAndEmptiesTheRecords) {
    const core::Uuid id = add("Pan", at(10));
    const core::Uuid stranger = core::Uuid::random();
    // An alarm that neither a reminder's records nor a planned ring knows about.
    m_alarms.hold(stranger);
    pass();
    // The main ring and its two follow-ups. Had the unknown alarm survived, there would be four.
    ASSERT_EQ(m_alarms.held().size(), 3);
    EXPECT_EQ(m_alarms.find(stranger), nullptr); // nothing refers to it
    m_store->complete(id);
    pass();
    EXPECT_TRUE(m_alarms.held().isEmpty());
    EXPECT_TRUE(reminder(id).scheduledAlarms.empty());
}

TEST_F(AlarmChannelTest, anAlarmDueWithinTheNextSecondIsNotLost) {
    m_settings.followUp.isEnabled = false;
    const core::Uuid id = add("Pan", at(9, 0, 30));
    const core::CalendarEventAlarm meeting = ring("Reunión", at(9, 0, 30));
    m_plannedRings = {meeting};
    pass();
    const core::Uuid alarmID = reminder(id).scheduledAlarms.at(0).id;

    // The clock reads 9:00:29.5, while both alarms ring at 9:00:30.
    m_clock.set(at(9, 0, 29).adding(0.5)); // half a second before both ring
    m_alarms.clearCalls();
    pass();
    // Both must be left in place: cancelled this close to their time they could not be put back,
    // as the last part of the test shows.
    EXPECT_EQ(count(m_alarms.calls(), QStringLiteral("cancel ")), 0);
    EXPECT_NE(m_alarms.find(alarmID), nullptr);
    EXPECT_NE(m_alarms.find(meeting.id), nullptr);
    EXPECT_EQ(reminder(id).scheduledAlarms.at(0).id, alarmID);
    EXPECT_EQ(m_service->scheduledEventAlarms(), std::vector{meeting});

    // A ring that close which was never scheduled is not scheduled now.
    const core::Uuid late = add("Tarde", at(9, 0, 30));
    pass();
    // Same instant as the alarms kept above, but no record is written: closeness stops new
    // scheduling only, not the keeping of what is already held.
    EXPECT_TRUE(reminder(late).scheduledAlarms.empty());
}
