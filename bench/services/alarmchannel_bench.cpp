// One pass of the alarm channel in the steady state: 1,000 open reminders with follow-up rings on
// (eleven rings each), every ring already scheduled in the fake alarm service and recorded in its
// reminder, so the pass reads the list, plans, keeps everything, schedules and cancels nothing and
// saves nothing. Also the same pass for 10,000 reminders, and one pass of the notification channel
// (which rebuilds its 64 requests on every pass) over the 1,000.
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

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace brisvel;

namespace {

const core::Date kNow{759990000.0}; // before every due date of the bench reminders

class NoSync final : public services::SyncRequester {
public:
    void requestSync() override {}
};

// A store of `count` open reminders, an alarm sync service over the fakes, and the first pass done.
struct SteadyState {
    QTemporaryDir dir{QStringLiteral("/dev/shm/alarmchannel_bench-XXXXXX")};
    core::FixedClock clock{kNow};
    NoSync noSync;
    testing::FakeAlarmService alarms;
    testing::FakeNotificationCenter center;
    core::AppSettings settings;
    std::unique_ptr<services::ReminderStore> store;
    std::unique_ptr<services::AlarmSyncService> service;

    explicit SteadyState(std::size_t count) {
        if (!dir.isValid()) {
            throw std::runtime_error("no temporary folder");
        }
        services::ReminderStore::Dependencies storeDependencies;
        storeDependencies.filePath = dir.filePath(QStringLiteral("reminders.json"));
        storeDependencies.logger =
            std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
        storeDependencies.clock = &clock;
        storeDependencies.calendar = [] { return core::Calendar("Europe/Madrid", "es_ES"); };
        storeDependencies.followUp = [this] { return settings.followUp; };
        storeDependencies.sync = &noSync;
        store = std::make_unique<services::ReminderStore>(std::move(storeDependencies));
        std::vector<core::Reminder> reminders = bench::makeReminders(count);
        for (core::Reminder& reminder : reminders) {
            reminder.completedAt.reset();
            reminder.scheduledAlarms.clear();
        }
        store->importReminders(std::move(reminders));

        alarms.setState(platform::AlarmAuthorizationState::authorized);
        alarms.setCapacity(1 << 20);
        const auto noRings = [](services::AlarmSyncService&, const core::AppSettings&,
                                const std::optional<std::unordered_set<core::Uuid>>&,
                                core::Date) { return std::vector<core::CalendarEventAlarm>{}; };
        const auto calendar = [] { return core::Calendar("Europe/Madrid", "es_ES"); };
        services::AlarmSyncService::Dependencies dependencies;
        dependencies.alarmService = &alarms;
        dependencies.notificationCenter = &center;
        dependencies.settings = [this] { return settings; };
        dependencies.logger = std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"),
                                                                   QStringLiteral("alarms"));
        dependencies.sleeper = std::make_shared<platform::QtSleeper>();
        dependencies.alarmPass = std::make_unique<services::AlarmChannel>(
            services::AlarmChannel::Dependencies{store.get(), &clock, calendar, noRings});
        dependencies.notificationPass = std::make_unique<services::NotificationChannel>(
            services::NotificationChannel::Dependencies{store.get(), nullptr, &clock, calendar, noRings});
        service = std::make_unique<services::AlarmSyncService>(std::move(dependencies));
    }
};

void alarmPass(benchmark::State& state) {
    SteadyState steady(static_cast<std::size_t>(state.range(0)));
    testing::runTask(steady.service->syncAlarms(steady.settings)); // schedules everything
    const std::size_t held = static_cast<std::size_t>(steady.alarms.held().size());
    for (auto _ : state) {
        testing::runTask(steady.service->syncAlarms(steady.settings));
        steady.alarms.clearCalls();
    }
    // Still the steady state: nothing was added, replaced or dropped.
    if (static_cast<std::size_t>(steady.alarms.held().size()) != held || steady.service->limitReached() ||
        steady.service->lastError()) {
        throw std::runtime_error("the pass did not find the steady state");
    }
    state.counters["alarms"] = static_cast<double>(held);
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

BENCHMARK(alarmPass)
    ->Name("AlarmChannel_steady_pass")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(notificationPass)->Name("NotificationChannel_pass")->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
