// The plan of a large import, as the import preview rebuilds it on each change of its options: 50,000
// rows, 60 % of them hourly reminders up to two years past due, 20 % daily ones up to a month past due.
// With and without moving past-due repeats forward, and with a store of 500 reminders to compare
// against. Also reading the file's rows, which happens once per import.
#include "benchreminders.h"
#include "core/importing/importplan.h"
#include "core/importing/remindercsvimporter.h"
#include "importfile.h"

#include <benchmark/benchmark.h>

using namespace brisvel;

namespace {

const core::Calendar& madrid() {
    static const core::Calendar calendar("Europe/Madrid", "es_ES", 2);
    return calendar;
}

core::Date now() {
    return *madrid().date(2025, 6, 10, 12, 0);
}

const std::string& file() {
    static const std::string text = bench::makeImportFile(now(), madrid());
    return text;
}

const std::vector<core::Reminder>& imported() {
    static const std::vector<core::Reminder> reminders =
        core::ReminderCSVImporter::importRows(file(), now(), madrid()).reminders();
    return reminders;
}

void BM_ImportRows_50000(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::ReminderCSVImporter::importRows(file(), now(), madrid()));
    }
}

void BM_ImportPlan_50000(benchmark::State& state) {
    const bool advance = state.range(0) != 0;
    const auto stored = bench::makeReminders(500);
    const auto& rows = imported();
    std::size_t planned = 0;
    for (auto _ : state) {
        const auto plan = core::ImportPlan::build(rows, stored, true, advance, now(), madrid());
        planned = plan.reminders.size();
    }
    state.counters["planned"] = static_cast<double>(planned);
}

} // namespace

BENCHMARK(BM_ImportRows_50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportPlan_50000)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("advancePastDue")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
