// A reminder rings for real: the store, the alarm sync with its alarm channel, the local alarm service on
// the system clock and its wall-clock timer, the alarm window and the button actions, wired as the app
// wires them. Only the sound player is a fake.
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/alarms/soundlibrary.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmkitchannel.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/notificationchannel.h"
#include "services/alarms/notificationdelivery.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "support/countingsyncrequester.h"
#include "support/eventloop.h"
#include "support/fakenotificationcenter.h"
#include "support/fakesoundplayer.h"
#include "support/fakeuserdefaults.h"
#include "support/manualsleeper.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "ui/alarms/alarmcard.h"
#include "ui/alarms/alarmwindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

core::Calendar calendar() {
    return core::Calendar("UTC", "es_ES", 2);
}

class ReminderRingsTest : public ::testing::Test {
protected:
    ReminderRingsTest() {
        for (const QString& name : platform::SoundLibrary::kFileNames) {
            QFile file(QDir(m_sounds.path()).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_service =
            std::make_unique<platform::LocalAlarmService>(m_data.path(), m_clock, nullptr, &m_alarmLog);

        services::ReminderStore::Dependencies store;
        store.filePath = m_data.filePath(QStringLiteral("reminders.json"));
        store.logger =
            std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        store.clock = &m_clock;
        store.calendar = calendar;
        store.followUp = [this] { return m_settings.followUp; };
        store.sync = &m_requests;
        m_store = std::make_unique<services::ReminderStore>(std::move(store));

        m_delivery = std::make_unique<services::NotificationDelivery>(m_center, calendar);
        const services::AlarmSyncService::RingSource noEvents =
            [](services::AlarmSyncService&, const core::AppSettings&,
               const std::optional<std::unordered_set<core::Uuid>>&,
               core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
        services::AlarmSyncService::Dependencies sync;
        sync.manager = m_service.get();
        sync.notificationCenter = &m_center;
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
        actions.manager = m_service.get();
        actions.reminders = m_store.get();
        actions.settings = [this] { return m_settings; };
        actions.rings = &m_rings;
        actions.sync = m_sync.get();
        actions.clock = &m_clock;
        m_actions = std::make_unique<services::AlarmActions>(std::move(actions));

        m_window = std::make_unique<ui::AlarmWindow>(
            *m_service, m_player, platform::SoundLibrary({m_sounds.path()}, {}), m_actions->intentHandler());
    }

    const core::Reminder* reminder(core::Uuid id) const {
        for (const core::Reminder& candidate : m_store->reminders()) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_sounds;
    const core::Clock& m_clock = core::SystemClock::shared();
    core::AppSettings m_settings;
    RecordingLogger m_alarmLog{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    CountingSyncRequester m_requests;
    FakeNotificationCenter m_center;
    FakeUserDefaults m_defaults;
    services::CalendarEventRingStore m_rings{m_defaults};
    FakeSoundPlayer m_player;
    std::unique_ptr<platform::LocalAlarmService> m_service;
    std::unique_ptr<services::ReminderStore> m_store;
    std::unique_ptr<services::NotificationDelivery> m_delivery;
    std::unique_ptr<services::AlarmSyncService> m_sync;
    std::unique_ptr<services::AlarmActions> m_actions;
    std::unique_ptr<ui::AlarmWindow> m_window;
};

} // namespace

TEST_F(ReminderRingsTest, aReminderDueInASecondRingsInTheWindowAndItsStopButtonSnoozesIt) {
    m_settings.ignoresSilentMode = true; // alarm mode: reminders ring in the alarm window
    m_settings.followUp.isEnabled = false;
    core::Reminder made;
    made.id = core::Uuid::random();
    made.title = "Sacar la ropa de la lavadora";
    // A ring is scheduled only when it is more than a second away.
    made.dueDate = m_clock.now().adding(1.5);
    made.createdAt = m_clock.now();
    m_store->add(made);
    runTask(m_sync->sync());

    const auto scheduled = m_service->alarms();
    ASSERT_TRUE(scheduled);
    ASSERT_EQ(scheduled.value().size(), 1);
    const core::Uuid alarmID = scheduled.value().first().id;
    EXPECT_EQ(scheduled.value().first().state, platform::AlarmState::scheduled);
    EXPECT_FALSE(m_window->isVisible());

    // The wall-clock timer rings it; nothing here advances a clock.
    ASSERT_TRUE(waitUntil([&] { return m_window->card(alarmID) != nullptr; }, std::chrono::seconds(10)));
    EXPECT_GE(m_clock.now(), made.dueDate);
    EXPECT_EQ(m_service->alarms().value().first().state, platform::AlarmState::alerting);
    ASSERT_TRUE(m_window->isVisible());
    const ui::AlarmCard* card = m_window->card(alarmID);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Sacar la ropa de la lavadora"));
    EXPECT_EQ(card->stopButton()->text(), QStringLiteral("Posponer 10 min"));
    ASSERT_NE(card->secondaryButton(), nullptr);
    EXPECT_EQ(card->secondaryButton()->text(), QStringLiteral("Abrir app"));
    EXPECT_TRUE(m_player.isPlaying());

    const core::Date pressed = m_clock.now();
    QTest::mouseClick(card->stopButton(), Qt::LeftButton);

    // Snoozed by the default amount from the press; the window closes, the sound stops, and the only
    // alarm left is the one at the new due date.
    ASSERT_TRUE(waitUntil([&] {
        const auto* snoozed = reminder(made.id);
        return snoozed != nullptr && snoozed->dueDate > made.dueDate.adding(60.0) &&
               !snoozed->scheduledAlarms.empty() && snoozed->scheduledAlarms[0].fireDate == snoozed->dueDate;
    }));
    const core::Date due = reminder(made.id)->dueDate;
    EXPECT_GE(due, pressed.adding(600.0));
    EXPECT_LE(due, m_clock.now().adding(600.0));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_player.isPlaying());
    const auto left = m_service->alarms();
    ASSERT_TRUE(left);
    ASSERT_EQ(left.value().size(), 1);
    EXPECT_NE(left.value().first().id, alarmID);
    EXPECT_EQ(left.value().first().state, platform::AlarmState::scheduled);
    EXPECT_EQ(m_service->configuration(left.value().first().id)->fireDate, due);
}
