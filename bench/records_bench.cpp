// Reading and writing the reminders file: a JSON array of realistic reminders (accented titles, some
// repeat rules, checklists, notes and scheduled alarms), decoded and encoded in the file's form.
#include "core/models/reminder.h"
#include "core/models/reminderarray.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace brisvel::core;
using F = RepeatRule::Frequency;

namespace {

const Date kDecodingTime{762000000.0};

std::vector<Reminder> makeReminders(std::size_t count) {
    static constexpr std::array<const char*, 8> titles{
        "Llamar a la señora Núñez", "Pagar la cuota del gimnasio", "Revisión del coche (ITV)",
        "Comprar pan, leche y café", "Cumpleaños de Begoña 🎂", "Renovar el DNI en la comisaría",
        "Enviar el informe trimestral", "Regar las plantas del balcón"};
    static constexpr std::array<const char*, 5> items{"Leche", "Pan integral", "Café molido", "Plátanos",
                                                      "Jabón de manos"};
    std::mt19937_64 random(42);
    std::vector<Reminder> reminders;
    reminders.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = std::string(titles[i % titles.size()]) + " #" + std::to_string(i);
        reminder.createdAt = Date{730000000.0 + static_cast<double>(random() % 30000000) + 0.123456};
        reminder.dueDate = Date{760000000.0 + static_cast<double>(random() % 9000000 / 60 * 60)};
        switch (i % 5) {
        case 0:
            reminder.repeatRule = RepeatRule(F::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
            break;
        case 1:
            reminder.repeatRule = RepeatRule(F::weekly, 1, 8, 30, {2, 4, 6}, 1, false, 0, 1, 1);
            break;
        default:
            break;
        }
        if (i % 4 == 0) {
            reminder.checklist = std::vector<ChecklistItem>{};
            for (std::size_t k = 0; k < 3; ++k) {
                reminder.checklist->push_back({Uuid::random(), items[(i + k) % items.size()], k == 0});
            }
        }
        if (i % 3 == 0) {
            reminder.note = "Recordar llevar la documentación y la tarjeta sanitaria; pedir cita en la web.";
        }
        if (i % 7 == 0) {
            reminder.completedAt = reminder.dueDate.adding(600.5);
            reminder.lastCompletedAt = reminder.completedAt;
        } else if (i % 10 == 1) {
            for (int k = 0; k < 3; ++k) {
                reminder.scheduledAlarms.push_back(
                    {Uuid::random(), reminder.dueDate.adding(60.0 * k),
                     reminder.title + "|snooze|snoozeOptions|10minute|bell|true|4"});
            }
        }
        reminders.push_back(std::move(reminder));
    }
    return reminders;
}

const std::string& fileText(std::size_t count) {
    static std::string small = encodeReminderArray(makeReminders(1000));
    static std::string large = encodeReminderArray(makeReminders(10000));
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void encodeFile(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const auto reminders = makeReminders(count);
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
BENCHMARK(encodeFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(decodeAndEncodeFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
