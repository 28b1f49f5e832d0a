#include "core/models/repeatrule.h"

#include "core/foundation/checkedmath.h"
#include "core/foundation/civildate.h"
#include "core/models/timeamount.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace brisvel::core {

namespace {

std::int64_t clampInterval(std::int64_t v) {
    return v > 1 ? v : 1;
}
std::int64_t clampOrdinal(std::int64_t v) {
    switch (v) {
    case 1:
    case 2:
    case 3:
    case 4:
    case -1:
    case -2:
    case -3:
        return v;
    default:
        return 0;
    }
}
std::int64_t clampOrdinalWeekday(std::int64_t v) {
    return v >= 1 && v <= 7 ? v : 1;
}
std::set<std::int64_t> clampWeekdays(const std::set<std::int64_t>& days) {
    std::set<std::int64_t> out;
    for (const auto d : days) {
        if (d >= 1 && d <= 7) {
            out.insert(d);
        }
    }
    return out;
}

// The candidate at year/month/day and the rule's wall time, when the calendar can build it.
std::optional<Date> candidate(const Calendar& calendar, std::int64_t year, std::int64_t month,
                              std::int64_t day, std::int64_t hour, std::int64_t minute) {
    auto date = calendar.date(year, month, day, hour, minute, 0);
    if (date && !Calendar::isRepresentable(*date)) {
        return std::nullopt;
    }
    return date;
}

// Length of a month as the calendar counts it, absent when the first day cannot be built.
std::optional<std::int64_t> monthLength(const Calendar& calendar, std::int64_t year, std::int64_t month) {
    const auto first = calendar.date(year, month, 1);
    if (!first) {
        return std::nullopt;
    }
    return calendar.daysInMonth(*first);
}

// Dates from this year on are counted in whole days (the calendar is Gregorian there); earlier ones,
// where the calendar turns Julian, go through the calendar's own arithmetic.
constexpr std::int64_t kFirstDayCountedYear = 1700;
// Day numbers beyond this are far outside the calendar's range: no candidate there.
constexpr std::int64_t kMaxDayNumber = 2'200'000'000;
constexpr std::int64_t kMaxYear = 10'000'000;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// 1 = Sunday ... 7 = Saturday for a day number (1970-01-01 was a Thursday).
std::int64_t weekdayOfDay(std::int64_t day) {
    return (day % 7 + 11) % 7 + 1;
}

std::int64_t gregorianMonthLength(std::int64_t year, std::int64_t month) {
    static constexpr std::array<std::int64_t, 13> lengths{0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) {
        return 29;
    }
    return lengths[static_cast<std::size_t>(month)];
}

// The day number `count` periods of `length` days after `day`; absent on overflow or far outside the range.
std::optional<std::int64_t> dayAfter(std::int64_t day, std::int64_t count, std::int64_t length) {
    const auto days = checkedMul(count, length);
    const auto result = days ? checkedAdd(day, *days) : std::nullopt;
    if (!result || *result > kMaxDayNumber || *result < -kMaxDayNumber) {
        return std::nullopt;
    }
    return result;
}

// The search where days are counted (the Gregorian years): candidates are built from day numbers and
// civil dates, and the first later than `after` is taken. Each frequency tries the period that holds
// `after` and the next few steps of `step` periods; absent when none can be built or the arithmetic
// overflows.
struct DayCountedSearch {
    const RepeatRule& rule;
    const Calendar& calendar;
    Date after;
    std::int64_t step;

    // The rule's time on the civil date, when the calendar builds it later than `after`.
    std::optional<Date> at(std::int64_t year, std::int64_t monthNumber, std::int64_t day) const {
        auto date = candidate(calendar, year, monthNumber, day, rule.hour, rule.minute);
        return date && *date > after ? date : std::nullopt;
    }

    std::optional<Date> onDay(std::int64_t dayNumber) const {
        const CivilDate civil = civilFromDays(dayNumber);
        return at(civil.year, civil.month, civil.day);
    }

    // Today, or `step` or twice `step` days on.
    std::optional<Date> nextDay(std::int64_t today) const {
        for (const std::int64_t k : {0, 1, 2}) {
            if (const auto day = dayAfter(today, k, step)) {
                if (auto date = onDay(*day)) {
                    return date;
                }
            }
        }
        return std::nullopt;
    }

