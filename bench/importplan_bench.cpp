// The plan of a large import, as the import preview rebuilds it on each change of its options: 50,000
// rows, 60 % of them hourly reminders up to two years past due, 20 % daily ones up to a month past due.
// With and without moving past-due repeats forward, and with a store of 500 reminders to compare
// against. Also reading the file's rows, which happens once per import, and the whole import of a
// mebibyte of rows whose repeats fell due centuries ago (goal: under a second).
#include "benchreminders.h"
#include "core/importing/csvimportresult.h"
#include "core/importing/importplan.h"
#include "core/importing/remindercsvimporter.h"
#include "importfile.h"

#include <benchmark/benchmark.h>
#include <iterator>
#include <string>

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

// One mebibyte of short rows whose repeats fell due long ago, from the year 2 (a two-digit year read as
// written) to last year: every row's plan must step over centuries of daily, weekly or monthly dates.
const std::string& farPastFile() {
    static const std::string text = [] {
        static constexpr const char* kStarts[] = {"2-3-07 8:00", "1/1/1500",         "3/4/1800 7:30",
                                                  "1/1/1950",    "2000-02-29 23:30", "1/6/2024"};
        static constexpr const char* kRepeats[] = {
            "día", "cada semana", "cada mes", "cada 2 días", "cada 3 semanas", "cada 2 meses", "cada hora"};
        std::string out;
        for (std::size_t i = 0; out.size() < 1024 * 1024; ++i) {
            out.append("r").append(std::to_string(i)).append(",");
            out.append(kStarts[i % std::size(kStarts)]).append(",");
            out.append(kRepeats[(i / std::size(kStarts)) % std::size(kRepeats)]).append("\n");
        }
        return out;
    }();
    return text;
}

// The whole import of that file as the preview makes it: its rows read, then planned with past-due
// repeats moved forward.
void BM_PlanFarPastMebibyte(benchmark::State& state) {
    std::size_t planned = 0;
    for (auto _ : state) {
        const auto rows = core::ReminderCSVImporter::importRows(farPastFile(), now(), madrid()).reminders();
        const auto plan = core::ImportPlan::build(rows, {}, true, true, now(), madrid());
        planned = plan.reminders.size();
    }
    state.counters["rows"] = static_cast<double>(planned);
}

// The planning part alone, of rows read once.
void BM_PlanFarPastMebibyteRowsOnly(benchmark::State& state) {
    const auto rows = core::ReminderCSVImporter::importRows(farPastFile(), now(), madrid()).reminders();
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::ImportPlan::build(rows, {}, true, true, now(), madrid()));
    }
}

} // namespace

BENCHMARK(BM_PlanFarPastMebibyteRowsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlanFarPastMebibyte)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportRows_50000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportPlan_50000)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("advancePastDue")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
