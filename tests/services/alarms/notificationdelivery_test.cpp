// Answers to notifications reach the handlers of the matching alarm buttons; delivered notifications
// of closed reminders are removed.
#include "channelfixture.h"
#include "core/models/reminder.h"

using namespace brisvel;
using namespace brisvel::testing;
using platform::NotificationResponse;

namespace {

QString text(core::Uuid id) {
    return QString::fromStdString(id.toString());
}

// The identifier is taken from the user info's alarm id, as in the requests the channel makes.
// Without that entry `value` gives an invalid variant and the identifier is empty.
NotificationResponse response(const QVariantMap& userInfo, const QString& action) {
    NotificationResponse made;
    made.request.identifier = userInfo.value(QStringLiteral("alarmID")).toString();
    made.request.content.userInfo = userInfo;
    made.actionIdentifier = action;
    return made;
}

} // namespace

class NotificationDeliveryTest : public ChannelTest {
protected:
    // Makes `pass()` go through the notification channel, with a single ring per reminder, so
    // `scheduledAlarms` has the one record `delivered()` reads.
    NotificationDeliveryTest() {
        m_settings.ignoresSilentMode = false;
        m_settings.followUp.isEnabled = false;
    }

    // A reminder due now whose notification was delivered; gives its id and the notification's.
    std::pair<core::Uuid, core::Uuid> delivered() {
        // The clock goes back a minute so that the 9:00 ring is still ahead and the pass gives it
        // a record; at 9:00 itself nothing would be scheduled and there would be no alarm id to
        // answer with.
        m_clock.set(at(8, 59));
        const core::Uuid id = add("Pan", at(9));
        pass();
        m_clock.set(at(9));
        return {id, reminder(id).scheduledAlarms.at(0).id};
    }
    QVariantMap reminderInfo(core::Uuid id, core::Uuid alarmID) const {
        return {{QStringLiteral("reminderID"), text(id)}, {QStringLiteral("alarmID"), text(alarmID)}};
    }
    // Forgets the center's earlier calls first, so `passRan()` speaks of this answer alone, and
    // then runs the event loop, since the handlers finish after `respond` returns.
    void respond(const NotificationResponse& answer) {
        m_center.clearCalls();
        m_center.respond(answer);
        drainEvents();
    }
    // A notification pass starts by asking for permission, even when it is then refused, so that
    // call shows that a pass ran.
    bool passRan() const { return m_center.calls().contains(QStringLiteral("requestAuthorization")); }
};

TEST_F(NotificationDeliveryTest, reminderAnswersSnoozeOrOpenTheOptionsAndADismissalDoesTheStopAction) {
    struct Case {
        QString action;
        core::AlarmAction stopAction;
        bool snoozed;
        bool opensOptions; // also brings the app's window to the front
    };
    // Tapping the notification or choosing "options" snoozes as well as opening the options. A
    // dismissal does what `stopAction` says, hence its two rows.
    const Case cases[] = {
        {QStringLiteral("snooze"), core::AlarmAction::none, true, false},
        {QStringLiteral("options"), core::AlarmAction::none, true, true},
        {NotificationResponse::defaultActionIdentifier, core::AlarmAction::none, true, true},
        {NotificationResponse::dismissActionIdentifier, core::AlarmAction::snooze, true, false},
        {NotificationResponse::dismissActionIdentifier, core::AlarmAction::none, false, false},
    };
    for (const Case& c : cases) {
        const auto [id, alarmID] = delivered();
        m_settings.stopAction = c.stopAction;
        // Cleared together with the window count, so that a value left by the previous case cannot
        // pass for this one's.
        m_store->setPendingOptionsReminderID(std::nullopt);
        m_broughtToFront = 0;
        respond(response(reminderInfo(id, alarmID), c.action));
        // The snooze is the default ten minutes counted from the clock: 9:00 becomes 9:10.
        EXPECT_EQ(reminder(id).dueDate, c.snoozed ? at(9, 10) : at(9)) << c.action.toStdString();
        EXPECT_EQ(m_store->pendingOptionsReminderID(), c.opensOptions ? std::optional(id) : std::nullopt)
            << c.action.toStdString();
        EXPECT_EQ(m_broughtToFront, c.opensOptions ? 1 : 0) << c.action.toStdString();
        // A pass follows even the dismissal that changes no due date.
        EXPECT_TRUE(passRan()) << c.action.toStdString();
        // The next case adds its own reminder with the same title and time; this one would
        // otherwise stay and ring in its passes too.
        m_store->deleteReminders({id});
    }
}

TEST_F(NotificationDeliveryTest, unknownAnswersAndMissingIdsDoNothing) {
    const auto [id, alarmID] = delivered();
    // "closed" is none of the known actions, so even a valid reminder and alarm id lead to no
    // snooze and no pass.
    respond(response(reminderInfo(id, alarmID), QStringLiteral("closed")));
    EXPECT_FALSE(passRan());
    EXPECT_EQ(reminder(id).dueDate, at(9));

    // Without ids a reminder notification passes empty texts: nothing is found, nothing synced.
    respond(response({}, QStringLiteral("snooze")));
    EXPECT_FALSE(passRan());
    // A calendar-event notification without a textual alarm id is ignored.
    respond(response({{QStringLiteral("calendarEvent"), true}, {QStringLiteral("alarmID"), 5}},
                     NotificationResponse::defaultActionIdentifier));
    EXPECT_FALSE(passRan());
    EXPECT_EQ(m_service->pendingOpenedEventID(), std::nullopt);
}

