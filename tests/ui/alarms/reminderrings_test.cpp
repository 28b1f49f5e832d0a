// A reminder rings for real: the store, the alarm sync with its alarm channel, the local alarm service on
// the system clock and its wall-clock timer, the alarm window and the button actions, wired as the app
// wires them. Only the sound player is a fake.
#include "core/foundation/clock.h"
#include "core/models/reminder.h"
#include "platform/alarms/localalarmservice.h"
#include "platform/alarms/soundlibrary.h"
#include "support/eventloop.h"
#include "support/fakenotificationcenter.h"
#include "support/fakesoundplayer.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/ringwiring.h"
#include "support/runtask.h"
#include "ui/alarms/alarmcard.h"
#include "ui/alarms/alarmwindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

class ReminderRingsTest : public ::testing::Test {
protected:
    ReminderRingsTest() {
        for (const QString& name : platform::SoundLibrary::kFileNames) {
            QFile file(QDir(m_sounds.path()).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        m_window = std::make_unique<ui::AlarmWindow>(m_service, m_player,
                                                     platform::SoundLibrary({m_sounds.path()}, {}),
                                                     m_wiring.actions->intentHandler());
    }

    const core::Reminder* reminder(core::Uuid id) const { return m_wiring.reminder(id); }

    QTemporaryDir m_data;
    QTemporaryDir m_sounds;
    const core::SystemClock m_clock;
    core::AppSettings m_settings;
    RecordingLogger m_alarmLog{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    platform::LocalAlarmService m_service{m_data.path(), m_clock, nullptr, &m_alarmLog};
    FakeNotificationCenter m_center;
    FakeSoundPlayer m_player;
    RingWiring m_wiring{m_service, m_center, m_clock, m_data.path(), m_settings};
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
    m_wiring.store->add(made);
    runTask(m_wiring.sync->sync());

    const auto scheduled = m_service.alarms();
    ASSERT_TRUE(scheduled);
    ASSERT_EQ(scheduled.value().size(), 1);
    const core::Uuid alarmID = scheduled.value().first().id;
    EXPECT_EQ(scheduled.value().first().state, platform::AlarmState::scheduled);
    EXPECT_FALSE(m_window->isVisible());

    // The wall-clock timer rings it; nothing here advances a clock.
    ASSERT_TRUE(waitUntil([&] { return m_window->card(alarmID) != nullptr; }, std::chrono::seconds(10)));
    EXPECT_GE(m_clock.now(), made.dueDate);
    EXPECT_EQ(m_service.alarms().value().first().state, platform::AlarmState::alerting);
    ASSERT_TRUE(m_window->isVisible());
    const ui::AlarmCard* card = m_window->card(alarmID);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Sacar la ropa de la lavadora"));
    EXPECT_EQ(card->stopButton()->text(), QStringLiteral("Posponer 10 min"));
    ASSERT_NE(card->secondaryButton(), nullptr);
    EXPECT_EQ(card->secondaryButton()->text(), QStringLiteral("Abrir app"));
    EXPECT_TRUE(m_player.isPlaying());

    // The buttons answer once the card has been on screen for a moment.
    ASSERT_TRUE(waitUntil([&] { return card->stopButton()->isEnabled(); }));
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
    const auto left = m_service.alarms();
    ASSERT_TRUE(left);
    ASSERT_EQ(left.value().size(), 1);
    EXPECT_NE(left.value().first().id, alarmID);
    EXPECT_EQ(left.value().first().state, platform::AlarmState::scheduled);
    EXPECT_EQ(m_service.configuration(left.value().first().id)->fireDate, due);
}

TEST(ReminderRingsAcrossARestart, anAlarmMissedWhileTheAppWasClosedRingsAtTheNextStartDespiteTheFirstSync) {
    QTemporaryDir data;
    const core::SystemClock clock;
    core::AppSettings settings;
    settings.followUp.isEnabled = false;
    RecordingLogger log{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    FakeNotificationCenter center;
    core::Reminder made;
    made.id = core::Uuid::random();
    made.title = "Regar las plantas";
    made.dueDate = clock.now().adding(1.5);
    made.createdAt = clock.now();
    {
        platform::LocalAlarmService service(data.path(), clock, nullptr, &log);
        RingWiring wiring(service, center, clock, data.path(), settings);
        wiring.store->add(made);
        runTask(wiring.sync->sync());
        ASSERT_EQ(service.alarms().value().size(), 1);
    }
    QTest::qWait(2000); // the app is closed when the alarm's time comes

    // The next start: the first sync runs before the event loop does, as in the app.
    platform::LocalAlarmService service(data.path(), clock, nullptr, &log);
    RingWiring wiring(service, center, clock, data.path(), settings);
    runTask(wiring.sync->sync());
    FakeSoundPlayer player;
    QTemporaryDir sounds;
    ui::AlarmWindow window(service, player, platform::SoundLibrary({sounds.path()}, {}),
                           wiring.actions->intentHandler());
    drainEvents();
    ASSERT_EQ(window.cards().size(), 1);
    EXPECT_EQ(window.cards().first()->titleLabel()->text(), QStringLiteral("Regar las plantas"));
    EXPECT_TRUE(window.isVisible());
}

// With the default follow-up rings: the main ring and several follow-ups pass while the app is closed.
// The next start rings the reminder once, keeps the follow-ups still to come, and one press of its stop
// button ends all of its missed rings.
TEST(ReminderRingsAcrossARestart, severalMissedRingsOfOneReminderRingOnceAndStopTogether) {
    QTemporaryDir data;
    core::FixedClock clock(core::SystemClock().now());
    core::AppSettings settings;
    settings.ignoresSilentMode = true;
    ASSERT_TRUE(settings.followUp.isEnabled);
    RecordingLogger log{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    FakeNotificationCenter center;
    core::Reminder made;
    made.id = core::Uuid::random();
    made.title = "Regar las plantas";
    made.dueDate = clock.now().adding(60);
    made.createdAt = clock.now();
    {
        platform::LocalAlarmService service(data.path(), clock, nullptr, &log);
        RingWiring wiring(service, center, clock, data.path(), settings);
        wiring.store->add(made);
        runTask(wiring.sync->sync());
        ASSERT_EQ(service.alarms().value().size(), 1 + settings.followUp.count);
        drainEvents();
    }
    // Closed while the main ring and the first five follow-ups come.
    clock.advance(60 + 5 * 60 + 30);

    platform::LocalAlarmService service(data.path(), clock, nullptr, &log);
    RingWiring wiring(service, center, clock, data.path(), settings);
    runTask(wiring.sync->sync());
    FakeSoundPlayer player;
    QTemporaryDir sounds;
    ui::AlarmWindow window(service, player, platform::SoundLibrary({sounds.path()}, {}),
                           wiring.actions->intentHandler());
    drainEvents();
    ASSERT_EQ(window.cards().size(), 1);
    EXPECT_EQ(window.cards().first()->titleLabel()->text(), QStringLiteral("Regar las plantas"));
    const auto waiting = [&service] {
        const auto alarms = service.alarms().value();
        return std::count_if(alarms.begin(), alarms.end(), [](const auto& alarm) {
            return alarm.state == platform::AlarmState::scheduled;
        });
    };
    EXPECT_EQ(waiting(), settings.followUp.count - 5);

    ASSERT_TRUE(waitUntil([&] { return window.cards().first()->stopButton()->isEnabled(); }));
    QTest::mouseClick(window.cards().first()->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.cards().isEmpty(); }));
    EXPECT_FALSE(window.isVisible());
    const auto* snoozed = wiring.reminder(made.id);
    ASSERT_NE(snoozed, nullptr);
    EXPECT_GT(snoozed->dueDate, clock.now());
    const auto left = service.alarms().value();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const auto& alarm) {
        return alarm.state == platform::AlarmState::alerting;
    }));
}
