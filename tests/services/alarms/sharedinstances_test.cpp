// The process-wide instances wired together as the app wires them: created lazily on first use, the
// stores over the XDG folders (private to this test run), the alarm sync over fakes with a real
// 0.3 s timer.
#include "platform/foundation/sleeper.h"
#include "platform/stores/appdatafolder.h"
#include "platform/stores/settingsuserdefaults.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "services/stores/settingsstore.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationcenter.h"
#include "support/recordinglogger.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace brisvel;
using namespace brisvel::testing;
using services::AlarmSyncService;
using services::SharedInstance;

namespace {

// Counts passes and notes when each started.
class TimedPass final : public AlarmSyncService::ChannelPass {
public:
    TimedPass(QElapsedTimer* clock, std::vector<qint64>* starts) : m_clock(clock), m_starts(starts) {}
    QCoro::Task<> run(AlarmSyncService&, core::AppSettings) override {
        m_starts->push_back(m_clock->elapsed());
        co_return;
    }

private:
    QElapsedTimer* m_clock;
    std::vector<qint64>* m_starts;
};

} // namespace

TEST(SharedInstances, storesAreCreatedOnFirstUseAndChangesReachTheSharedSyncAfterTheDebounce) {
    FakeAlarmService alarms;
    alarms.setState(platform::AlarmAuthorizationState::authorized);
    FakeNotificationCenter center;
    QElapsedTimer clock;
    std::vector<qint64> starts;
    SharedInstance<AlarmSyncService>::setFactory([&] {
        AlarmSyncService::Dependencies dependencies;
        dependencies.alarmService = &alarms;
        dependencies.notificationCenter = &center;
        dependencies.settings = [] { return services::SettingsStore::shared().stored(); };
        dependencies.logger = std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("alarms"));
        dependencies.sleeper = std::make_shared<platform::QtSleeper>();
        dependencies.alarmPass = std::make_unique<TimedPass>(&clock, &starts);
        dependencies.notificationPass = std::make_unique<TimedPass>(&clock, &starts);
        return std::make_unique<AlarmSyncService>(std::move(dependencies));
    });

    EXPECT_FALSE(SharedInstance<services::ReminderStore>::exists());
    services::ReminderStore& store = services::ReminderStore::shared();
    EXPECT_EQ(&store, &services::ReminderStore::shared());
    EXPECT_EQ(store.filePath(), QDir(platform::appDataFolder()).filePath(QStringLiteral("reminders.json")));
    EXPECT_FALSE(SharedInstance<AlarmSyncService>::exists()); // not needed until a sync is requested

    core::Reminder reminder;
    reminder.id = core::Uuid::random();
    reminder.title = "Compartido";
    reminder.dueDate = core::Date{900000000.0};
    clock.start();
    store.add(reminder);
    EXPECT_TRUE(QFileInfo::exists(store.filePath()));
    store.setNote(reminder.id, "sin sync");
    ASSERT_TRUE(SharedInstance<AlarmSyncService>::exists());
    ASSERT_TRUE(waitUntil([&] { return !starts.empty(); }, std::chrono::milliseconds(3000)));
    EXPECT_GE(starts.front(), 300);
    drainEvents();
    EXPECT_EQ(starts.size(), 1u);

    // A settings change that affects alarms reaches the same service.
    services::SettingsStore& settings = services::SettingsStore::shared();
    core::AppSettings next = settings.stored();
    next.sound = core::AlarmSound::rising;
    clock.restart();
    settings.update(next);
    ASSERT_TRUE(waitUntil([&] { return starts.size() == 2; }, std::chrono::milliseconds(3000)));
    EXPECT_GE(starts.back(), 300);
    EXPECT_EQ(platform::SettingsUserDefaults(platform::SettingsUserDefaults::standardFilePath())
                  .data(QStringLiteral("appSettings.v1"))
                  .has_value(),
              true);

    // The ring store over the same standard user defaults.
    services::CalendarEventRingStore& rings = services::CalendarEventRingStore::shared();
    core::CalendarEventRings value;
    value.acknowledged["evento|1"] = core::Date{1.0};
    rings.setStored(value);
    rings.save();
    EXPECT_EQ(services::CalendarEventRingStore(platform::SettingsUserDefaults::standard()).stored(), value);

    // The services must not outlive the fakes they point to.
    SharedInstance<AlarmSyncService>::setFactory({});
}
