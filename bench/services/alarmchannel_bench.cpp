// Passes of the alarm channel at the local alarm service's real capacity (4,096 alarms), over reminders
// with the default follow-up rings on (eleven rings each), so that not every ring fits.
//
// Steady pass: 1,000 and 10,000 open reminders after a first pass scheduled what fits; the pass reads
// the list, plans, keeps everything, schedules and cancels nothing and saves nothing.
// Choosing pass: 10,000 open reminders, and before each pass one reminder moves between the front of the
// order and a date after every other, so each pass gives a slot to a ring that was left out, cancels the
// ring that no longer fits, and writes the records back (the store's part on the UI thread included: the
// turn of the event loop after the pass, where the store captures the list for its writer thread).
// Also one pass of the notification channel (which rebuilds its 64 requests on every pass) over 1,000.
#include "benchreminders.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "platform/foundation/logger.h"
#include "platform/foundation/sleeper.h"
#include "services/alarms/alarmchannel.h"
#include "services/alarms/alarmsyncservice.h"
#include "services/alarms/notificationchannel.h"
#include "services/stores/reminderstore.h"
#include "support/fakealarmservice.h"
#include "support/fakenotificationcenter.h"
#include "support/runtask.h"
#include "support/settingsvalue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace brisvel;

namespace {

const core::Date kNow{759990000.0}; // before every due date of the bench reminders
constexpr int kCapacity = 4096;     // the local alarm service's

class NoSync final : public services::SyncRequester {
public:
    void requestSync() override {}
};

// A store of `count` open reminders, an alarm sync service over the fakes, and the first pass done.
struct SteadyState {
    QTemporaryDir dir{QStringLiteral("/dev/shm/alarmchannel_bench-XXXXXX")};
    core::FixedClock clock{kNow};
    const core::FixedCalendarContext time{clock, core::Calendar("Europe/Madrid", "es_ES")};
    NoSync noSync;
    testing::FakeAlarmService alarms;
    testing::FakeNotificationCenter center;
    core::AppSettings settings;
    testing::SettingsValue settingsInForce{settings};
    std::unique_ptr<services::ReminderStore> store;
    std::unique_ptr<services::AlarmSyncService> service;

    explicit SteadyState(std::size_t count) {
        if (!dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        store = std::make_unique<services::ReminderStore>(services::ReminderStore::Dependencies{
            .filePath = dir.filePath(QStringLiteral("reminders.json")),
            .logger = std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"),
                                                           QStringLiteral("store")),
            .time = time,
            .followUp = [this] { return settings.followUp; },
            .sync = &noSync,
        });
        std::vector<core::Reminder> reminders = bench::makeReminders(count);
        for (core::Reminder& reminder : reminders) {
            reminder.completedAt.reset();
            reminder.scheduledAlarms.clear();
        }
        store->importReminders(std::move(reminders));

        alarms.setState(platform::AlarmAuthorizationState::authorized);
        alarms.setCapacity(kCapacity);
        const auto noRings = [](services::AlarmSyncService&, const core::AppSettings&,
                                const std::optional<std::unordered_set<core::Uuid>>&,
                                core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
        service = std::make_unique<services::AlarmSyncService>(services::AlarmSyncService::Dependencies{
            .alarmService = alarms,
            .notificationCenter = center,
            .settings = settingsInForce,
            .logger = std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"),
                                                           QStringLiteral("alarms")),
            .sleeper = std::make_shared<platform::QtSleeper>(),
            .alarmPass = std::make_unique<services::AlarmChannel>(services::AlarmChannel::Dependencies{
                .reminders = *store, .time = time, .planRings = noRings}),
            .notificationPass =
                std::make_unique<services::NotificationChannel>(services::NotificationChannel::Dependencies{
                    .reminders = *store, .time = time, .planRings = noRings}),
        });
    }
};

void alarmPass(benchmark::State& state) {
    SteadyState steady(static_cast<std::size_t>(state.range(0)));
    testing::runTask(steady.service->syncAlarms(steady.settings)); // schedules what fits
    const std::size_t held = static_cast<std::size_t>(steady.alarms.held().size());
    const std::vector<core::Reminder> before = steady.store->reminders();
    steady.alarms.clearCalls();
    for (auto _ : state) {
        testing::runTask(steady.service->syncAlarms(steady.settings));
    }
    // Still the steady state: the service full, nothing cancelled or written back (and, where the
    // channel knows the capacity, no refused attempt to schedule).
    for (const QString& call : steady.alarms.calls()) {
        if (call.startsWith(QStringLiteral("cancel "))) {
            throw std::runtime_error("the pass did not find the steady state");
        }
    }
    if (held != static_cast<std::size_t>(kCapacity) ||
        static_cast<std::size_t>(steady.alarms.held().size()) != held ||
        steady.store->reminders() != before || steady.service->lastError()) {
        throw std::runtime_error("the pass did not find the steady state");
    }
    state.counters["alarms"] = static_cast<double>(held);
    double attempts = 0;
    for (const QString& call : steady.alarms.calls()) {
        attempts += call.startsWith(QStringLiteral("schedule ")) ? 1 : 0;
    }
    state.counters["refused_per_pass"] = attempts / static_cast<double>(state.iterations());
}

void choosingPass(benchmark::State& state) {
    SteadyState steady(static_cast<std::size_t>(state.range(0)));
    testing::runTask(steady.service->syncAlarms(steady.settings));
    // The reminder that moves: one that is open and does not repeat.
    core::Reminder moving;
    for (const core::Reminder& reminder : steady.store->reminders()) {
        if (!reminder.repeatRule) {
            moving = reminder;
        }
    }
    const core::Date early = kNow.adding(3600);
    const core::Date late{780000000.0}; // after every other due date
    std::size_t passes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        moving.dueDate = passes % 2 == 0 ? early : late;
        moving.scheduledAlarms = {};
        steady.store->update(moving);
        steady.alarms.clearCalls();
        state.ResumeTiming();
        testing::runTask(steady.service->syncAlarms(steady.settings));
        // The turn of the event loop that hands the write-back to the store's writer thread.
        QCoreApplication::processEvents();
        ++passes;
    }
    // The last pass gave slots to the moved reminder's rings (or took them back) and cancelled as many.
    int scheduled = 0;
    int cancelled = 0;
    for (const QString& call : steady.alarms.calls()) {
        scheduled += call.startsWith(QStringLiteral("schedule ")) ? 1 : 0;
        cancelled += call.startsWith(QStringLiteral("cancel ")) ? 1 : 0;
    }
    if (scheduled == 0 || scheduled != cancelled || steady.alarms.held().size() != kCapacity ||
        steady.service->lastError()) {
        throw std::runtime_error("the pass did not choose");
    }
    state.counters["scheduled"] = static_cast<double>(scheduled);
}

void notificationPass(benchmark::State& state) {
    SteadyState steady(static_cast<std::size_t>(state.range(0)));
    steady.settings.ignoresSilentMode = false;
    for (auto _ : state) {
        testing::runTask(steady.service->syncNotifications(steady.settings));
        steady.center.clearCalls();
    }
    state.counters["requests"] = static_cast<double>(steady.center.pending().size());
}

} // namespace

BENCHMARK(alarmPass)->Name("AlarmChannel_steady_pass")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(choosingPass)->Name("AlarmChannel_choosing_pass")->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(notificationPass)->Name("NotificationChannel_pass")->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
