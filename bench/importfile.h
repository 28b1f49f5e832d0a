#pragma once

// A large CSV file as a spreadsheet export would give it: 50,000 rows by default, most of them hourly
// reminders that fell due between a day and two years before `now`, some daily ones past due, some
// reminders once and a few completed ones. The same text for the same arguments.
#include "core/foundation/calendar.h"
#include "core/foundation/date.h"

#include <cstdio>
#include <random>
#include <string>

namespace brisvel::bench {

inline std::string makeImportFile(core::Date now, const core::Calendar& calendar, std::size_t rows = 50000) {
    static constexpr const char* kTitles[] = {"Tomar la pastilla",  "Beber agua",        "Revisar el correo",
                                              "Estirar la espalda", "Regar las plantas", "Pagar la cuota"};
    std::mt19937_64 random(50000);
    std::string out = "Recordatorio,Fecha límite,Repetir,Completado\r\n";
    out.reserve(rows * 64);
    char line[256];
    for (std::size_t i = 0; i < rows; ++i) {
        const unsigned kind = static_cast<unsigned>(i % 10);
        // Hourly: up to two years past due; daily: up to a month; the rest around now.
        const double back = kind < 6   ? 86400.0 + static_cast<double>(random() % (2 * 365 * 86400))
                            : kind < 8 ? static_cast<double>(random() % (30 * 86400))
                                       : -static_cast<double>(random() % (60 * 86400));
        const auto c = calendar.components(now.adding(-back));
        const char* repeat = kind < 4 ? "cada hora" : kind < 6 ? "cada 3 horas" : kind < 8 ? "cada día" : "";
        const char* completed = kind == 9 && i % 20 == 9 ? "2025-01-02T10:00:00Z" : "";
        std::snprintf(line, sizeof line, "%s %zu,%04lld-%02lld-%02lld %02lld:%02lld,%s,%s\r\n",
                      kTitles[i % 6], i, static_cast<long long>(c.year.value_or(2025)),
                      static_cast<long long>(c.month.value_or(1)), static_cast<long long>(c.day.value_or(1)),
                      static_cast<long long>(c.hour.value_or(9)),
                      static_cast<long long>(c.minute.value_or(0)), repeat, completed);
        out += line;
    }
    return out;
}

} // namespace brisvel::bench
