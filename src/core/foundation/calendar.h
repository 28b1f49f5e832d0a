#pragma once

#include "core/foundation/date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/uversion.h>
#include <vector>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace brisvel::core {

enum class CalendarComponent { year, month, weekOfYear, day, hour, minute, second };

// Wall-clock fields of a date. Absent fields are "not given" (when building) or "not known".
struct DateComponents {
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> month;   // 1...12
    std::optional<std::int64_t> day;     // 1...31
    std::optional<std::int64_t> hour;    // 0...23
    std::optional<std::int64_t> minute;  // 0...59
    std::optional<std::int64_t> second;  // 0...59
    std::optional<std::int64_t> weekday; // 1 = Sunday ... 7 = Saturday, in every locale
};

struct DateInterval {
    Date start;
    double duration = 0.0;
    Date end() const { return start.adding(duration); }
};

// The Gregorian calendar in one time zone, with a locale and a first weekday.
//
// Rules, as every date rule of the app relies on them:
// - adding seconds, minutes or hours is elapsed time;
// - adding days, weeks, months or years keeps the wall clock and caps the day at the month's end;
// - a wall time skipped by a daylight-saving change moves forward by the size of the gap;
// - a wall time that occurs twice takes the earlier instant;
// - the start of an hour or minute is the floor of the local time, not a reset of fields.
//
// One ICU calendar is kept per object and reused; an object must not be used from two threads at once.
class Calendar {
public:
    // zoneId: an Olson id ("Europe/Madrid"); an unknown id gives UTC. localeId: "es_ES".
    // firstWeekday: 1 = Sunday ... 7 = Saturday; 0 takes the locale's.
    Calendar(std::string_view zoneId, std::string_view localeId, int firstWeekday = 0);
    // The host's calendar, detected now: time zone, locale and the locale's first weekday.
    static Calendar current();

    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    ~Calendar();

    const std::string& timeZoneId() const { return m_zoneId; }
    const std::string& localeId() const { return m_localeId; }
    int firstWeekday() const { return m_firstWeekday; }

    // Year, month, day, hour, minute, second and weekday of the date.
    DateComponents components(Date date) const;
    // The date the wall-clock fields name; seconds not given count as 0, and an out-of-range day
    // carries into the next month. Absent when the fields cannot name a date.
    std::optional<Date> date(const DateComponents& components) const;
    std::optional<Date> date(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0,
                             std::int64_t minute = 0, std::int64_t second = 0) const;

    // The date `value` units after `date` (before, when negative). Absent when the result is out of range.
    std::optional<Date> adding(CalendarComponent component, std::int64_t value, Date date) const;

    Date startOfDay(Date date) const;
    // The interval of the hour, day, week (starting on the first weekday), month or year holding the date.
    std::optional<DateInterval> dateInterval(CalendarComponent component, Date date) const;
    bool isDateInSameDay(Date a, Date b) const;
    // Number of days of the month that holds the date.
    std::optional<std::int64_t> daysInMonth(Date date) const;
    // Seconds east of UTC at the instant.
    double utcOffset(Date date) const;
    // True when the UTC offset, reduced modulo `modulus` seconds, is the same at every instant from `from`
    // to `to` (both included): a whole-hour daylight-saving change keeps it, a half-hour one does not.
    // False also when it cannot be told (a zone without a transition history, or very many transitions).
    bool utcOffsetStaysCongruent(Date from, Date to, double modulus) const;
    // True when every wall-clock day from `from` to `to` is whole: no change of the UTC offset in between
    // skips or repeats wall times across a midnight, or a day or more of them. A wall time of such a day
    // then always falls on that day. False also when it cannot be told (very many transitions).
    bool wallDaysIntact(Date from, Date to) const;

    // True when the calendar can compute with the date (finite and within ICU's range).
    static bool isRepresentable(Date date);

private:
    bool setFields(const DateComponents& components) const;
    // The date of fields within years 1700...9999 by integer arithmetic; absent outside them.
    std::optional<Date> fastDate(const DateComponents& components) const;
    std::optional<Date> currentTime() const;

    std::string m_zoneId;
    std::string m_localeId;
    int m_firstWeekday = 1;
    mutable std::unique_ptr<icu::Calendar> m_calendar;
    // The span of instants whose transitions were examined, and the ones among them that break days.
    struct DayBreaks {
        bool scanned = false;
        double from = 0;
        double to = 0;
        std::vector<double> breaks; // unix milliseconds, ascending
    };
    mutable DayBreaks m_dayBreaks;
};

} // namespace brisvel::core
