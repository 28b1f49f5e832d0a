// A reminder rings for real in notification mode: the store, the alarm sync with its notification channel,
// the D-Bus notification center on the system clock and its wall-clock timer, and a notification server
// of the test's own on a private bus. The user's snooze goes back through the notification answers.
#include "core/alarms/notificationpresentation.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "platform/alarms/dbusnotificationcenter.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmkitchannel.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/notificationchannel.h"
#include "services/alarms/notificationdelivery.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "support/countingsyncrequester.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationserver.h"
#include "support/fakeuserdefaults.h"
#include "support/manualsleeper.h"
#include "support/privatebus.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

core::Calendar calendar() {
    return core::Calendar("UTC", "es_ES", 2);
}

class NotificationRingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.isRunning()) << m_bus.problem().toStdString();
        m_server = std::make_unique<FakeNotificationServer>(m_bus.connect());
        ASSERT_TRUE(m_server->start());

        platform::DBusNotificationCenter::Setup setup;
        setup.bus = m_bus.connect();
        setup.folder = m_data.path();
        setup.clock = &m_clock;
        setup.calendar = calendar;
        setup.logger = &m_centerLog;
        m_center = std::make_unique<platform::DBusNotificationCenter>(setup);
        ASSERT_TRUE(waitUntil([&] { return m_center->serverCapabilities().has_value(); }));

        services::ReminderStore::Dependencies store;
        store.filePath = m_data.filePath(QStringLiteral("reminders.json"));
        store.logger =
            std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        store.clock = &m_clock;
        store.calendar = calendar;
        store.followUp = [this] { return m_settings.followUp; };
        store.sync = &m_requests;
        m_store = std::make_unique<services::ReminderStore>(std::move(store));

        m_delivery = std::make_unique<services::NotificationDelivery>(*m_center, calendar);
        const services::AlarmSyncService::RingSource noEvents =
            [](services::AlarmSyncService&, const core::AppSettings&,
               const std::optional<std::unordered_set<core::Uuid>>&,
               core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
        m_alarms.setState(platform::AlarmAuthorizationState::authorized);
        services::AlarmSyncService::Dependencies sync;
        sync.manager = &m_alarms;
        sync.notificationCenter = m_center.get();
        sync.settings = [this] { return m_settings; };
        sync.logger =
            std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("sync"));
        sync.sleeper = std::make_shared<ManualSleeper>();
        sync.alarmPass = std::make_unique<services::AlarmKitChannel>(
            services::AlarmKitChannel::Dependencies{m_store.get(), &m_clock, calendar, noEvents});
        sync.notificationPass =
            std::make_unique<services::NotificationChannel>(services::NotificationChannel::Dependencies{
                m_store.get(), m_delivery.get(), &m_clock, calendar, noEvents});
        m_sync = std::make_unique<services::AlarmSyncService>(std::move(sync));

        services::AlarmActions::Dependencies actions;
        actions.manager = &m_alarms;
        actions.reminders = m_store.get();
        actions.settings = [this] { return m_settings; };
        actions.rings = &m_rings;
        actions.sync = m_sync.get();
        actions.clock = &m_clock;
        m_actions = std::make_unique<services::AlarmActions>(std::move(actions));
        m_delivery->becomeDelegate(*m_actions);
    }

    const core::Reminder* reminder(core::Uuid id) const {
        for (const core::Reminder& candidate : m_store->reminders()) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    }

    PrivateBus m_bus;
    std::unique_ptr<FakeNotificationServer> m_server;
    QTemporaryDir m_data;
    const core::Clock& m_clock = core::SystemClock::shared();
    core::AppSettings m_settings;
    RecordingLogger m_centerLog{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    CountingSyncRequester m_requests;
    FakeAlarmService m_alarms;
    FakeUserDefaults m_defaults;
    services::CalendarEventRingStore m_rings{m_defaults};
    std::unique_ptr<platform::DBusNotificationCenter> m_center;
    std::unique_ptr<services::ReminderStore> m_store;
    std::unique_ptr<services::NotificationDelivery> m_delivery;
    std::unique_ptr<services::AlarmSyncService> m_sync;
    std::unique_ptr<services::AlarmActions> m_actions;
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
    m_store->add(made);
    runTask(m_sync->sync());
    ASSERT_EQ(runTask(m_center->pendingNotificationRequests()).size(), 1);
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
    ASSERT_TRUE(waitUntil([&] { return runTask(m_center->deliveredNotifications()).size() == 1; }));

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
        const auto pending = runTask(m_center->pendingNotificationRequests());
        return pending.size() == 1 && !reminder(made.id)->scheduledAlarms.empty() &&
               pending.first().identifier ==
                   QString::fromStdString(reminder(made.id)->scheduledAlarms[0].id.toString());
    }));
    EXPECT_TRUE(runTask(m_center->deliveredNotifications()).isEmpty());
}
