/*
 * Builds its parts in the order they depend on one another: store, delivery, service with both
 * channels, then the button actions, which become the delivery's delegate. A test edits reminders,
 * settings, planned rings or the clock and then calls `pass()`, because the store's sync requests
 * go to a counter and not to the service. Answers to notifications take another path: the fake
 * center hands them to the delivery, the delivery to the actions, and these ask the service itself
 * for a pass. Tests change `m_settings`, `m_clock` and `m_plannedRings` after construction, and
 * the next pass goes by the new values.
 */
#pragma once

// The alarm sync as the app wires it, over fakes: a reminder store on a file in a temporary folder, the
// real alarm and notification channels, notification delivery answering the fake center's responses,
// and the alarm-button actions. The clock is fixed (Monday 10 March 2025, 9:00 UTC), the calendar UTC,
// and calendar rings come from a planner the test fills, or, given an event reader, from the service's
// own planning of the events it reads over the ring bookkeeping `m_rings`.
#include "core/alarms/alarmsignature.h"
#include "core/foundation/calendarcontext.h"
#include "core/models/reminder.h"
#include "services/alarms/alarmactions.h"
#include "services/alarms/alarmchannel.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/calendarringplanner.h"
#include "services/alarms/notificationchannel.h"
#include "services/alarms/notificationdelivery.h"
#include "services/stores/calendareventringstore.h"
#include "services/stores/reminderstore.h"
#include "support/civildate.h"
#include "support/countingsyncrequester.h"
#include "support/eventloop.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationcenter.h"
#include "support/fakeuserdefaults.h"
#include "support/manualsleeper.h"
#include "support/qtprinters.h"
#include "support/recordinglogger.h"
#include "support/runtask.h"
#include "support/settingsvalue.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace brisvel::testing {

class ChannelTest : public ::testing::Test {
protected:
    // What a channel handed the test's planner in one planning; the ids are nullopt when the
    // notification channel plans.
    struct PlannerCall {
        std::optional<std::unordered_set<core::Uuid>> existingAlarmIDs;
        core::Date now;
    };

