// The reminder list's content for 10,000 realistic reminders (accented titles, repeat rules,
// checklists, notes, scheduled alarms, a seventh completed) and 60 planned event rings: building the
// whole content (banners, sections, completed group, row layout) as the list does at every minute and
// on every store change, and one search keystroke, which rebuilds it with a search text.
#include "core/list/firstscreen.h"
#include "core/list/listcontent.h"
#include "core/list/listentry.h"
#include "core/list/reminderrowpresentation.h"
#include "core/models/reminder.h"

#include <array>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

using namespace brisvel::core;
using F = RepeatRule::Frequency;

namespace {

const Calendar kCalendar("Europe/Madrid", "es_ES", 2);
const Date kNow{787000000.0}; // December 2025

std::vector<Reminder> makeReminders(std::size_t count) {
    static constexpr std::array<const char*, 8> titles{
        "Llamar a la señora Núñez",     "Pagar la cuota del gimnasio", "Revisión del coche (ITV)",
        "Comprar pan, leche y café",    "Cumpleaños de Begoña 🎂",      "Renovar el DNI en la comisaría",
        "Enviar el informe trimestral", "Regar las plantas del balcón"};
    std::mt19937_64 random(42);
    std::vector<Reminder> reminders;
    reminders.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = std::string(titles[i % titles.size()]) + " #" + std::to_string(i);
        reminder.createdAt = Date{kNow.secondsSinceReference - 3e7};
        // From two weeks back to four months ahead, on whole minutes.
        reminder.dueDate =
            Date{kNow.secondsSinceReference - 1209600.0 + static_cast<double>(random() % 11600000 / 60 * 60)};
        if (i % 5 == 0) {
            reminder.repeatRule = RepeatRule(F::daily, 1, 9, 0, {}, 1, false, 0, 1, 1);
        } else if (i % 5 == 1) {
            reminder.repeatRule = RepeatRule(F::weekly, 1, 8, 30, {2, 4, 6}, 1, false, 0, 1, 1);
        }
        if (i % 4 == 0) {
            reminder.checklist = std::vector<ChecklistItem>{{Uuid::random(), "Leche", true},
                                                            {Uuid::random(), "Pan integral", false},
                                                            {Uuid::random(), "Café molido", false}};
        }
        if (i % 3 == 0) {
            reminder.note = "Recordar llevar la documentación y la tarjeta sanitaria; pedir cita en la web.";
        }
        if (i % 7 == 0) {
            reminder.completedAt = reminder.dueDate.adding(600.5);
            reminder.lastCompletedAt = reminder.completedAt;
        } else {
            for (int k = 0; k < 3; ++k) {
                reminder.scheduledAlarms.push_back(
                    {Uuid::random(), reminder.dueDate.adding(600.0 * k),
                     reminder.title + "|snooze|snoozeOptions|10minute|bell|true"});
            }
        }
        reminders.push_back(std::move(reminder));
    }
    return reminders;
}

std::vector<CalendarEventAlarm> makeEventAlarms() {
    std::vector<CalendarEventAlarm> alarms;
    for (int e = 0; e < 20; ++e) {
        for (const int lead : {15, 5, 0}) {
            CalendarEventAlarm alarm;
            alarm.id = Uuid::random();
            alarm.event.eventID = "evento-" + std::to_string(e);
            alarm.event.title = "Reunión de equipo " + std::to_string(e);
            alarm.event.startDate = kNow.adding(3600.0 * (e + 1));
            alarm.event.calendarID = "trabajo";
            alarm.leadMinutes = lead;
            alarm.fireDate = alarm.event.startDate.adding(-60.0 * lead);
            alarms.push_back(alarm);
        }
    }
    return alarms;
}

const std::vector<Reminder>& reminders() {
    static const std::vector<Reminder> all = makeReminders(10000);
    return all;
}

ListContent buildAndLayOut(const std::vector<Reminder>& list, const std::vector<CalendarEventAlarm>& alarms,
                           std::string_view search, std::vector<ListEntry>& rows) {
    static const std::unordered_set<Uuid> alerting;
    ListInputs inputs;
    inputs.reminders = &list;
    inputs.eventAlarms = &alarms;
    inputs.alertingIDs = &alerting;
    inputs.searchText = search;
    inputs.now = kNow;
    ListContent content = buildListContent(inputs, kCalendar);
    rows = ListEntry::layout(content, true);
    return content;
}

void buildListContent10k(benchmark::State& state) {
    const auto& list = reminders();
    const auto alarms = makeEventAlarms();
    std::vector<ListEntry> rows;
    for (auto _ : state) {
        ListContent content = buildAndLayOut(list, alarms, {}, rows);
        benchmark::DoNotOptimize(content);
        benchmark::DoNotOptimize(rows);
    }
    if (rows.size() < list.size()) {
        throw std::runtime_error("rows missing");
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}

// One keystroke: the search text grows by one letter and the content is rebuilt with it.
void searchKeystroke10k(benchmark::State& state) {
    const auto& list = reminders();
    const auto alarms = makeEventAlarms();
    const std::string search = state.range(0) == 0 ? "nu" : "pan";
    std::vector<ListEntry> rows;
    for (auto _ : state) {
        ListContent content = buildAndLayOut(list, alarms, search, rows);
        benchmark::DoNotOptimize(content);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows.size());
    if (rows.empty()) {
        throw std::runtime_error("the search found nothing");
    }
}

// The presentation of the rows that fit in a window (about 20), done for each painted row.
void presentVisibleRows(benchmark::State& state) {
    const auto& list = reminders();
    for (auto _ : state) {
        for (std::size_t i = 0; i < 20; ++i) {
            auto row = presentReminderRow(list[i], kNow, kCalendar, false);
            benchmark::DoNotOptimize(row);
        }
    }
}

} // namespace

// The choice of the first screen's reminders that every save of the reminders file makes on the UI
// thread (the file itself is written on the writer thread).
void firstScreenChoice(benchmark::State& state) {
    const std::vector<Reminder> reminders = makeReminders(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(firstScreenIndices(reminders, 300));
    }
}

BENCHMARK(buildListContent10k)->Unit(benchmark::kMillisecond);
BENCHMARK(searchKeystroke10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(presentVisibleRows)->Unit(benchmark::kMicrosecond);

BENCHMARK(firstScreenChoice)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
