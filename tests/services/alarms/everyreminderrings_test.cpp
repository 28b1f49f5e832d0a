// Every reminder rings when the alarms are many: the store, the alarm sync with its alarm channel and the
// local alarm service, wired as the app wires them, on a clock moved by hand. The service's capacity is
// lowered so that forty reminders with their follow-ups fill it.
#include "core/alarms/missingalarm.h"
#include "core/foundation/clock.h"
#include "core/models/reminder.h"
#include "platform/alarms/localalarmservice.h"
#include "support/civildate.h"
#include "support/eventloop.h"
#include "support/fakenotificationcenter.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/ringwiring.h"
#include "support/runtask.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <unordered_set>
#include <vector>

using namespace brisvel;
using namespace brisvel::testing;

namespace {

constexpr int kCapacity = 128;

core::Date at(int hour, int minute) {
    return test::utcDate(2025, 3, 10, hour, minute);
}

// One ring that should exist, with the place it takes in the scheduling order.
struct Ring {
    bool followUp = false;
    core::Date date;
    bool scheduled = false;
};

class EveryReminderRingsTest : public ::testing::Test {
protected:
    EveryReminderRingsTest() {
        m_settings.ignoresSilentMode = true; // alarms, with the default ten follow-ups a minute apart
        m_service.setCapacity(kCapacity);
    }

    core::Uuid add(const std::string& title, core::Date due) {
        core::Reminder reminder;
        reminder.id = core::Uuid::random();
        reminder.title = title;
        reminder.dueDate = due;
        reminder.createdAt = m_clock.now();
        m_wiring.store->add(reminder);
        return reminder.id;
    }

    void pass() { runTask(m_wiring.sync->sync()); }

    std::vector<core::Date> recordDates(core::Uuid id) const {
        std::vector<core::Date> dates;
        for (const core::ScheduledAlarm& record : m_wiring.reminder(id)->scheduledAlarms) {
            dates.push_back(record.fireDate);
        }
        return dates;
    }

    platform::AlarmState stateOf(core::Uuid alarmID) const {
        const auto listed = m_service.alarms();
        for (const platform::Alarm& alarm : listed.value()) {
            if (alarm.id == alarmID) {
                return alarm.state;
            }
        }
        ADD_FAILURE() << "no alarm " << alarmID.toString();
        return platform::AlarmState::scheduled;
    }

    // Every ring date of every open reminder from now on, marked when the service holds an alarm for it
    // that the reminder records. Also checks that every record names an alarm the service holds.
    std::vector<Ring> rings() const {
        std::unordered_set<core::Uuid> held;
        const auto listed = m_service.alarms();
        for (const platform::Alarm& alarm : listed.value()) {
            held.insert(alarm.id);
        }
        std::vector<Ring> out;
        for (const core::Reminder& reminder : m_wiring.store->reminders()) {
            for (const core::Date date :
                 reminder.alarmDates(m_clock.now(), m_settings.followUp, RingWiring::calendar())) {
                const bool scheduled =
                    std::any_of(reminder.scheduledAlarms.begin(), reminder.scheduledAlarms.end(),
                                [&](const core::ScheduledAlarm& record) { return record.fireDate == date; });
                out.push_back({date != reminder.dueDate, date, scheduled});
            }
            for (const core::ScheduledAlarm& record : reminder.scheduledAlarms) {
                EXPECT_TRUE(held.contains(record.id)) << reminder.title;
            }
        }
        return out;
    }

    // The rings left out come after every scheduled one in the scheduling order (main rings by date,
    // then follow-ups by date); gives how many were left out.
    std::size_t expectLeftOutAreTheLatest() const {
        const std::vector<Ring> all = rings();
        std::size_t leftOut = 0;
        for (const Ring& out : all) {
            if (out.scheduled) {
                continue;
            }
            ++leftOut;
            for (const Ring& in : all) {
                if (in.scheduled) {
                    EXPECT_FALSE(core::MissingAlarm::precedes(out.followUp, out.date, in.followUp, in.date))
                        << "a ring at " << out.date.secondsSinceReference << " was left out before one at "
                        << in.date.secondsSinceReference;
                }
            }
        }
        return leftOut;
    }

