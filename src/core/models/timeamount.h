#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/hash.h"
#include "core/foundation/json.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brisvel::core {

// A duration counted in calendar units: snooze amounts, follow-up intervals, quick adjustments.
struct TimeAmount {
    enum class Unit { minute, hour, day, week, month };
    static constexpr std::array<Unit, 5> allUnits{Unit::minute, Unit::hour, Unit::day, Unit::week,
                                                  Unit::month};

    std::int64_t value = 0;
    Unit unit = Unit::minute;

    // The calendar component used for arithmetic, and the unit's length in seconds (ordering and fallback).
    static CalendarComponent calendarComponent(Unit unit);
    static double seconds(Unit unit);

    // The decimal value followed by the unit's raw value: "10minute", "-3day".
    std::string id() const;
    // value × seconds of the unit, as a double: the ordering key.
    double length() const { return static_cast<double>(value) * seconds(unit); }
    // Unit words without the number: singular exactly when |value| is 1.
    std::string shortUnitLabel() const;
    std::string unitLabel() const;

    // The date moved forward (back) by the amount in calendar units; when the calendar gives no date,
    // by value × seconds of the unit.
    Date added(Date date, const Calendar& calendar) const;
    Date subtracted(Date date, const Calendar& calendar) const;

    // {"value": integer, "unit": raw value}; decoding is strict and throws json::DecodeError.
    json::OrderedJson toJson() const;
    static TimeAmount fromJson(const json::Json& value, const std::string& path = {});

    // Equal means same value and same unit: 60 minutes and 1 hour are not equal.
    bool operator==(const TimeAmount&) const = default;
    // Ordering is by length only, so 60 minutes is neither less nor greater than 1 hour.
    friend bool operator<(const TimeAmount& a, const TimeAmount& b) { return a.length() < b.length(); }
    friend bool operator>(const TimeAmount& a, const TimeAmount& b) { return b < a; }
    friend bool operator<=(const TimeAmount& a, const TimeAmount& b) { return !(b < a); }
    friend bool operator>=(const TimeAmount& a, const TimeAmount& b) { return !(a < b); }
};

std::string_view toRaw(TimeAmount::Unit unit);
template <class E> std::optional<E> fromRaw(std::string_view raw);
template <> std::optional<TimeAmount::Unit> fromRaw<TimeAmount::Unit>(std::string_view raw);

// A wall-clock time of day.
struct TimeOfDay {
    std::int64_t hour = 0;
    std::int64_t minute = 0;

    // The date's hour and minute in the calendar (missing parts count as 0), clamped to 0...23 and 0...59.
    static TimeOfDay fromDate(Date date, const Calendar& calendar);
    // The given day at this time, seconds zero; the day unchanged when the calendar cannot build it.
    Date date(Date day, const Calendar& calendar) const;

    // {"hour": integer, "minute": integer}; both required, not clamped.
    json::OrderedJson toJson() const;
    static TimeOfDay fromJson(const json::Json& value, const std::string& path = {});

    bool operator==(const TimeOfDay&) const = default;
    friend bool operator<(const TimeOfDay& a, const TimeOfDay& b) {
        return a.hour < b.hour || (a.hour == b.hour && a.minute < b.minute);
    }
    friend bool operator>(const TimeOfDay& a, const TimeOfDay& b) { return b < a; }
    friend bool operator<=(const TimeOfDay& a, const TimeOfDay& b) { return !(b < a); }
    friend bool operator>=(const TimeOfDay& a, const TimeOfDay& b) { return !(a < b); }
};

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::TimeAmount> {
    std::size_t operator()(const brisvel::core::TimeAmount& amount) const noexcept;
};
template <> struct std::hash<brisvel::core::TimeOfDay> {
    std::size_t operator()(const brisvel::core::TimeOfDay& time) const noexcept;
};
