// The Spanish texts of a repeat rule: summary, unit words, ordinal words and labels, the from-the-end
// note, and the order of weekdays in a week that starts on the calendar's first weekday.

#include "core/foundation/text.h"
#include "core/models/repeatrule.h"

#include <cstdio>
#include <vector>

namespace brisvel::core {

namespace {

// A table entry, or the empty text when the index lies outside the table. The fields of a rule are
// public, so a rule assigned field by field may hold any number; the texts must still not fail.
template <std::size_t N>
std::string_view entry(const std::array<std::string_view, N>& table, std::int64_t index) {
    // Index 0 passes and gives the empty first slot of the tables; for the 8-entry weekday tables,
    // 8 is the first index that falls out at the top. The returned view points into the table, so
    // it stays valid as long as the table does.
    if (index < 0 || static_cast<std::uint64_t>(index) >= N) {
        return {};
    }
    return table[static_cast<std::size_t>(index)];
}

std::int64_t clamped(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

// "9:00", "14:05": hour and minute limited to 0...23 and 0...59.
std::string timeText(std::int64_t hour, std::int64_t minute) {
    // The longest clamped result, "23:59", takes six bytes with its terminator, so the buffer
    // holds it whole. Clamping before the casts also keeps a huge 64-bit value from being narrowed
    // to an unrelated int.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", static_cast<int>(clamped(hour, 0, 23)),
                  static_cast<int>(clamped(minute, 0, 59)));
    return buffer;
}

// "lunes", "lunes y jueves", "lunes, miércoles y viernes".
std::string spanishList(const std::vector<std::string_view>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // The last name is joined with " y " and the earlier ones with a comma: for three
            // names, i = 1 adds ", " and i = 2 adds " y ". A single name gets no separator, and an
            // empty list gives an empty text.
            out += i + 1 == names.size() ? " y " : ", ";
        }
        out += names[i];
    }
    return out;
}

std::string number(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

const std::set<std::int64_t>& RepeatRule::workweekDays() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::set<std::int64_t> days{2, 3, 4, 5, 6};
    return days;
}

const std::set<std::int64_t>& RepeatRule::weekendDays() {
    static const std::set<std::int64_t> days{1, 7};
    return days;
}

std::int64_t RepeatRule::weekdayInLocaleOrder(std::int64_t column, const Calendar& calendar) {
    // Reduced before adding, so no column can overflow; the result is 1...7 for any column.
    const std::int64_t shift = ((column % 7) + 7) % 7;
    // Weekdays count from 1, so the sum is done from 0 and moved back. With a first weekday of 2
    // (Monday), column 0 gives (1 + 0) % 7 + 1 = 2 and column 6 gives (1 + 6) % 7 + 1 = 1, Sunday.
    return (calendar.firstWeekday() - 1 + shift) % 7 + 1;
}

std::string RepeatRule::unitName(Frequency frequency, std::int64_t count) {
    // Only exactly 1 is singular; 0 and negative counts take the plural.
    const bool one = count == 1;
    switch (frequency) {
    case Frequency::hourly:
        return one ? "hora" : "horas";
    case Frequency::daily:
        return one ? "día" : "días";
    case Frequency::weekly:
        return one ? "semana" : "semanas";
    case Frequency::monthly:
        return one ? "mes" : "meses";
    case Frequency::yearly:
        return one ? "año" : "años";
    }
    return {};
}

// These are the short masculine forms that stand before a weekday name, capitalised because the
// monthly summary opens with them.
std::string RepeatRule::ordinalWord(std::int64_t ordinal) {
    switch (ordinal) {
    case 1:
        return "Primer";
    case 2:
        return "Segundo";
    case 3:
        return "Tercer";
    case 4:
        return "Cuarto";
    case -1:
        return "Último";
    case -2:
        return "Penúltimo";
    case -3:
        return "Antepenúltimo";
    default:
        return {};
    }
}

std::string RepeatRule::ordinalOptionLabel(std::int64_t ordinal) {
    switch (ordinal) {
    case 1:
        return "El primero";
    case 2:
        return "El segundo";
    case 3:
        return "El tercero";
    case 4:
        return "El cuarto";
    case -1:
        // A weekday falls four or five times in a month, so a position counted from the end
        // matches one of two positions counted from the start.
        return "El último (4.º o 5.º)";
    case -2:
        return "El penúltimo (3.º o 4.º)";
    case -3:
        return "El antepenúltimo (2.º o 3.º)";
    default:
        return {};
    }
}

