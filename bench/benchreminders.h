/*
 * Builds synthetic reminders in memory from their index and a seeded generator. The index picks
 * the title, repeat rule, checklist, note, completion and alarms through separate remainders, so
 * features overlap in a regular pattern, while the generator supplies only the two dates. Callers
 * get the finished vector by value and own it.
 */
#pragma once

// Realistic reminders for the benchmarks: accented titles, some repeat rules, checklists, notes,
// completed reminders and scheduled alarms, the same list for the same count.
#include "core/models/reminder.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace brisvel::bench {

inline std::vector<core::Reminder> makeReminders(std::size_t count) {
    using namespace brisvel::core;
    using F = RepeatRule::Frequency;

    static constexpr std::array<const char*, 8> titles{
        "Llamar a la señora Núñez",     "Pagar la cuota del gimnasio", "Revisión del coche (ITV)",
        "Comprar pan, leche y café",    "Cumpleaños de Begoña 🎂",      "Renovar el DNI en la comisaría",
        "Enviar el informe trimestral", "Regar las plantas del balcón"};
    static constexpr std::array<const char*, 5> items{"Leche", "Pan integral", "Café molido", "Plátanos",
                                                      "Jabón de manos"};
    // Two draws are taken per reminder, creation then due date; another draw in the loop would
    // shift the dates of later reminders.
    std::mt19937_64 random(42);
    std::vector<Reminder> reminders;
    reminders.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Reminder reminder;
        reminder.id = Uuid::random();
        reminder.title = std::string(titles[i % titles.size()]) + " #" + std::to_string(i);
        reminder.createdAt = Date{730000000.0 + static_cast<double>(random() % 30000000) + 0.123456};
        // Integer division drops the seconds of the offset: 125 becomes 120. The largest creation
        // date is just under 760000000, so a reminder is never due before it was created.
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
            // The names rotate with the index: reminder 4 takes items 4, 0 and 1, and only its
            // first entry is flagged true.
            for (std::size_t k = 0; k < 3; ++k) {
                reminder.checklist->push_back({Uuid::random(), items[(i + k) % items.size()], k == 0});
            }
        }
        if (i % 3 == 0) {
            reminder.note = "Recordar llevar la documentación y la tarjeta sanitaria; pedir cita en la web.";
        }
        // Completion wins over alarms: 1 and 11 get three alarms a minute apart, but 21 is
        // divisible by 7 and gets none.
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

} // namespace brisvel::bench