    // The first of the rule's weekdays (today's when it names none) in this week, counted from the
    // calendar's first weekday, or `step` or twice `step` weeks on.
    std::optional<Date> nextWeekday(std::int64_t today, std::int64_t todayWeekday) const {
        unsigned wanted = 0;
        for (const auto weekday : rule.weekdays) {
            wanted |= 1U << weekday;
        }
        if (wanted == 0) {
            wanted = 1U << todayWeekday;
        }
        const std::int64_t weekStart = today - (todayWeekday - calendar.firstWeekday() + 7) % 7;
        for (const std::int64_t w : {0, 1, 2}) {
            const auto weeks = checkedMul(w, step);
            const auto start = weeks ? dayAfter(weekStart, *weeks, 7) : std::nullopt;
            if (!start) {
                continue;
            }
            for (std::int64_t d = 0; d < 7; ++d) {
                if ((wanted & (1U << weekdayOfDay(*start + d))) == 0) {
                    continue;
                }
                if (auto date = onDay(*start + d)) {
                    return date;
                }
            }
        }
        return std::nullopt;
    }

    // The day of the month the rule names: its ordinal weekday, absent when the month has none; else its
    // day of the month or the last day, no later than the month's last day.
    std::optional<std::int64_t> ruleDay(std::int64_t year, std::int64_t monthNumber) const {
        const std::int64_t length = gregorianMonthLength(year, monthNumber);
        if (rule.weekdayOrdinal == 0) {
            return rule.lastDayOfMonth ? length : std::min(rule.dayOfMonth, length);
        }
        const std::int64_t w1 = weekdayOfDay(daysFromCivil(year, monthNumber, 1));
        const std::int64_t firstDay = ((rule.ordinalWeekday - w1 + 7) % 7) + 1;
        const std::int64_t last = (length - firstDay) / 7;
        const std::int64_t position =
            rule.weekdayOrdinal > 0 ? rule.weekdayOrdinal - 1 : last + 1 + rule.weekdayOrdinal;
        if (position < 0 || position > last) {
            return std::nullopt;
        }
        return firstDay + 7 * position;
    }

    // The rule's day in this month, or up to three times `step` months on.
    std::optional<Date> nextMonthDay(std::int64_t thisYear, std::int64_t thisMonth) const {
        for (const std::int64_t k : {0, 1, 2, 3}) {
            const auto months = checkedMul(k, step);
            const auto index = months ? checkedAdd(thisMonth - 1, *months) : std::nullopt;
            if (!index || *index > kMaxYear * 12) {
                continue;
            }
            const std::int64_t year = thisYear + floorDiv(*index, 12);
            const std::int64_t monthNumber = *index - floorDiv(*index, 12) * 12 + 1;
            const auto day = ruleDay(year, monthNumber);
            if (!day) {
                continue;
            }
            if (auto date = at(year, monthNumber, *day)) {
                return date;
            }
        }
        return std::nullopt;
    }

