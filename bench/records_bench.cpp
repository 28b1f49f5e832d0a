// Reading and writing the reminders file: a JSON array of realistic reminders (accented titles, some
// repeat rules, checklists, notes and scheduled alarms), decoded and encoded in the file's form.
#include "benchreminders.h"
#include "core/models/reminder.h"
#include "core/models/reminderarray.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace brisvel::core;
using F = RepeatRule::Frequency;

namespace {

const Date kDecodingTime{762000000.0};

const std::string& fileText(std::size_t count) {
    static std::string small = encodeReminderArray(brisvel::bench::makeReminders(1000));
    static std::string large = encodeReminderArray(brisvel::bench::makeReminders(10000));
    return count == 1000 ? small : large;
}

void checkDecoded(const ReminderArrayDecoding& decoded, std::size_t count) {
    if (!decoded.succeeded() || decoded.reminders.size() != count) {
        throw std::runtime_error("decoding failed: " + decoded.firstErrorDescription());
    }
}

void decodeFile(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& text = fileText(count);
    for (auto _ : state) {
        auto decoded = decodeReminderArray(text, kDecodingTime);
        benchmark::DoNotOptimize(decoded);
    }
    checkDecoded(decodeReminderArray(text, kDecodingTime), count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// The thorough reading alone: what a file costs on top of the one-scan attempt when that attempt
// gives up on it (a repeated key, a damaged record...).
void decodeFileThoroughly(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& text = fileText(count);
    for (auto _ : state) {
        auto decoded = decodeReminderArrayFromTrees(text, kDecodingTime);
        benchmark::DoNotOptimize(decoded);
    }
    checkDecoded(decodeReminderArrayFromTrees(text, kDecodingTime), count);
}

void encodeFile(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto reminders = brisvel::bench::makeReminders(count);
    for (auto _ : state) {
        auto text = encodeReminderArray(reminders);
        benchmark::DoNotOptimize(text);
    }
}

// What the store does on a load followed by a save: the figure the 40 ms goal is about.
void decodeAndEncodeFile(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string& text = fileText(count);
    for (auto _ : state) {
        const auto decoded = decodeReminderArray(text, kDecodingTime);
        auto written = encodeReminderArray(decoded.reminders);
        benchmark::DoNotOptimize(written);
    }
    const auto decoded = decodeReminderArray(text, kDecodingTime);
    checkDecoded(decoded, count);
    if (encodeReminderArray(decoded.reminders) != text) {
        throw std::runtime_error("the file does not round-trip");
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

} // namespace

BENCHMARK(decodeFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeFileThoroughly)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(encodeFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAndEncodeFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
