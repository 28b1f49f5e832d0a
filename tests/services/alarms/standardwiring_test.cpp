// The alarm sync as the app wires it by default: a service built without channel passes uses the
// standard alarm and notification channels over the shared reminder store, and the shared actions and
// notification delivery work over the shared service.
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/notificationdelivery.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationcenter.h"
#include "support/manualsleeper.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"

#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using services::AlarmSyncService;
using services::SharedInstance;

namespace {

const core::Reminder& find(core::Uuid id) {
    for (const core::Reminder& reminder : services::ReminderStore::shared().reminders()) {
        if (reminder.id == id) {
            return reminder;
        }
    }
    throw std::runtime_error("no such reminder");
}

} // namespace

TEST(StandardWiring, aServiceWithoutPassesSchedulesTheSharedRemindersAndAnswersThroughTheSharedActions) {
    FakeAlarmService alarms;
    alarms.setState(platform::AlarmAuthorizationState::authorized);
    FakeNotificationCenter center;
    const auto sleeper = std::make_shared<ManualSleeper>();
    SharedInstance<AlarmSyncService>::setFactory([&] {
        AlarmSyncService::Dependencies dependencies;
        dependencies.alarmService = &alarms;
        dependencies.notificationCenter = &center;
        dependencies.settings = [] { return services::SettingsStore::shared().stored(); };
        dependencies.logger =
            std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("alarms"));
        dependencies.sleeper = sleeper;
        return std::make_unique<AlarmSyncService>(std::move(dependencies));
    });

    core::Reminder reminder;
    reminder.id = core::Uuid::random();
    reminder.title = "Cableado";
    reminder.dueDate = core::SystemClock::shared().now().adding(3600);
    services::ReminderStore::shared().add(reminder);
    runTask(AlarmSyncService::shared().sync());

    const std::vector<core::ScheduledAlarm> records = find(reminder.id).scheduledAlarms;
    ASSERT_EQ(records.size(), 11u); // the main ring and ten follow-ups of the default settings
    for (const core::ScheduledAlarm& record : records) {
        ASSERT_NE(alarms.find(record.id), nullptr);
        EXPECT_EQ(alarms.find(record.id)->configuration.title, QStringLiteral("Cableado"));
    }

    // A press of the alarm's stop button, through the handler the alarm window is given.
    const platform::AlarmConfiguration configuration = alarms.find(records[0].id)->configuration;
    ASSERT_TRUE(configuration.stopIntent.has_value());
    services::AlarmActions::shared().intentHandler()(*configuration.stopIntent);
    ASSERT_TRUE(waitUntil([&] { return find(reminder.id).dueDate != reminder.dueDate; }));
    EXPECT_EQ(configuration.stopIntent->alarmID, QString::fromStdString(records[0].id.toString()));
    EXPECT_EQ(alarms.find(records[0].id), nullptr); // stopped, and rebuilt for the new time

    // Notification answers reach the same actions once the shared delivery is the delegate.
    services::NotificationDelivery& delivery = services::NotificationDelivery::shared();
    EXPECT_EQ(&delivery.center(), &center);
    delivery.becomeDelegate(services::AlarmActions::shared());
    platform::NotificationResponse tap;
    tap.request.content.userInfo = {
        {QStringLiteral("reminderID"), QString::fromStdString(reminder.id.toString())}};
    tap.actionIdentifier = platform::NotificationResponse::defaultActionIdentifier;
    center.respond(tap);
    ASSERT_TRUE(waitUntil(
        [&] { return services::ReminderStore::shared().pendingOptionsReminderID() == reminder.id; }));

    // The store's own debounced requests run their pass; then the shared objects must not outlive the
    // fakes, nor carry this test's state into another.
    sleeper->advance(std::chrono::milliseconds(300));
    EXPECT_EQ(sleeper->sleeping(), 0);
    SharedInstance<services::NotificationDelivery>::setFactory(
        services::NotificationDelivery::defaultSharedFactory());
    SharedInstance<services::AlarmActions>::setFactory(services::AlarmActions::defaultSharedFactory());
    SharedInstance<AlarmSyncService>::setFactory({});
    SharedInstance<services::ReminderStore>::setFactory(services::ReminderStore::defaultSharedFactory());
    SharedInstance<services::SettingsStore>::setFactory(services::SettingsStore::defaultSharedFactory());
    SharedInstance<services::CalendarEventRingStore>::setFactory(
        services::CalendarEventRingStore::defaultSharedFactory());
}