    // The rule's month and day this year, or `step` or twice `step` years on.
    std::optional<Date> nextYearDay(std::int64_t thisYear) const {
        for (const std::int64_t k : {0, 1, 2}) {
            const auto offset = checkedMul(k, step);
            const auto y = offset ? checkedAdd(thisYear, *offset) : std::nullopt;
            if (!y || *y > kMaxYear) {
                continue;
            }
            if (auto date =
                    at(*y, rule.month, std::min(rule.dayOfMonth, gregorianMonthLength(*y, rule.month)))) {
                return date;
            }
        }
        return std::nullopt;
    }
};

// The searches through the calendar's own field arithmetic, one per frequency. Each tries the period
// that holds `after` and the next few steps of `step` periods, and gives the first candidate later than
// `after`; absent when the calendar cannot build one or the arithmetic overflows.

bool isLaterThan(const std::optional<Date>& date, Date after) {
    return date && *date > after;
}

// The rule's minute in the hour that holds `after`, or `step` or twice `step` hours on.
std::optional<Date> nextHourByCalendar(const RepeatRule& rule, std::int64_t step, Date after,
                                       const Calendar& calendar) {
    const auto hourInterval = calendar.dateInterval(CalendarComponent::hour, after);
    if (!hourInterval) {
        return std::nullopt;
    }
    const Date base = hourInterval->start.adding(static_cast<double>(rule.minute) * 60.0);
    for (const std::int64_t k : {0, 1, 2}) {
        const auto seconds = checkedMul(step, k * 3600);
        if (!seconds) {
            continue;
        }
        const Date c = base.adding(static_cast<double>(*seconds));
        if (Calendar::isRepresentable(c) && c > after) {
            return c;
        }
    }
    return std::nullopt;
}

// The rule's time on the day of `after`, or `step` or twice `step` days on.
std::optional<Date> nextDayByCalendar(const RepeatRule& rule, std::int64_t step, Date after,
                                      const Calendar& calendar) {
    const Date startOfDay = calendar.startOfDay(after);
    for (const std::int64_t k : {0, 1, 2}) {
        const auto days = checkedMul(k, step);
        const auto day = days ? calendar.adding(CalendarComponent::day, *days, startOfDay) : std::nullopt;
        if (!day) {
            continue;
        }
        const auto c = calendar.components(*day);
        if (!c.year || !c.month || !c.day) {
            continue;
        }
        if (auto date = candidate(calendar, *c.year, *c.month, *c.day, rule.hour, rule.minute);
            isLaterThan(date, after)) {
            return date;
        }
    }
    return std::nullopt;
}

// The first of the rule's weekdays (the weekday of `after` when it names none) in the week of `after`,
// or `step` or twice `step` weeks on.
std::optional<Date> nextWeekdayByCalendar(const RepeatRule& rule, std::int64_t step, Date after,
                                          const Calendar& calendar) {
    const auto week = calendar.dateInterval(CalendarComponent::weekOfYear, after);
    if (!week) {
        return std::nullopt;
    }
    std::set<std::int64_t> wanted = rule.weekdays;
    if (wanted.empty()) {
        if (const auto weekday = calendar.components(after).weekday) {
            wanted.insert(*weekday);
        }
    }
    for (const std::int64_t w : {0, 1, 2}) {
        const auto weeks = checkedMul(w, step);
        const auto weekStart =
            weeks ? calendar.adding(CalendarComponent::weekOfYear, *weeks, week->start) : std::nullopt;
        if (!weekStart) {
            continue;
        }
        for (std::int64_t d = 0; d < 7; ++d) {
            const auto day = calendar.adding(CalendarComponent::day, d, *weekStart);
            if (!day) {
                continue;
            }
            const auto c = calendar.components(*day);
            if (!c.weekday || !wanted.contains(*c.weekday)) {
                continue;
            }
            if (auto date = candidate(calendar, *c.year, *c.month, *c.day, rule.hour, rule.minute);
                isLaterThan(date, after)) {
                return date;
            }
        }
    }
    return std::nullopt;
}

// The day of the month the rule names: its ordinal weekday, absent when the month has none (no fifth
// Monday) or its first day cannot be built; otherwise its day of the month or the last day, no later
// than the month's last day.
std::optional<std::int64_t> ruleDayByCalendar(const RepeatRule& rule, std::int64_t year,
                                              std::int64_t monthNumber, const Calendar& calendar) {
    if (rule.weekdayOrdinal == 0) {
        const std::int64_t length = monthLength(calendar, year, monthNumber).value_or(28);
        return rule.lastDayOfMonth ? length : std::min(rule.dayOfMonth, length);
    }
    const auto first = calendar.date(year, monthNumber, 1);
    if (!first) {
        return std::nullopt;
    }
    const std::int64_t dim = RepeatRule::daysInMonth(year, monthNumber, calendar);
    const std::int64_t w1 = calendar.components(*first).weekday.value_or(1);
    const std::int64_t firstDay = ((rule.ordinalWeekday - w1 + 7) % 7) + 1;
    const std::int64_t last = (dim - firstDay) / 7;
    const std::int64_t index =
        rule.weekdayOrdinal > 0 ? rule.weekdayOrdinal - 1 : last + 1 + rule.weekdayOrdinal;
    if (index < 0 || index > last) {
        return std::nullopt;
    }
    return firstDay + 7 * index;
}

// The rule's day in the month of `after`, or up to three times `step` months on.
std::optional<Date> nextMonthDayByCalendar(const RepeatRule& rule, std::int64_t step, Date after,
                                           const Calendar& calendar) {
    const auto c = calendar.components(after);
    if (!c.year || !c.month) {
        return std::nullopt;
    }
    const auto firstMonth = calendar.date(*c.year, *c.month, 1);
    if (!firstMonth) {
        return std::nullopt;
    }
    for (const std::int64_t k : {0, 1, 2, 3}) {
        const auto months = checkedMul(k, step);
        const auto monthStart =
            months ? calendar.adding(CalendarComponent::month, *months, *firstMonth) : std::nullopt;
        if (!monthStart) {
            continue;
        }
        const auto mc = calendar.components(*monthStart);
        if (!mc.year || !mc.month) {
            continue;
        }
        const auto day = ruleDayByCalendar(rule, *mc.year, *mc.month, calendar);
        if (!day) {
            continue;
        }
        if (auto date = candidate(calendar, *mc.year, *mc.month, *day, rule.hour, rule.minute);
            isLaterThan(date, after)) {
            return date;
        }
    }
    return std::nullopt;
}

// The rule's month and day in the year of `after`, or `step` or twice `step` years on.
std::optional<Date> nextYearDayByCalendar(const RepeatRule& rule, std::int64_t step, Date after,
                                          const Calendar& calendar) {
    const auto year = calendar.components(after).year;
    if (!year) {
        return std::nullopt;
    }
    for (const std::int64_t k : {0, 1, 2}) {
        const auto offset = checkedMul(k, step);
        const auto y = offset ? checkedAdd(*year, *offset) : std::nullopt;
        if (!y) {
            continue;
        }
        const auto length = monthLength(calendar, *y, rule.month);
        const std::int64_t day = std::min(rule.dayOfMonth, length.value_or(28));
        if (auto date = candidate(calendar, *y, rule.month, day, rule.hour, rule.minute);
            isLaterThan(date, after)) {
            return date;
        }
    }
    return std::nullopt;
}

} // namespace