TEST_F(NotificationDeliveryTest, calendarEventTapOpensTheEventAndDismissalRingsItAgain) {
    // Rang at 8:55 for an event at 9:00, the clock's time now.
    const core::CalendarEventAlarm current = ring("Reunión", at(8, 55));
    core::CalendarEventRings rings;
    const std::string key = current.event.occurrenceKey();
    rings.current[key] = current;
    // The actions look the alarm id up in this bookkeeping, so the ring has to be stored before an
    // answer can find its event.
    m_rings.setStored(rings);
    const QVariantMap info{{QStringLiteral("calendarEvent"), true},
                           {QStringLiteral("alarmID"), text(current.id)}};

    // Dismissing replaces the current ring under the same key: a new id, and a fire date one
    // minute after the clock, 9:01.
    respond(response(info, NotificationResponse::dismissActionIdentifier));
    const core::Uuid again = m_rings.stored().current.at(key).id;
    EXPECT_NE(again, current.id);
    EXPECT_EQ(m_rings.stored().current.at(key).fireDate, at(9, 1));
    EXPECT_TRUE(passRan());
    EXPECT_EQ(m_service->pendingOpenedEventID(), std::nullopt);

    for (const QString& action : {NotificationResponse::defaultActionIdentifier, QStringLiteral("options")}) {
        m_service->setPendingOpenedEventID(std::nullopt);
        // Read from the store again in each round, because the dismissal above gave the ring a new
        // id and the one in `info` is no longer current.
        const QVariantMap latest{{QStringLiteral("calendarEvent"), true},
                                 {QStringLiteral("alarmID"), text(m_rings.stored().current.at(key).id)}};
        respond(response(latest, action));
        // What is published is the occurrence key, not the alarm id the notification carried.
        EXPECT_EQ(m_service->pendingOpenedEventID(), key) << action.toStdString();
    }
    EXPECT_EQ(m_broughtToFront, 2); // the tap and "options", not the dismissal
}

TEST_F(NotificationDeliveryTest, removeDeliveredKeepsEventsAndOpenRemindersOnly) {
    const core::Uuid open = core::Uuid::random();
    const core::Uuid closed = core::Uuid::random();
    auto deliver = [&](const QString& identifier, const QVariantMap& info) {
        platform::DeliveredNotification notification;
        notification.request.identifier = identifier;
        notification.request.content.userInfo = info;
        m_center.deliver(notification);
    };
    deliver(QStringLiteral("open"), {{QStringLiteral("reminderID"), text(open)}});
    deliver(QStringLiteral("closed"), {{QStringLiteral("reminderID"), text(closed)}});
    // The event flag is false and the reminder is closed, yet this one stays: the presence of the
    // `calendarEvent` key decides, not its value.
    deliver(QStringLiteral("event"),
            {{QStringLiteral("calendarEvent"), false}, {QStringLiteral("reminderID"), text(closed)}});
    // This and the next two have no usable reminder id: unparseable text, no entry, a number. None
    // can belong to an open reminder, so they are removed.
    deliver(QStringLiteral("bad"), {{QStringLiteral("reminderID"), QStringLiteral("nope")}});
    deliver(QStringLiteral("none"), {});
    deliver(QStringLiteral("number"), {{QStringLiteral("reminderID"), 7}});

    // The argument is the set of open reminders; what is not in it counts as closed.
    runTask(m_delivery->removeDelivered({open}));
    QStringList left;
    for (const auto& notification : m_center.delivered()) {
        left.append(notification.request.identifier);
    }
    EXPECT_EQ(left, (QStringList{QStringLiteral("open"), QStringLiteral("event")}));

    // With nothing to remove, nothing is asked of the center.
    m_center.clearCalls();
    runTask(m_delivery->removeDelivered({open}));
    EXPECT_EQ(m_center.calls(), QStringList{QStringLiteral("delivered")});
    // With no open reminders left, "open" goes too and just the event remains.
    runTask(m_delivery->removeDelivered({}));
    EXPECT_EQ(m_center.delivered().size(), 1);
}

TEST_F(NotificationDeliveryTest, aRefusedRequestIsSkippedAndTheOthersAreAdded) {
    const core::Uuid a = add("A", at(10));
    const core::Uuid b = add("B", at(11));
    pass();
    // Reminder notifications get new ids on every pass; a calendar ring keeps its id, so refuse that one.
    const core::CalendarEventAlarm meeting = ring("Reunión", at(10, 30));
    // At 10:30 it lies between A and B, so the refusal comes in the middle of the additions and B
    // shows that the loop goes on after it.
    m_plannedRings = {meeting};
    m_center.failAdding(text(meeting.id));
    pass();
    // A and B, each once: the requests of the first pass were replaced, and the refused ring is
    // missing.
    EXPECT_EQ(m_center.pending().size(), 2);
    EXPECT_EQ(reminder(a).scheduledAlarms.size(), 1u);
    EXPECT_EQ(reminder(b).scheduledAlarms.size(), 1u);
    // The caller counts it as scheduled all the same.
    EXPECT_EQ(m_service->scheduledEventAlarms(), std::vector{meeting});
}
