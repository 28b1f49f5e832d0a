#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"
#include "core/models/timeamount.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brisvel::core {

// The bindings of the repeat-rule editor: how each control reads the draft's optional rule and what a
// pick writes into it. Every control writes only what the user picked; a value a control cannot show
// (an interval above 99, day 31 in April) stays until the user picks another.
struct RepeatRuleEditing {
    using Frequency = RepeatRule::Frequency;
    // The frequency picker: none stands for "Nunca".
    using Choice = std::optional<Frequency>;

    static constexpr std::int64_t kMinInterval = 1;
    static constexpr std::int64_t kMaxInterval = 99;
    static constexpr std::size_t kUpcomingCount = 4;

    // "Nunca", "Cada hora", "Diario", "Semanal", "Mensual", "Anual", in this order.
    static std::vector<std::pair<Choice, std::string>> choices();
    static Choice choice(const std::optional<RepeatRule>& rule);
    // "Nunca" removes the rule. A frequency changes only the frequency of a rule that is there, or builds
    // a rule of interval 1 that matches the due date.
    static void choose(std::optional<RepeatRule>& rule, Choice choice, Date dueDate,
                       const Calendar& calendar);

    // What the field controls read: the rule, or a daily rule for the due date when there is none.
    static RepeatRule fieldSource(const std::optional<RepeatRule>& rule, Date dueDate,
                                  const Calendar& calendar);

    // "Cada 1 día", "Cada 2 semanas".
    static std::string stepperLabel(const RepeatRule& rule);
    // The stepper's next value: one step within 1...99; a value above 99 steps down to 99.
    static std::int64_t steppedInterval(std::int64_t current, int delta);
    static bool canStep(std::int64_t current, int delta);

    // The time field: the rule's time (clamped) on the due date, or the due date itself without a rule.
    static Date timeDate(const std::optional<RepeatRule>& rule, Date dueDate, const Calendar& calendar);
    // A picked time goes into the rule; without a rule nothing changes.
    static void setTime(std::optional<RepeatRule>& rule, TimeOfDay time);

    // ":00" ... ":59".
    static std::string minuteLabel(std::int64_t minute);

    // Monthly: "Día del mes" (false) or "Día de la semana" (true).
    static bool usesOrdinalWeekday(const RepeatRule& rule) { return rule.weekdayOrdinal != 0; }
    // True takes the due date's position in its month; false clears only the ordinal.
    static void setUsesOrdinalWeekday(RepeatRule& rule, bool uses, Date dueDate, const Calendar& calendar);
    // The day-of-month picker: 0 for "Último día", else the day.
    static std::int64_t monthlyDaySelection(const RepeatRule& rule);
    static void setMonthlyDay(RepeatRule& rule, std::int64_t value);
    // "Día 1" ... "Día 31" (1...31), then "Último día" (0).
    static std::vector<std::pair<std::int64_t, std::string>> monthlyDayOptions();
    // 1, 2, 3, 4, -1, -2, -3 with their labels ("El primero"...).
    static std::vector<std::pair<std::int64_t, std::string>> ordinalOptions();

    // The weekdays in the calendar's week order (a week starting on Monday ends on Sunday).
    static std::vector<std::int64_t> weekdayColumns(const Calendar& calendar);
    // "D", "L", "M", "X", "J", "V", "S" for 1...7.
    static std::string weekdayLetter(std::int64_t weekday);
    // "Lunes", "Enero": the name with its first letter in capitals.
    static std::string capitalized(std::string_view name);
    // A tap: an unselected day is added; a selected one is removed unless it is the last. True when the
    // selection changed.
    static bool toggleWeekday(std::set<std::int64_t>& selection, std::int64_t weekday);

    // Days offered for a yearly rule's month: the month's length in the leap year 2028.
    static std::int64_t yearlyDayCount(std::int64_t month, const Calendar& calendar);

    // "Próximas fechas": up to four occurrences after the due date.
    static std::vector<Date> upcomingDates(const RepeatRule& rule, Date dueDate, const Calendar& calendar);
};

} // namespace brisvel::core