RepeatRule::RepeatRule(Frequency frequency_, std::int64_t interval_, std::int64_t hour_, std::int64_t minute_,
                       const std::set<std::int64_t>& weekdays_, std::int64_t dayOfMonth_,
                       bool lastDayOfMonth_, std::int64_t weekdayOrdinal_, std::int64_t ordinalWeekday_,
                       std::int64_t month_)
    : frequency(frequency_), interval(clampInterval(interval_)), hour(std::clamp<std::int64_t>(hour_, 0, 23)),
      minute(std::clamp<std::int64_t>(minute_, 0, 59)), weekdays(clampWeekdays(weekdays_)),
      dayOfMonth(std::clamp<std::int64_t>(dayOfMonth_, 1, 31)), lastDayOfMonth(lastDayOfMonth_),
      weekdayOrdinal(clampOrdinal(weekdayOrdinal_)), ordinalWeekday(clampOrdinalWeekday(ordinalWeekday_)),
      month(std::clamp<std::int64_t>(month_, 1, 12)) {}

RepeatRule::RepeatRule(Frequency frequency_, std::int64_t interval_, Date date, const Calendar& calendar)
    : frequency(frequency_), interval(clampInterval(interval_)) {
    const auto c = calendar.components(date);
    hour = std::clamp<std::int64_t>(c.hour.value_or(9), 0, 23);
    minute = std::clamp<std::int64_t>(c.minute.value_or(0), 0, 59);
    weekdays = clampWeekdays({c.weekday.value_or(1)});
    dayOfMonth = std::clamp<std::int64_t>(c.day.value_or(1), 1, 31);
    month = std::clamp<std::int64_t>(c.month.value_or(1), 1, 12);
}

std::optional<Date> RepeatRule::nextOccurrence(Date after, const Calendar& calendar) const {
    if (frequency == Frequency::hourly) {
        return nextOccurrenceByCalendar(after, calendar);
    }
    const auto c = calendar.components(after);
    if (!c.year || !c.month || !c.day || !c.weekday) {
        return std::nullopt;
    }
    if (*c.year < kFirstDayCountedYear) {
        return nextOccurrenceByCalendar(after, calendar);
    }
    const DayCountedSearch search{*this, calendar, after, interval > 1 ? interval : 1};
    const std::int64_t today = daysFromCivil(*c.year, *c.month, *c.day);
    switch (frequency) {
    case Frequency::hourly:
        break;
    case Frequency::daily:
        return search.nextDay(today);
    case Frequency::weekly:
        return search.nextWeekday(today, *c.weekday);
    case Frequency::monthly:
        return search.nextMonthDay(*c.year, *c.month);
    case Frequency::yearly:
        return search.nextYearDay(*c.year);
    }
    return std::nullopt;
}

std::optional<Date> RepeatRule::nextOccurrenceByCalendar(Date after, const Calendar& calendar) const {
    const std::int64_t step = interval > 1 ? interval : 1;
    switch (frequency) {
    case Frequency::hourly:
        return nextHourByCalendar(*this, step, after, calendar);
    case Frequency::daily:
        return nextDayByCalendar(*this, step, after, calendar);
    case Frequency::weekly:
        return nextWeekdayByCalendar(*this, step, after, calendar);
    case Frequency::monthly:
        return nextMonthDayByCalendar(*this, step, after, calendar);
    case Frequency::yearly:
        return nextYearDayByCalendar(*this, step, after, calendar);
    }
    return std::nullopt;
}

