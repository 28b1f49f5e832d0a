// The notification channel's pass against the fake notification center: permission, the 64 earliest
// rings as requests, the write-back, and the clean-up of delivered notifications.
#include "channelfixture.h"
#include "core/models/reminder.h"

using namespace brisvel;
using namespace brisvel::testing;

namespace notificationchannel_test {

namespace {

QString text(core::Uuid id) {
    return QString::fromStdString(id.toString());
}

// Sets just the identifier and the user info; the clean-up decides by the user info, and the
// identifier shows which notification is left.
platform::DeliveredNotification delivered(const QString& identifier, const QVariantMap& userInfo) {
    platform::DeliveredNotification notification;
    notification.request.identifier = identifier;
    notification.request.content.userInfo = userInfo;
    return notification;
}

} // namespace

class NotificationChannelTest : public ChannelTest {
protected:
    // Sound that respects silent mode sends the rings through the notification channel instead of
    // alarms. Without follow-ups a reminder has one ring, so counts of requests equal counts of
    // rings unless a test turns them on.
    NotificationChannelTest() {
        m_settings.ignoresSilentMode = false;
        m_settings.followUp.isEnabled = false;
    }

    // Keeps the center's order, so comparing the list also checks the order in which the requests
    // were added.
    QStringList pendingIdentifiers() const {
        QStringList ids;
        for (const platform::NotificationRequest& request : m_center.pending()) {
            ids.append(request.identifier);
        }
        return ids;
    }
};

TEST_F(NotificationChannelTest, requestsCarryTitleBodyCategoryUserInfoSoundAndTrigger) {
    // One follow-up after five minutes. With the lines below the rings are 10:00:30 (main), 10:01
    // (event) and 10:05:30 (follow-up), which fixes their places 0, 1 and 2 in the pending list.
    m_settings.followUp = {true, {5, core::TimeAmount::Unit::minute}, 1};
    // The odd thirty seconds show that the trigger carries seconds and is not cut to the minute.
    const core::Uuid id = add("Pan", at(10, 0, 30));
    // The empty title brings out the fallback "Evento"; the default lead of 5 gives the body
    // "Empieza en 5 min".
    const core::CalendarEventAlarm meeting = ring("", at(10, 1));
    m_plannedRings = {meeting};
    pass();

    EXPECT_EQ(m_center.lastRequestedPermissions(), 7);
    // A reference into the store, to be used just until the next pass, which gives the records new
    // ids.
    const auto& records = reminder(id).scheduledAlarms;
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(m_center.pending().size(), 3);
    const platform::NotificationRequest& main = m_center.pending()[0];
    EXPECT_EQ(main.identifier, text(records[0].id));
    EXPECT_EQ(main.content.title, QStringLiteral("Pan"));
    EXPECT_EQ(main.content.body, QStringLiteral("Recordatorio"));
    EXPECT_EQ(main.content.categoryIdentifier, QStringLiteral("reminder"));
    // The alarm id equals the request's identifier, so an answer can be traced back to the record
    // it came from.
    EXPECT_EQ(main.content.userInfo, (QVariantMap{{QStringLiteral("reminderID"), text(id)},
                                                  {QStringLiteral("alarmID"), text(records[0].id)}}));
    EXPECT_EQ(main.content.sound, platform::NotificationSound{QStringLiteral("campana.wav")});
    // Critical urgency on the desktop: the bubble of a ring stays until answered.
    EXPECT_EQ(main.content.interruptionLevel,
              platform::NotificationContent::InterruptionLevel::timeSensitive);
    core::DateComponents when;
    when.year = 2025;
    when.month = 3;
    when.day = 10;
    when.hour = 10;
    when.minute = 0;
    when.second = 30;
    EXPECT_EQ(main.trigger, (platform::NotificationTrigger{when, false}));

    const platform::NotificationRequest& event = m_center.pending()[1];
    EXPECT_EQ(event.identifier, text(meeting.id));
    EXPECT_EQ(event.content.title, QStringLiteral("Evento"));
    EXPECT_EQ(event.content.body, QStringLiteral("Empieza en 5 min"));
    EXPECT_EQ(event.content.categoryIdentifier, QStringLiteral("calendarEvent"));
    EXPECT_EQ(event.content.userInfo, (QVariantMap{{QStringLiteral("calendarEvent"), true},
                                                   {QStringLiteral("alarmID"), text(meeting.id)}}));
    // The follow-up differs from the main ring in its body text.
    EXPECT_EQ(m_center.pending()[2].content.body, QStringLiteral("Sigue pendiente"));
    // A reminder's rings replace one another on the desktop; event rings do not.
    EXPECT_EQ(main.content.replacementKey, text(id));
    EXPECT_EQ(m_center.pending()[2].content.replacementKey, text(id));
    EXPECT_TRUE(event.content.replacementKey.isEmpty());
    EXPECT_EQ(m_service->scheduledEventAlarms(), std::vector{meeting});
    // Planning runs without alarm ids in this channel.
    ASSERT_EQ(m_plannerCalls.size(), 1u);
    EXPECT_EQ(m_plannerCalls[0].existingAlarmIDs, std::nullopt);

    // Sounds and categories follow the settings.
    m_settings.sound = core::AlarmSound::silent;
    // With no secondary action the reminder category is left with the snooze button, whose label
    // follows the default snooze: one hour reads "Posponer 1 h".
    m_settings.secondaryAction = core::AlarmAction::none;
    m_settings.defaultSnooze = {1, core::TimeAmount::Unit::hour};
    pass();
    EXPECT_EQ(m_center.pending()[0].content.sound, std::nullopt);
    ASSERT_EQ(m_center.categories().size(), 2);
    EXPECT_EQ(
        m_center.categories()[0],
        (platform::NotificationCategory{QStringLiteral("reminder"),
                                        {{QStringLiteral("snooze"), QStringLiteral("Posponer 1 h"), false}},
                                        true}));
    // The system sound is a sound without a file name, as distinct from silent, which is no sound
    // at all.
    m_settings.sound = core::AlarmSound::system;
    pass();
    EXPECT_EQ(m_center.pending()[0].content.sound, platform::NotificationSound{});
}

TEST_F(NotificationChannelTest, sixtyFourRingsFitTheSixtyFifthWaitsAndTheLimitIsPublished) {
    // Both sides of the boundary: 64 rings fit exactly and must not raise the limit flag, 65 must.
    // The second round also shows the flag going from false to true.
    for (const int count : {64, 65}) {
        // Empties the store of the previous round. The ids are collected into a list first, so the
        // deletion does not walk the reminders it removes.
        m_store->deleteReminders([&] {
            std::vector<core::Uuid> all;
            for (const core::Reminder& r : m_store->reminders()) {
                all.push_back(r.id);
            }
            return all;
        }());
        std::vector<core::Reminder> reminders;
        for (int i = 0; i < count; ++i) {
            // With 65 reminders the first is due at 11:05 and the last at 10:01. The store order
            // is thus the reverse of the ring order, and a pass that took the first 64 as stored
            // would drop the earliest ring, not the latest.
            reminders.push_back(make("r", at(10).adding(60.0 * (count - i)))); // latest first
        }
        m_store->importReminders(reminders);
        const core::Uuid latest = reminders.front().id;
        const core::Uuid earliest = reminders.back().id;
        pass();
        EXPECT_EQ(m_center.pending().size(), 64) << count;
        EXPECT_EQ(m_service->limitReached(), count == 65) << count;
        // A ring that found no place leaves no record on its reminder.
        EXPECT_EQ(reminder(latest).scheduledAlarms.empty(), count == 65) << count;
        EXPECT_EQ(reminder(earliest).scheduledAlarms.size(), 1u) << count;
    }
}

TEST_F(NotificationChannelTest, deniedPermissionOnlyEmptiesTheEventRings) {
    const core::Uuid id = add("Pan", at(10));
    m_plannedRings = {ring("Reunión", at(11))};
    pass();
    // Set by hand, as one reminder and one event are far from the limit; a pass that reset the
    // flag despite the refusal would show below.
    m_service->setLimitReached(true);
    // A copy, to compare with the records after the refused passes.
    const auto records = reminder(id).scheduledAlarms;
    const QStringList pending = pendingIdentifiers();

    // An explicit refusal and a request that gives no answer have to be treated alike.
    for (const std::optional<bool> answer : {std::optional(false), std::optional<bool>()}) {
        m_center.answerAuthorizationWith(answer);
        m_center.clearCalls();
        // Something new to schedule, so that a pass going on after the refusal would change the
        // pending list.
        add("Nuevo", at(12));
        pass();
        // The pass ends right after asking: categories, pending requests and delivered
        // notifications are not touched.
        EXPECT_EQ(m_center.calls(), QStringList{QStringLiteral("requestAuthorization")});
        EXPECT_FALSE(m_service->notificationsAuthorized());
        EXPECT_TRUE(m_service->scheduledEventAlarms().empty());
        EXPECT_TRUE(m_service->limitReached());
        EXPECT_EQ(reminder(id).scheduledAlarms, records);
        EXPECT_EQ(pendingIdentifiers(), pending);
    }
    m_center.answerAuthorizationWith(true);
    pass();
    EXPECT_TRUE(m_service->notificationsAuthorized());
}

TEST_F(NotificationChannelTest, closedRemindersLoseTheirRecordsAndDeliveredNotificationsEventsKeepTheirs) {
    const core::Uuid done = add("Hecho", at(10));
    const core::Uuid open = add("Abierto", at(8)); // overdue: nothing left to ring
    pass();
    ASSERT_FALSE(reminder(done).scheduledAlarms.empty());
    m_store->complete(done);
    // Four cases for the clean-up: "a" belongs to a completed reminder, "b" to an open one, "c" to
    // an event, and "d" has an id that cannot be parsed. "a" and "d" go.
    m_center.deliver(delivered(QStringLiteral("a"), {{QStringLiteral("reminderID"), text(done)}}));
    m_center.deliver(delivered(QStringLiteral("b"), {{QStringLiteral("reminderID"), text(open)}}));
    m_center.deliver(delivered(QStringLiteral("c"), {{QStringLiteral("calendarEvent"), true}}));
    m_center.deliver(
        delivered(QStringLiteral("d"), {{QStringLiteral("reminderID"), QStringLiteral("no es un id")}}));
    // Exactly one second after the clock's 9:00:00, the boundary case that is still left out.
    m_plannedRings = {ring("Pasado", at(9, 0, 1))}; // not more than a second ahead
    m_service->setLimitReached(true);
    m_center.clearCalls();
    pass();

    // The whole order of a pass with nothing to ring: pending requests are cleared before the
    // delivered ones are looked at, and no request is added in between.
    EXPECT_EQ(m_center.calls(),
              (QStringList{QStringLiteral("requestAuthorization"), QStringLiteral("setCategories"),
                           QStringLiteral("removeAllPending"), QStringLiteral("delivered"),
                           QStringLiteral("removeDelivered")}));
    EXPECT_TRUE(m_center.pending().isEmpty());
    EXPECT_TRUE(reminder(done).scheduledAlarms.empty());
    EXPECT_TRUE(reminder(open).scheduledAlarms.empty());
    EXPECT_TRUE(m_service->scheduledEventAlarms().empty());
    EXPECT_FALSE(m_service->limitReached());
    QStringList left;
    for (const auto& notification : m_center.delivered()) {
        left.append(notification.request.identifier);
    }
    EXPECT_EQ(left, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(NotificationChannelTest, everyPassMakesNewIdsForTheSameRings) {
    // Two follow-ups a minute apart make three rings: 10:00, 10:01 and 10:02.
    m_settings.followUp = {true, {1, core::TimeAmount::Unit::minute}, 2};
    const core::Uuid id = add("Pan", at(10));
    pass();
    const auto first = reminder(id).scheduledAlarms;
    pass();
    const auto second = reminder(id).scheduledAlarms;
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].fireDate, second[i].fireDate);
        EXPECT_EQ(first[i].signature, second[i].signature);
        EXPECT_NE(first[i].id, second[i].id);
    }
    // The requests of the first pass are gone, not doubled: what is pending are the three new ids,
    // in ring order.
    EXPECT_EQ(pendingIdentifiers(),
              (QStringList{text(second[0].id), text(second[1].id), text(second[2].id)}));
}

TEST_F(NotificationChannelTest, aNotificationDueWithinTheNextSecondIsNotLost) {
    const core::Uuid id = add("Pan", at(9, 0, 30));
    const core::CalendarEventAlarm meeting = ring("Reunión", at(9, 0, 30));
    m_plannedRings = {meeting};
    pass();
    const core::Uuid alarmID = reminder(id).scheduledAlarms.at(0).id;

    // At 9:00:29.5 both rings are half a second away, too near to be planned again. Clearing all
    // pending requests here would lose them, so the pass has to leave these in place.
    m_clock.set(at(9, 0, 29).adding(0.5));
    pass();
    EXPECT_EQ(pendingIdentifiers(), (QStringList{text(alarmID), text(meeting.id)}));
    // The id is unchanged, unlike for rings further ahead, because the pending request still
    // carries it and an answer must find its record.
    EXPECT_EQ(reminder(id).scheduledAlarms.at(0).id, alarmID);
    EXPECT_EQ(m_service->scheduledEventAlarms(), std::vector{meeting});
}

} // namespace notificationchannel_test