std::optional<std::string> RepeatRule::fromEndExplanation(std::int64_t ordinal, std::int64_t weekday) {
    if (ordinal != -1 && ordinal != -2 && ordinal != -3) {
        return std::nullopt;
    }
    std::string out = "Algunos meses tienen 5 ";
    out += entry(weekdayPluralNames, weekday);
    out += " y otros 4: el ";
    // The word lands in mid-sentence here, so its capital is dropped.
    out += text::lowercased(ordinalWord(ordinal));
    out += " ";
    out += entry(weekdayNames, weekday);
    // Counted from the start, the position is ordinal + 6 in a month with five such weekdays and
    // ordinal + 5 in one with four: -1 gives 5 and 4, -3 gives 3 and 2. These pairs must agree
    // with those in ordinalOptionLabel.
    out += " a veces es el " + number(ordinal + 6) + ".º y a veces el " + number(ordinal + 5) + ".º.";
    return out;
}

std::string RepeatRule::summary(const Calendar& calendar) const {
    const std::string time = timeText(hour, minute);
    const bool once = interval == 1;
    switch (frequency) {
    case Frequency::hourly: {
        // The hour field plays no part in an hourly text; interval 3 with minute 15 reads "Cada 3
        // horas, al minuto 15".
        std::string out = once ? "Cada hora" : "Cada " + number(interval) + " horas";
        out += minute == 0 ? std::string(" en punto") : ", al minuto " + number(minute);
        return out;
    }
    case Frequency::daily:
        return once ? "Diariamente " + time : "Cada " + number(interval) + " días " + time;
    case Frequency::weekly: {
        std::vector<std::string_view> names;
        // Walking the columns rather than the set puts the names in the calendar's week order: {1,
        // 2} reads "lunes y domingos" when the week starts on Monday, "domingos y lunes" when it
        // starts on Sunday. Set members outside 1...7 are never looked up, so they add no name.
        for (std::int64_t column = 0; column < 7; ++column) {
            const std::int64_t weekday = weekdayInLocaleOrder(column, calendar);
            if (weekdays.count(weekday) != 0) {
                names.push_back(entry(weekdayPluralNames, weekday));
            }
        }
        const std::string list = spanishList(names);
        // This comes before the shortcuts below, since "Entre semana" or "Diariamente" would hide
        // that weeks are skipped. Monday to Friday every 2 weeks is therefore listed day by day.
        if (!once) {
            const std::string head = "Cada " + number(interval) + " semanas";
            return names.empty() ? head + " " + time : head + ": " + list + " " + time;
        }
        if (weekdays == workweekDays()) {
            return "Entre semana " + time;
        }
        if (weekdays == weekendDays()) {
            return "Fines de semana " + time;
        }
        if (names.size() == 7) {
            return "Diariamente " + time;
        }
        if (!names.empty()) {
            return "Todos los " + list + " " + time;
        }
        return "Cada semana " + time;
    }
    case Frequency::monthly: {
        std::string day;
        // The ordinal wins over lastDayOfMonth, which wins over dayOfMonth; a rule with several of
        // them set shows only the first in that order.
        if (weekdayOrdinal != 0) {
            day = ordinalWord(weekdayOrdinal) + " " + std::string(entry(weekdayNames, ordinalWeekday));
        } else if (lastDayOfMonth) {
            day = "Último día";
        } else {
            day = "Día " + number(dayOfMonth);
        }
        const std::string period = once ? "de cada mes" : "de cada " + number(interval) + " meses";
        return day + " " + period + " a las " + time;
    }
    case Frequency::yearly: {
        const std::string head = once ? "Cada año" : "Cada " + number(interval) + " años";
        return head + " el " + number(dayOfMonth) + " de " + std::string(entry(monthNames, month)) + ", " +
               time;
    }
    }
    // Reached only when frequency holds a value that is none of the enumerators.
    return {};
}

} // namespace brisvel::core
