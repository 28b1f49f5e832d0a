// The reading of the reminders file at start (ReminderFileRead::read: map, decode on several threads,
// put the runs together) at 10,000 and 100,000 reminders, from a file in a temporary folder (in the page
// cache after the first reading). Each iteration reads the whole file and frees what it read.
//
// A new process pays more for the memory of its first reading than later iterations do (every page is
// touched for the first time): for first-start figures run it with --benchmark_min_time=0
// --benchmark_filter=.../100000 once per process, or measure the app itself (startup/startup_bench.py).
#include "benchreminders.h"
#include "core/foundation/clock.h"
#include "core/models/reminderarray.h"
#include "services/stores/reminderfileread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

using namespace brisvel;

namespace {

void read(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("reminders.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("cannot write the reminders file");
        }
        file.write(QByteArray::fromStdString(
            core::encodeReminderArray(bench::makeReminders(static_cast<std::size_t>(state.range(0))))));
    }
    const core::Date now = core::SystemClock().now();
    for (auto _ : state) {
        services::ReminderFileRead reading = services::ReminderFileRead::read(path, now);
        if (reading.outcome != services::ReminderFileRead::Outcome::decoded ||
            reading.reminders.size() != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the file did not decode");
            break;
        }
        benchmark::DoNotOptimize(reading.reminders.data());
    }
}

} // namespace

BENCHMARK(read)
    ->Name("ReminderFileRead_read")
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