std::vector<Date> RepeatRule::nextOccurrences(Date after, std::int64_t count,
                                              const Calendar& calendar) const {
    std::vector<Date> out;
    if (count <= 0) {
        return out;
    }
    Date current = after;
    while (static_cast<std::int64_t>(out.size()) < count) {
        const auto next = nextOccurrence(current, calendar);
        if (!next) {
            break;
        }
        out.push_back(*next);
        current = *next;
    }
    return out;
}

std::int64_t RepeatRule::daysInMonth(std::int64_t year, std::int64_t month, const Calendar& calendar) {
    return monthLength(calendar, year, month).value_or(28);
}

RepeatRule::OrdinalPosition RepeatRule::ordinalPosition(Date date, const Calendar& calendar) {
    const auto c = calendar.components(date);
    const std::int64_t day = c.day.value_or(1);
    OrdinalPosition out;
    out.ordinal = day - 1 <= 27 ? (day - 1) / 7 + 1 : -1;
    out.weekday = c.weekday.value_or(1);
    return out;
}

std::string_view toRaw(RepeatRule::Frequency frequency) {
    switch (frequency) {
    case RepeatRule::Frequency::hourly:
        return "hourly";
    case RepeatRule::Frequency::daily:
        return "daily";
    case RepeatRule::Frequency::weekly:
        return "weekly";
    case RepeatRule::Frequency::monthly:
        return "monthly";
    case RepeatRule::Frequency::yearly:
        return "yearly";
    }
    return "daily";
}

template <> std::optional<RepeatRule::Frequency> fromRaw<RepeatRule::Frequency>(std::string_view raw) {
    for (const auto frequency : RepeatRule::allFrequencies) {
        if (toRaw(frequency) == raw) {
            return frequency;
        }
    }
    return std::nullopt;
}

json::OrderedJson RepeatRule::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["frequency"] = std::string(toRaw(frequency));
    out["interval"] = interval;
    out["hour"] = hour;
    out["minute"] = minute;
    out["weekdays"] = json::OrderedJson::array();
    for (const auto day : weekdays) { // std::set: ascending
        out["weekdays"].push_back(day);
    }
    out["dayOfMonth"] = dayOfMonth;
    out["lastDayOfMonth"] = lastDayOfMonth;
    out["weekdayOrdinal"] = weekdayOrdinal;
    out["ordinalWeekday"] = ordinalWeekday;
    out["month"] = month;
    return out;
}

RepeatRule RepeatRule::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    const auto raw = reader.requiredString("frequency");
    const auto frequency = fromRaw<Frequency>(raw);
    if (!frequency) {
        throw json::DecodeError(reader.pathOf("frequency"), "frecuencia desconocida");
    }
    std::set<std::int64_t> days;
    if (const json::Json* list = reader.find("weekdays"); list != nullptr && !list->is_null()) {
        if (!list->is_array()) {
            throw json::DecodeError(reader.pathOf("weekdays"), "se esperaba una lista");
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto day = json::asInt64((*list)[i]);
            if (!day) {
                throw json::DecodeError(json::indexPath(reader.pathOf("weekdays"), i),
                                        "se esperaba un entero");
            }
            days.insert(*day);
        }
    }
    return RepeatRule(
        *frequency, reader.optionalInt("interval").value_or(1), reader.optionalInt("hour").value_or(9),
        reader.optionalInt("minute").value_or(0), days, reader.optionalInt("dayOfMonth").value_or(1),
        reader.optionalBool("lastDayOfMonth").value_or(false),
        reader.optionalInt("weekdayOrdinal").value_or(0), reader.optionalInt("ordinalWeekday").value_or(1),
        reader.optionalInt("month").value_or(1));
}

} // namespace brisvel::core

std::size_t
std::hash<brisvel::core::RepeatRule>::operator()(const brisvel::core::RepeatRule& rule) const noexcept {
    using brisvel::core::hashCombine;
    std::size_t seed = std::hash<std::string_view>{}(brisvel::core::toRaw(rule.frequency));
    const std::hash<std::int64_t> h;
    hashCombine(seed, h(rule.interval));
    hashCombine(seed, h(rule.hour));
    hashCombine(seed, h(rule.minute));
    std::size_t days = 0; // order-independent
    for (const auto day : rule.weekdays) {
        days += h(day) * 0x9E3779B97F4A7C15ULL;
    }
    hashCombine(seed, days);
    hashCombine(seed, h(rule.dayOfMonth));
    hashCombine(seed, std::hash<bool>{}(rule.lastDayOfMonth));
    hashCombine(seed, h(rule.weekdayOrdinal));
    hashCombine(seed, h(rule.ordinalWeekday));
    hashCombine(seed, h(rule.month));
    return seed;
}
