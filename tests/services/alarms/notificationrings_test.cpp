// A reminder rings for real in notification mode: the store, the alarm sync with its notification channel,
// the D-Bus notification center on the system clock and its wall-clock timer, and a notification server
// of the test's own on a private bus. The user's snooze goes back through the notification answers.
#include "core/alarms/notificationpresentation.h"
#include "core/foundation/clock.h"
#include "core/models/reminder.h"
#include "platform/alarms/dbusnotificationcenter.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationserver.h"
#include "support/privatebus.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/ringwiring.h"
#include "support/runtask.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

class NotificationRingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.problem().toStdString();
        m_server = std::make_unique<FakeNotificationServer>(m_bus.connect());
        ASSERT_TRUE(m_server->start());

        m_center = std::make_unique<platform::DBusNotificationCenter>(platform::DBusNotificationCenter::Setup{
            .bus = m_bus.connect(),
            .folder = m_data.path(),
            .time = m_time,
            .logger = &m_centerLog,
        });
        ASSERT_TRUE(waitUntil([&] { return m_center->serverCapabilities().has_value(); }));
        m_alarms.setState(platform::AlarmAuthorizationState::authorized);
        m_wiring = std::make_unique<RingWiring>(m_alarms, *m_center, m_clock, m_data.path(), m_settings);
    }

    const core::Reminder* reminder(core::Uuid id) const { return m_wiring->reminder(id); }

    PrivateBus m_bus;
    std::unique_ptr<FakeNotificationServer> m_server;
    QTemporaryDir m_data;
    const core::SystemClock m_clock;
    const core::FixedCalendarContext m_time{m_clock, RingWiring::calendar()};
    core::AppSettings m_settings;
    RecordingLogger m_centerLog{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    FakeAlarmService m_alarms;
    std::unique_ptr<platform::DBusNotificationCenter> m_center;
    std::unique_ptr<RingWiring> m_wiring;
};

} // namespace

TEST_F(NotificationRingsTest, aReminderDueInASecondIsShownByTheServerAndItsSnoozeActionSnoozesIt) {
    m_settings.ignoresSilentMode = false; // notification mode
    m_settings.followUp.isEnabled = false;
    core::Reminder made;
    made.id = core::Uuid::random();
    made.title = "Sacar la ropa de la lavadora";
    made.dueDate = m_clock.now().adding(1.5); // more than a second away, so it is scheduled
    made.createdAt = m_clock.now();
    m_wiring->store->add(made);
    runTask(m_wiring->sync->sync());
    ASSERT_EQ(runTask(m_center->pendingRequests()).size(), 1);
    EXPECT_TRUE(m_server->shown().isEmpty());

    // The center's own timer shows it at its date.
    ASSERT_TRUE(waitUntil([&] { return !m_server->shown().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_GE(m_clock.now(), made.dueDate.adding(-1.0)); // the trigger is to the whole second
    const FakeNotificationServer::Shown shown = m_server->shown().first();
    EXPECT_EQ(shown.summary, QStringLiteral("Sacar la ropa de la lavadora"));
    const QString snooze =
        QString::fromUtf8(core::NotificationPresentation::kSnoozeAction.data(),
                          static_cast<qsizetype>(core::NotificationPresentation::kSnoozeAction.size()));
    const qsizetype at = shown.actions.indexOf(snooze);
    ASSERT_GE(at, 0) << shown.actions.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(shown.actions.value(at + 1), QStringLiteral("Posponer 10 min"));
    ASSERT_TRUE(waitUntil([&] { return runTask(m_center->listDelivered()).size() == 1; }));

    const core::Date pressed = m_clock.now();
    m_server->invokeAction(shown.id, snooze);
    ASSERT_TRUE(waitUntil([&] {
        const auto* snoozed = reminder(made.id);
        return snoozed != nullptr && snoozed->dueDate > made.dueDate.adding(60.0);
    }));
    const core::Date due = reminder(made.id)->dueDate;
    EXPECT_GE(due, pressed.adding(600.0));
    EXPECT_LE(due, m_clock.now().adding(600.0));

    // The answer's sync queued the notification of the new date, and the answered one is gone.
    ASSERT_TRUE(waitUntil([&] {
        const auto pending = runTask(m_center->pendingRequests());
        return pending.size() == 1 && !reminder(made.id)->scheduledAlarms.empty() &&
               pending.first().identifier ==
                   QString::fromStdString(reminder(made.id)->scheduledAlarms[0].id.toString());
    }));
    EXPECT_TRUE(runTask(m_center->listDelivered()).isEmpty());
}
