/*
 * Does the arithmetic, labels, JSON and hashing of calendar amounts and times of day. An amount is
 * moved by the calendar first and by a fixed number of seconds only when the calendar gives no
 * date. The raw unit names link writing, reading, identifiers and hashing, so changing one affects
 * all four.
 */
#include "core/models/timeamount.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace brisvel::core {

CalendarComponent TimeAmount::calendarComponent(Unit unit) {
    switch (unit) {
    case Unit::minute:
        return CalendarComponent::minute;
    case Unit::hour:
        return CalendarComponent::hour;
    case Unit::day:
        return CalendarComponent::day;
    case Unit::week:
        return CalendarComponent::weekOfYear;
    case Unit::month:
        return CalendarComponent::month;
    }
    // Reached only by a value outside the enum, which counts as a minute, as in seconds and toRaw.
    return CalendarComponent::minute;
}

double TimeAmount::seconds(Unit unit) {
    switch (unit) {
    case Unit::minute:
        return 60;
    case Unit::hour:
        return 3600;
    case Unit::day:
        return 86400;
    case Unit::week:
        return 604800;
    case Unit::month:
        // A fixed length, although real months vary. It places 1 month after 4 weeks (2419200) and
        // before 5 weeks (3024000) when amounts are ordered.
        return 2629746;
    }
    return 60;
}

std::string_view toRaw(TimeAmount::Unit unit) {
    switch (unit) {
    case TimeAmount::Unit::minute:
        return "minute";
    case TimeAmount::Unit::hour:
        return "hour";
    case TimeAmount::Unit::day:
        return "day";
    case TimeAmount::Unit::week:
        return "week";
    case TimeAmount::Unit::month:
        return "month";
    }
    return "minute";
}

template <> std::optional<TimeAmount::Unit> fromRaw<TimeAmount::Unit>(std::string_view raw) {
    // Searching through toRaw keeps both directions on one set of names. A unit left out of
    // allUnits could be written but not read back. The match is exact, so "Minute" gives nothing.
    for (const auto unit : TimeAmount::allUnits) {
        if (toRaw(unit) == raw) {
            return unit;
        }
    }
    return std::nullopt;
}

std::string TimeAmount::id() const {
    return std::to_string(value) + std::string(toRaw(unit));
}

namespace {

// |value| == 1 without negating the most negative value.
bool isOne(std::int64_t value) {
    return value == 1 || value == -1;
}

} // namespace

std::string TimeAmount::shortUnitLabel() const {
    // Only day and month use this, because the other abbreviations are the same in singular and
    // plural.
    const bool one = isOne(value);
    switch (unit) {
    case Unit::minute:
        return "min";
    case Unit::hour:
        return "h";
    case Unit::day:
        return one ? "día" : "días";
    case Unit::week:
        return "sem.";
    case Unit::month:
        return one ? "mes" : "meses";
    }
    return {};
}

std::string TimeAmount::unitLabel() const {
    const bool one = isOne(value);
    switch (unit) {
    case Unit::minute:
        return one ? "minuto" : "minutos";
    case Unit::hour:
        return one ? "hora" : "horas";
    case Unit::day:
        return one ? "día" : "días";
    case Unit::week:
        return one ? "semana" : "semanas";
    case Unit::month:
        return one ? "mes" : "meses";
    }
    return {};
}

Date TimeAmount::added(Date date, const Calendar& calendar) const {
    // The calendar goes first because months differ in length and a day can last 23 or 25 hours
    // across a clock change, which a fixed number of seconds cannot follow.
    if (const auto moved = calendar.adding(calendarComponent(unit), value, date)) {
        return *moved;
    }
    return date.adding(static_cast<double>(value) * seconds(unit));
}

Date TimeAmount::subtracted(Date date, const Calendar& calendar) const {
    // The most negative value has no positive counterpart: the date stays unchanged.
    if (value == std::numeric_limits<std::int64_t>::min()) {
        return date;
    }
    // The negation cannot overflow, since the one value without a positive counterpart has
    // returned above.
    if (const auto moved = calendar.adding(calendarComponent(unit), -value, date)) {
        return *moved;
    }
    return date.adding(-static_cast<double>(value) * seconds(unit));
}

json::OrderedJson TimeAmount::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["value"] = value;
    // The name is stored rather than the enum's number, so reordering the enum leaves written
    // amounts readable.
    out["unit"] = std::string(toRaw(unit));
    return out;
}

TimeAmount TimeAmount::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    TimeAmount amount;
    // No range check is added here, so zero and negative amounts are accepted.
    amount.value = reader.requiredInt("value");
    const auto raw = reader.requiredString("unit");
    const auto unit = fromRaw<Unit>(raw);
    if (!unit) {
        // An unknown unit fails the decoding, unlike the minute fallback of the switches above,
        // and the error carries the path of the field.
        throw json::DecodeError(reader.pathOf("unit"), "unidad desconocida");
    }
    amount.unit = *unit;
    return amount;
}

TimeOfDay TimeOfDay::fromDate(Date date, const Calendar& calendar) {
    const auto c = calendar.components(date);
    return TimeOfDay{std::clamp<std::int64_t>(c.hour.value_or(0), 0, 23),
                     std::clamp<std::int64_t>(c.minute.value_or(0), 0, 59)};
}

Date TimeOfDay::date(Date day, const Calendar& calendar) const {
    const auto c = calendar.components(day);
    // Without all three parts there is no day to build on. The result is then the given date with
    // its own time of day, not this one.
    if (!c.year || !c.month || !c.day) {
        return day;
    }
    return calendar.date(*c.year, *c.month, *c.day, hour, minute, 0).value_or(day);
}

json::OrderedJson TimeOfDay::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out["hour"] = hour;
    out["minute"] = minute;
    return out;
}

TimeOfDay TimeOfDay::fromJson(const json::Json& value, const std::string& path) {
    const json::ObjectReader reader(value, path);
    // Braces evaluate from left to right, so an object lacking both fields fails on the hour.
    return TimeOfDay{reader.requiredInt("hour"), reader.requiredInt("minute")};
}

} // namespace brisvel::core

std::size_t
std::hash<brisvel::core::TimeAmount>::operator()(const brisvel::core::TimeAmount& amount) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(amount.value);
    // With the unit hashed beside the value, 60 minutes and 1 hour, which are unequal, do not hash
    // alike merely for having the same length.
    brisvel::core::hashCombine(seed, std::hash<std::string_view>{}(brisvel::core::toRaw(amount.unit)));
    return seed;
}

std::size_t
std::hash<brisvel::core::TimeOfDay>::operator()(const brisvel::core::TimeOfDay& time) const noexcept {
    std::size_t seed = std::hash<std::int64_t>{}(time.hour);
    brisvel::core::hashCombine(seed, std::hash<std::int64_t>{}(time.minute));
    return seed;
}
