/*
 * Connects the controls of the repeat-rule editor with the draft's optional rule, which the caller
 * owns and passes in. Readers such as choice, fieldSource and timeDate turn the rule into
 * something a control can show and cope with a missing rule. Writers such as choose, setTime and
 * setMonthlyDay change the rule in place. Zero has a special meaning in two spots: as
 * weekdayOrdinal it means the rule goes by day of the month, and as a picked day it means the last
 * day.
 */
#include "core/editing/repeatruleediting.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace brisvel::core {

std::vector<std::pair<RepeatRuleEditing::Choice, std::string>> RepeatRuleEditing::choices() {
    return {{std::nullopt, "Nunca"},        {Frequency::hourly, "Cada hora"}, {Frequency::daily, "Diario"},
            {Frequency::weekly, "Semanal"}, {Frequency::monthly, "Mensual"},  {Frequency::yearly, "Anual"}};
}

RepeatRuleEditing::Choice RepeatRuleEditing::choice(const std::optional<RepeatRule>& rule) {
    // The explicit Choice gives both branches a common type; a bare frequency and nullopt have
    // none.
    return rule ? Choice(rule->frequency) : std::nullopt;
}

void RepeatRuleEditing::choose(std::optional<RepeatRule>& rule, Choice choice, Date dueDate,
                               const Calendar& calendar) {
    if (!choice) {
        rule.reset();
    } else if (rule) {
        // The other fields stay: a weekly rule with interval 2 switched to monthly keeps the 2.
        rule->frequency = *choice;
    } else {
        rule = RepeatRule(*choice, 1, dueDate, calendar);
    }
}

RepeatRule RepeatRuleEditing::fieldSource(const std::optional<RepeatRule>& rule, Date dueDate,
                                          const Calendar& calendar) {
    // The caller gets a copy, so changing it does not touch the draft.
    return rule ? *rule : RepeatRule(Frequency::daily, 1, dueDate, calendar);
}

std::string RepeatRuleEditing::stepperLabel(const RepeatRule& rule) {
    return "Cada " + std::to_string(rule.interval) + " " +
           RepeatRule::unitName(rule.frequency, rule.interval);
}

std::int64_t RepeatRuleEditing::steppedInterval(std::int64_t current, int delta) {
    // A value outside the range lands on the nearest bound however large the step is: 120 with −30
    // gives 99, not 90.
    if (current > kMaxInterval && delta < 0) {
        return kMaxInterval;
    }
    if (current < kMinInterval && delta > 0) {
        return kMinInterval;
    }
    const std::int64_t next = current + delta;
    return std::clamp(next, kMinInterval, kMaxInterval);
}

bool RepeatRuleEditing::canStep(std::int64_t current, int delta) {
    // Values outside the range can only step towards it: 150 can go down but not up.
    return delta < 0 ? current > kMinInterval : current < kMaxInterval;
}

Date RepeatRuleEditing::timeDate(const std::optional<RepeatRule>& rule, Date dueDate,
                                 const Calendar& calendar) {
    if (!rule) {
        return TimeOfDay::fromDate(dueDate, calendar).date(dueDate, calendar);
    }
    // Clamped for display only: a stored hour of 27 shows as 23 while the rule keeps 27.
    const TimeOfDay time{std::clamp<std::int64_t>(rule->hour, 0, 23),
                         std::clamp<std::int64_t>(rule->minute, 0, 59)};
    return time.date(dueDate, calendar);
}

void RepeatRuleEditing::setTime(std::optional<RepeatRule>& rule, TimeOfDay time) {
    if (!rule) {
        return;
    }
    rule->hour = std::clamp<std::int64_t>(time.hour, 0, 23);
    rule->minute = std::clamp<std::int64_t>(time.minute, 0, 59);
}

std::string RepeatRuleEditing::minuteLabel(std::int64_t minute) {
    char text[24];
    // The cast matches %lld whatever type std::int64_t is, and 24 bytes hold the colon, a 64-bit
    // number of up to 20 characters and the terminator.
    std::snprintf(text, sizeof text, ":%02lld", static_cast<long long>(minute));
    return text;
}

