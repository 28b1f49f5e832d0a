#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// How a reminder repeats. Every rule built by a constructor or by decoding keeps its fields in range
// (interval >= 1, hour 0...23, minute 0...59, weekdays within 1...7 with 1 = Sunday, dayOfMonth 1...31,
// weekdayOrdinal one of 1, 2, 3, 4, -1, -2, -3 or 0, ordinalWeekday 1...7, month 1...12).
struct RepeatRule {
    enum class Frequency { hourly, daily, weekly, monthly, yearly };
    static constexpr std::array<Frequency, 5> allFrequencies{
        Frequency::hourly, Frequency::daily, Frequency::weekly, Frequency::monthly, Frequency::yearly};

    Frequency frequency = Frequency::daily;
    std::int64_t interval = 1;
    std::int64_t hour = 9;
    std::int64_t minute = 0;
    std::set<std::int64_t> weekdays;
    std::int64_t dayOfMonth = 1;
    bool lastDayOfMonth = false;
    std::int64_t weekdayOrdinal = 0;
    std::int64_t ordinalWeekday = 1;
    std::int64_t month = 1;

    RepeatRule() = default;
    // Every value passes through the range rules above (out-of-range values are clamped or reset).
    RepeatRule(Frequency frequency, std::int64_t interval, std::int64_t hour, std::int64_t minute,
               const std::set<std::int64_t>& weekdays, std::int64_t dayOfMonth, bool lastDayOfMonth,
               std::int64_t weekdayOrdinal, std::int64_t ordinalWeekday, std::int64_t month);
    // A rule of the frequency and interval that matches the date: its time, weekday, day and month.
    RepeatRule(Frequency frequency, std::int64_t interval, Date date, const Calendar& calendar);

    // The first occurrence strictly later than `after`, searched in a fixed window anchored at the
    // period that holds `after`; absent when the calendar cannot compute one or the arithmetic overflows.
    std::optional<Date> nextOccurrence(Date after, const Calendar& calendar) const;
    // Up to `count` successive occurrences after `after`; empty when count <= 0.
    std::vector<Date> nextOccurrences(Date after, std::int64_t count, const Calendar& calendar) const;

    // Number of days of the month; 28 when the calendar cannot tell.
    static std::int64_t daysInMonth(std::int64_t year, std::int64_t month, const Calendar& calendar);
    struct OrdinalPosition {
        std::int64_t ordinal = 1; // 1...4, or -1 for days 29 to 31
        std::int64_t weekday = 1;
        bool operator==(const OrdinalPosition&) const = default;
    };
    // Where the date's weekday falls within its month, in the terms of weekdayOrdinal/ordinalWeekday.
    static OrdinalPosition ordinalPosition(Date date, const Calendar& calendar);

    // Spanish texts.
    static constexpr std::array<std::string_view, 8> weekdayNames{
        "", "domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
    static constexpr std::array<std::string_view, 8> weekdayPluralNames{
        "", "domingos", "lunes", "martes", "miércoles", "jueves", "viernes", "sábados"};
    static constexpr std::array<std::string_view, 13> monthNames{
        "",      "enero",  "febrero",    "marzo",   "abril",     "mayo",     "junio",
        "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    static const std::set<std::int64_t>& workweekDays(); // {2, 3, 4, 5, 6}
    static const std::set<std::int64_t>& weekendDays();  // {1, 7}

    // The one-line summary: "Cada hora en punto", "Todos los lunes y jueves 8:30"...
    std::string summary(const Calendar& calendar) const;
    // The unit word for `count` periods of the frequency: "mes" for 1, "meses" otherwise.
    static std::string unitName(Frequency frequency, std::int64_t count);
    // "Primer", "Segundo", ... "Antepenúltimo"; empty for an ordinal outside 1...4, -1...-3.
    static std::string ordinalWord(std::int64_t ordinal);
    // "El primero", ... "El último (4.º o 5.º)"; empty for an ordinal outside the table.
    static std::string ordinalOptionLabel(std::int64_t ordinal);
    // The note under the monthly fields for ordinals counted from the end (-1, -2, -3); absent otherwise.
    static std::optional<std::string> fromEndExplanation(std::int64_t ordinal, std::int64_t weekday);
    // The weekday (1...7) in column 0...6 of a week that starts on the calendar's first weekday.
    static std::int64_t weekdayInLocaleOrder(std::int64_t column, const Calendar& calendar);

    // All ten keys, weekdays ascending. Decoding requires "frequency", clamps present values and
    // throws json::DecodeError on a wrong type or an unknown frequency.
    json::OrderedJson toJson() const;
    static RepeatRule fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const RepeatRule&) const = default;

private:
    // The same search through the calendar's own field arithmetic, for dates where days are not counted.
    std::optional<Date> nextOccurrenceByCalendar(Date after, const Calendar& calendar) const;
};

std::string_view toRaw(RepeatRule::Frequency frequency);
template <class E> std::optional<E> fromRaw(std::string_view raw);
template <> std::optional<RepeatRule::Frequency> fromRaw<RepeatRule::Frequency>(std::string_view raw);

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::RepeatRule> {
    std::size_t operator()(const brisvel::core::RepeatRule& rule) const noexcept;
};