    QTemporaryDir m_data;
    core::FixedClock m_clock{at(9, 0)};
    core::AppSettings m_settings;
    RecordingLogger m_alarmLog{QStringLiteral("BrisvelReminders"), QStringLiteral("alarms")};
    platform::LocalAlarmService m_service{m_data.path(), m_clock, nullptr, &m_alarmLog};
    FakeNotificationCenter m_center;
    RingWiring m_wiring{m_service, m_center, m_clock, m_data.path(), m_settings};
};

} // namespace

TEST_F(EveryReminderRingsTest, aSnoozedAndANewReminderRingAmongFortyWithFollowUpsInAFullService) {
    // Forty reminders from 9:30, ten minutes apart, eleven rings each: 440 rings for 128 slots.
    std::vector<core::Uuid> open;
    for (int i = 0; i < 40; ++i) {
        open.push_back(add("Recordatorio " + std::to_string(i), at(9, 30).adding(600.0 * i)));
    }
    pass();
    EXPECT_EQ(m_service.alarms().value().size(), kCapacity);
    EXPECT_TRUE(m_wiring.sync->limitReached());
    EXPECT_EQ(expectLeftOutAreTheLatest(), 440u - kCapacity);
    for (const core::Uuid id : open) {
        const std::vector<core::Date> dates = recordDates(id);
        ASSERT_FALSE(dates.empty());
        EXPECT_EQ(dates.front(), m_wiring.reminder(id)->dueDate); // every main ring is in
    }

    // The last one snoozed by five minutes from the list, and one added for two minutes from now.
    const core::Uuid snoozed = open.back();
    m_wiring.store->snooze(snoozed, 5, core::TimeAmount::Unit::minute, true);
    const core::Uuid added = add("Importado del CSV", at(9, 2));
    pass();
    EXPECT_EQ(m_service.alarms().value().size(), kCapacity);
    EXPECT_TRUE(m_wiring.sync->limitReached());
    EXPECT_EQ(expectLeftOutAreTheLatest(), 451u - kCapacity);
    ASSERT_FALSE(recordDates(added).empty());
    EXPECT_EQ(recordDates(added).front(), at(9, 2));
    ASSERT_FALSE(recordDates(snoozed).empty());
    EXPECT_EQ(recordDates(snoozed).front(), at(9, 5));

    // Both ring at their time.
    const core::Uuid addedAlarm = m_wiring.reminder(added)->scheduledAlarms.front().id;
    const core::Uuid snoozedAlarm = m_wiring.reminder(snoozed)->scheduledAlarms.front().id;
    m_clock.set(at(9, 2));
    m_service.checkNow();
    EXPECT_EQ(stateOf(addedAlarm), platform::AlarmState::alerting);
    EXPECT_EQ(stateOf(snoozedAlarm), platform::AlarmState::scheduled);
    m_clock.set(at(9, 5));
    m_service.checkNow();
    EXPECT_EQ(stateOf(snoozedAlarm), platform::AlarmState::alerting);

    // A pass meanwhile keeps both ringing, and the rings left out are still the latest.
    pass();
    EXPECT_EQ(stateOf(addedAlarm), platform::AlarmState::alerting);
    EXPECT_EQ(stateOf(snoozedAlarm), platform::AlarmState::alerting);
    EXPECT_EQ(m_service.alarms().value().size(), kCapacity);
    expectLeftOutAreTheLatest();
}

TEST_F(EveryReminderRingsTest, withRoomForEveryRingTheBannerStaysOff) {
    m_service.setCapacity(platform::LocalAlarmService::kCapacity);
    for (int i = 0; i < 40; ++i) {
        add("Recordatorio " + std::to_string(i), at(9, 30).adding(600.0 * i));
    }
    pass();
    EXPECT_EQ(m_service.alarms().value().size(), 440);
    EXPECT_FALSE(m_wiring.sync->limitReached());
    EXPECT_EQ(expectLeftOutAreTheLatest(), 0u);
}
