// One reminder store operation end to end: ticking a checklist item, which encodes the whole list and
// replaces the reminders file atomically (written aside, synced to disk, renamed). The file lives in a
// temporary folder on the same disk as the system's temporary directory.
#include "benchreminders.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"
#include "platform/foundation/logger.h"
#include "services/stores/reminderstore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

using namespace brisvel;

namespace {

// Ticks an item of a store of `count` reminders whose file is in a temporary folder under `parent`.
void toggleIn(benchmark::State& state, const QString& parent) {
    const auto count = static_cast<std::size_t>(state.range(0));
    QTemporaryDir dir(parent + QStringLiteral("/reminderstore_bench-XXXXXX"));
    if (!dir.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    services::ReminderStore::Dependencies dependencies;
    dependencies.filePath = dir.filePath(QStringLiteral("reminders.json"));
    dependencies.logger =
        std::make_shared<platform::QtLogger>(QStringLiteral("BrisvelReminders"), QStringLiteral("store"));
    dependencies.clock = &core::SystemClock::shared();
    dependencies.calendar = [] { return core::Calendar("Europe/Madrid", "es_ES"); };
    dependencies.followUp = [] { return core::FollowUpSettings(); };
    services::ReminderStore store(std::move(dependencies));
    store.importReminders(bench::makeReminders(count));

    // The reminder in the middle of the list with a checklist.
    const core::Reminder* target = nullptr;
    for (std::size_t i = count / 2; i < store.reminders().size() && target == nullptr; ++i) {
        if (store.reminders()[i].checklist && !store.reminders()[i].checklist->empty()) {
            target = &store.reminders()[i];
        }
    }
    if (target == nullptr) {
        throw std::runtime_error("no reminder with a checklist");
    }
    const core::Uuid reminderID = target->id;
    const core::Uuid itemID = target->checklist->front().id;
    for (auto _ : state) {
        store.toggleChecklistItem(reminderID, itemID);
    }
    if (store.lastError()) {
        throw std::runtime_error("saving failed");
    }
    state.counters["fileBytes"] = static_cast<double>(QFileInfo(store.filePath()).size());
}

// On the disk of the system's temporary folder: what the app pays, disk flushes included.
void toggleChecklistItem(benchmark::State& state) {
    toggleIn(state, QDir::tempPath());
}

// In a RAM-backed folder, where flushing costs nothing: the encoding and copying alone.
void toggleChecklistItemWithoutDiskLatency(benchmark::State& state) {
    toggleIn(state, QStringLiteral("/dev/shm"));
}

} // namespace

BENCHMARK(toggleChecklistItem)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(toggleChecklistItemWithoutDiskLatency)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
