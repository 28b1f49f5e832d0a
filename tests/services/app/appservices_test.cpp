// The stores and services as the app builds them, over fakes of the platform: one instance of each,
// built in order, the store changes reaching the sync after its debounce, and the standard channels,
// actions and notification delivery working together.
#include "core/models/reminder.h"
#include "platform/alarms/notificationcenter.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/notificationdelivery.h"
#include "services/app/appservices.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakeeventstore.h"
#include "support/fakenotificationcenter.h"
#include "support/fakerefreshscheduler.h"
#include "support/fakeuserdefaults.h"
#include "support/manualsleeper.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using services::AlarmSyncService;
using services::AppServices;

namespace {

class FixedClock final : public core::Clock {
public:
    core::Date now() const override { return m_now; }
    core::Date m_now{800000000.0};
};

class AppServicesTest : public ::testing::Test {
protected:
    AppServicesTest() {
        m_alarms.setState(platform::AlarmAuthorizationState::authorized);
        m_services = std::make_unique<AppServices>(AppServices::Platform{
            .dataFolder = m_folder.path(),
            .defaults = m_defaults,
            .alarmService = m_alarms,
            .notificationCenter = m_center,
            .eventStore = m_events,
            .refreshScheduler = m_scheduler,
            .time = m_time,
            .logger = [](const QString& category) -> std::shared_ptr<platform::Logger> {
                return std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), category);
            },
            .sleeper = m_sleeper,
        });
    }

    const core::Reminder& find(core::Uuid id) const {
        for (const core::Reminder& reminder : m_services->reminders().reminders()) {
            if (reminder.id == id) {
                return reminder;
            }
        }
        throw std::runtime_error("no such reminder");
    }

    core::Reminder reminder(const std::string& title) const {
        core::Reminder value;
        value.id = core::Uuid::random();
        value.title = title;
        value.dueDate = m_clock.now().adding(3600);
        return value;
    }

    // Alarm passes run so far: each lists the alarms once.
    int passes() const { return static_cast<int>(m_alarms.calls().count(QStringLiteral("alarms"))); }

    QTemporaryDir m_folder;
    FakeUserDefaults m_defaults;
    FakeAlarmService m_alarms;
    FakeNotificationCenter m_center;
    FakeEventStore m_events;
    FakeRefreshScheduler m_scheduler;
    FixedClock m_clock;
    core::FixedCalendarContext m_time{m_clock, core::Calendar("UTC", "es_ES", 2)};
    std::shared_ptr<ManualSleeper> m_sleeper = std::make_shared<ManualSleeper>();
    std::unique_ptr<AppServices> m_services;
};

} // namespace

TEST_F(AppServicesTest, storesLiveInTheDataFolderAndChangesReachTheSyncAfterTheDebounce) {
    services::ReminderStore& store = m_services->reminders();
    EXPECT_EQ(store.filePath(), QDir(m_folder.path()).filePath(QStringLiteral("reminders.json")));

    ASSERT_TRUE(m_services->settings().stored().ignoresSilentMode); // alarms ring through the alarm channel
    const core::Reminder added = reminder("Compartido");
    store.add(added);
    ASSERT_TRUE(waitUntil([&] { return !store.isSaving(); })); // written by the store's writer
    EXPECT_TRUE(QFileInfo::exists(store.filePath()));
    store.setNote(added.id, "sin sync");
    m_sleeper->advance(AlarmSyncService::kDebounce - std::chrono::milliseconds(1));
    drainEvents();
    EXPECT_EQ(passes(), 0) << "no pass before the debounce is over";
    m_sleeper->advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return passes() == 1; }));
    drainEvents();
    EXPECT_EQ(passes(), 1) << "the burst of changes made one pass";
    EXPECT_FALSE(find(added.id).scheduledAlarms.empty());

    // A settings change that affects alarms reaches the same service.
    core::AppSettings next = m_services->settings().stored();
    next.sound = next.sound == core::AlarmSound::rising ? core::AlarmSound::bell : core::AlarmSound::rising;
    m_services->settings().update(next);
    m_sleeper->advance(AlarmSyncService::kDebounce);
    ASSERT_TRUE(waitUntil([&] { return passes() == 2; }));
    EXPECT_TRUE(m_defaults.data(QString::fromLatin1(services::SettingsStore::kDefaultsKey)).has_value());

    // The ring store over the same user defaults.
    core::CalendarEventRings value;
    value.acknowledged["evento|1"] = core::Date{1.0};
    m_services->rings().setStored(value);
    m_services->rings().save();
    EXPECT_EQ(services::CalendarEventRingStore(m_defaults).stored(), value);
}

TEST_F(AppServicesTest, theStandardChannelsScheduleTheRemindersAndAnswersGoThroughTheActions) {
    const core::Reminder added = reminder("Cableado");
    m_services->reminders().add(added);
    runTask(m_services->alarms().sync());

    const std::vector<core::ScheduledAlarm> records = find(added.id).scheduledAlarms;
    ASSERT_EQ(records.size(), 11u); // the main ring and ten follow-ups of the default settings
    for (const core::ScheduledAlarm& record : records) {
        ASSERT_NE(m_alarms.find(record.id), nullptr);
        EXPECT_EQ(m_alarms.find(record.id)->configuration.title, QStringLiteral("Cableado"));
    }

    // A press of the alarm's stop button, through the handler the alarm window is given.
    const platform::AlarmConfiguration configuration = m_alarms.find(records[0].id)->configuration;
    ASSERT_TRUE(configuration.stopIntent.has_value());
    m_services->actions().intentHandler()(*configuration.stopIntent);
    ASSERT_TRUE(waitUntil([&] { return find(added.id).dueDate != added.dueDate; }));
    EXPECT_EQ(configuration.stopIntent->alarmID, QString::fromStdString(records[0].id.toString()));
    EXPECT_EQ(m_alarms.find(records[0].id), nullptr); // stopped, and rebuilt for the new time

    // Notification answers reach the same actions: the delivery is their delegate from the start.
    EXPECT_EQ(&m_services->delivery().center(), &m_center);
    platform::NotificationResponse tap;
    tap.request.content.userInfo = {
        {QStringLiteral("reminderID"), QString::fromStdString(added.id.toString())}};
    tap.actionIdentifier = platform::NotificationResponse::defaultActionIdentifier;
    m_center.respond(tap);
    ASSERT_TRUE(waitUntil([&] { return m_services->reminders().pendingOptionsReminderID() == added.id; }));

    // The store's own debounced requests run their pass before the services go.
    m_sleeper->advance(AlarmSyncService::kDebounce);
    EXPECT_EQ(m_sleeper->sleeping(), 0);
}