    // `events` empty: calendar rings are `m_plannedRings`; otherwise both channels take the service's
    // standard ring source, planning the events `events` gives.
    explicit ChannelTest(services::CalendarRingPlanner::EventReader events = {}) {
        m_alarms.setState(platform::AlarmAuthorizationState::authorized);

        // The follow-up settings are read through the lambda at the time of use, so a subclass
        // constructor or a test body can still change `m_settings`.
        m_store = std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
            .filePath = m_dir.filePath(QStringLiteral("reminders.json")),
            .logger = m_storeLogger,
            .time = m_time,
            .followUp = [this] { return m_settings.followUp; },
            .sync = &m_storeRequests,
        });

        m_delivery = std::make_unique<services::NotificationDelivery>(m_center, m_time);

        // Stays null unless an event reader is given, and the service then gets no planner.
        std::shared_ptr<services::CalendarRingPlanner> calendarPlanner;
        services::AlarmSyncService::RingSource planner; // empty: the service's planCalendarEventAlarms
        if (events) {
            calendarPlanner = std::make_shared<services::CalendarRingPlanner>(m_rings, std::move(events));
        } else {
            // Copied into both channels, which therefore share the call log and the rings. The
            // list is returned by value: a change to `m_plannedRings` counts from the next
            // planning, and a ring left in it keeps its id from pass to pass.
            planner = [this](services::AlarmSyncService&, const core::AppSettings&,
                             const std::optional<std::unordered_set<core::Uuid>>& ids, core::Date now) {
                m_plannerCalls.push_back({ids, now});
                return m_plannedRings;
            };
        }
        m_service = std::make_unique<services::AlarmSyncService>(services::AlarmSyncService::Dependencies{
            .alarmService = m_alarms,
            .notificationCenter = m_center,
            .settings = m_settingsInForce,
            .logger = m_logger,
            .sleeper = m_sleeper,
            .alarmPass = std::make_unique<services::AlarmChannel>(services::AlarmChannel::Dependencies{
                .reminders = *m_store, .time = m_time, .planRings = planner}),
            .notificationPass = std::make_unique<services::NotificationChannel>(
                services::NotificationChannel::Dependencies{.reminders = *m_store,
                                                            .time = m_time,
                                                            .delivery = m_delivery.get(),
                                                            .planRings = planner}),
            .calendarPlanner = std::move(calendarPlanner),
        });

        // Built after the service it refers to. The haptic and window callbacks count their calls,
        // so a test can tell a missing call from a repeated one.
        m_actions = std::make_unique<services::AlarmActions>(services::AlarmActions::Dependencies{
            .alarmService = m_alarms,
            .reminders = *m_store,
            .settings = m_settingsInForce,
            .rings = m_rings,
            .sync = *m_service,
            .clock = m_clock,
            .successHaptic = [this] { ++m_haptics; },
            .bringAppToFront = [this] { ++m_broughtToFront; },
        });
        // Comes last, as the delegate has to exist before an answer can be passed on to it.
        m_delivery->becomeDelegate(*m_actions);
    }

    static core::Calendar calendar() { return core::Calendar("UTC", "es_ES", 2); }
    static core::Date at(int hour, int minute = 0, int second = 0) {
        return test::utcDate(2025, 3, 10, hour, minute, second);
    }

    // Created an hour before the clock's start, so a reminder due at 8:00 is overdue at 9:00
    // without being due before its creation.
    static core::Reminder make(const std::string& title, core::Date due) {
        core::Reminder reminder;
        reminder.id = core::Uuid::random();
        reminder.title = title;
        reminder.dueDate = due;
        reminder.createdAt = at(8);
        return reminder;
    }
    // Adds an open reminder due at the date; gives its id.
    core::Uuid add(const std::string& title, core::Date due) { return add(make(title, due)); }
    core::Uuid add(core::Reminder reminder) {
        m_store->add(reminder);
        return reminder.id;
    }
    // Searches the store afresh on each call and throws for an unknown id, which fails the test.
    // Copy `scheduledAlarms` before comparing across passes, since a pass may rewrite the records.
    const core::Reminder& reminder(core::Uuid id) const {
        for (const core::Reminder& candidate : m_store->reminders()) {
            if (candidate.id == id) {
                return candidate;
            }
        }
        throw std::runtime_error("no such reminder");
    }
    // The signature expected for a reminder's alarm under the settings at the moment of the call;
    // call it again after changing them.
    std::string signature(const std::string& title) const {
        return core::reminderAlarmSignature(title, core::alarmSignatureSuffix(m_settings));
    }

    // The event starts `lead` minutes after the ring: one firing at 10:01 with the default lead
    // belongs to an event at 10:06. The title doubles as event id, so rings with the same title
    // belong to the same event id, while each ring gets its own random id.
    static core::CalendarEventAlarm ring(const std::string& title, core::Date fireDate, std::int64_t lead = 5,
                                         std::int64_t ringIndex = 0) {
        core::CalendarEventAlarm made;
        made.id = core::Uuid::random();
        made.event.eventID = title;
        made.event.title = title;
        made.event.startDate = fireDate.adding(60.0 * static_cast<double>(lead));
        made.event.calendarID = "trabajo";
        made.leadMinutes = lead;
        made.fireDate = fireDate;
        made.ringIndex = ringIndex;
        return made;
    }

    void pass() { runTask(m_service->sync()); }

    QTemporaryDir m_dir;
    core::FixedClock m_clock{at(9)};
    // Built from `m_clock`, so it has to stay declared after it; members are initialized in
    // declaration order.
    core::FixedCalendarContext m_time{m_clock, calendar()};
    core::AppSettings m_settings;
    SettingsValue m_settingsInForce{m_settings};
    CountingSyncRequester m_storeRequests;
    std::shared_ptr<RecordingLogger> m_storeLogger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
    std::shared_ptr<RecordingLogger> m_logger =
        std::make_shared<RecordingLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("alarms"));
    std::shared_ptr<ManualSleeper> m_sleeper = std::make_shared<ManualSleeper>();
    FakeAlarmService m_alarms;
    FakeNotificationCenter m_center;
    FakeUserDefaults m_defaults;
    services::CalendarEventRingStore m_rings{m_defaults};
    std::vector<core::CalendarEventAlarm> m_plannedRings;
    std::vector<PlannerCall> m_plannerCalls;
    int m_haptics = 0;
    int m_broughtToFront = 0;
    // These four refer to the members above and to one another. Declared last, they are destroyed
    // first and in reverse: actions, service, delivery, store.
    std::unique_ptr<services::ReminderStore> m_store;
    std::unique_ptr<services::NotificationDelivery> m_delivery;
    std::unique_ptr<services::AlarmSyncService> m_service;
    std::unique_ptr<services::AlarmActions> m_actions;
};

} // namespace brisvel::testing