void RepeatRuleEditing::setUsesOrdinalWeekday(RepeatRule& rule, bool uses, Date dueDate,
                                              const Calendar& calendar) {
    // Without this return, choosing the active mode again would replace the user's ordinal and
    // weekday with those of the due date.
    if (uses == usesOrdinalWeekday(rule)) {
        return;
    }
    if (uses) {
        const RepeatRule::OrdinalPosition position = RepeatRule::ordinalPosition(dueDate, calendar);
        rule.weekdayOrdinal = position.ordinal;
        rule.ordinalWeekday = position.weekday;
    } else {
        // ordinalWeekday keeps its old value, which is overwritten when the mode is turned on
        // again.
        rule.weekdayOrdinal = 0;
    }
}

std::int64_t RepeatRuleEditing::monthlyDaySelection(const RepeatRule& rule) {
    return rule.lastDayOfMonth ? 0 : rule.dayOfMonth;
}

void RepeatRuleEditing::setMonthlyDay(RepeatRule& rule, std::int64_t value) {
    rule.lastDayOfMonth = value == 0;
    // 0 stores the last-day flag together with day 31; other values are clamped, so 40 becomes 31
    // without the flag.
    rule.dayOfMonth = value == 0 ? 31 : std::clamp<std::int64_t>(value, 1, 31);
}

std::vector<std::pair<std::int64_t, std::string>> RepeatRuleEditing::monthlyDayOptions() {
    std::vector<std::pair<std::int64_t, std::string>> options;
    for (std::int64_t day = 1; day <= 31; ++day) {
        options.emplace_back(day, "Día " + std::to_string(day));
    }
    options.emplace_back(0, "Último día");
    return options;
}

std::vector<std::pair<std::int64_t, std::string>> RepeatRuleEditing::ordinalOptions() {
    std::vector<std::pair<std::int64_t, std::string>> options;
    for (const std::int64_t ordinal : {1, 2, 3, 4, -1, -2, -3}) {
        options.emplace_back(ordinal, RepeatRule::ordinalOptionLabel(ordinal));
    }
    return options;
}

std::vector<std::int64_t> RepeatRuleEditing::weekdayColumns(const Calendar& calendar) {
    std::vector<std::int64_t> columns;
    for (std::int64_t column = 0; column < 7; ++column) {
        columns.push_back(RepeatRule::weekdayInLocaleOrder(column, calendar));
    }
    return columns;
}

std::string RepeatRuleEditing::weekdayLetter(std::int64_t weekday) {
    // Slot 0 is filler so that the weekday number is the index; numbers outside 1...7 give an
    // empty string.
    static constexpr std::array<const char*, 8> letters{"", "D", "L", "M", "X", "J", "V", "S"};
    return weekday >= 1 && weekday <= 7 ? letters[static_cast<std::size_t>(weekday)] : "";
}

std::string RepeatRuleEditing::capitalized(std::string_view name) {
    std::string text(name);
    // Changes only a plain a–z letter: "enero" becomes "Enero", while a name starting with a
    // multi-byte UTF-8 character stays as it is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

bool RepeatRuleEditing::toggleWeekday(std::set<std::int64_t>& selection, std::int64_t weekday) {
    if (!selection.contains(weekday)) {
        selection.insert(weekday);
        return true;
    }
    // Keeps at least one day selected once there is one; the refused tap returns false.
    if (selection.size() > 1) {
        selection.erase(weekday);
        return true;
    }
    return false;
}

std::int64_t RepeatRuleEditing::yearlyDayCount(std::int64_t month, const Calendar& calendar) {
    // A leap year, so that 29 February can be picked.
    return RepeatRule::daysInMonth(2028, month, calendar);
}

std::vector<Date> RepeatRuleEditing::upcomingDates(const RepeatRule& rule, Date dueDate,
                                                   const Calendar& calendar) {
    return rule.nextOccurrences(dueDate, static_cast<std::int64_t>(kUpcomingCount), calendar);
}

} // namespace brisvel::core
