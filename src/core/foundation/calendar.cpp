/*
 * Converts between instants and the wall-clock fields of one time zone, and does calendar
 * arithmetic on them. Dates from 1700 to 9999 are mostly converted with integer day counts plus
 * the zone's offset; other dates, and additions of days or longer units, go through one ICU
 * calendar. That calendar is scratch state shared by the const methods: each sets its time or
 * fields and reads the answer back at once, so those steps must not be interleaved. Day, week,
 * month and year intervals are composed from the conversions and additions. A separate cache
 * remembers offset changes already examined, and is valid only for the object's own zone.
 */
#include "core/foundation/calendar.h"

#include "core/foundation/civildate.h"
#include "core/foundation/hostenvironment.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

namespace brisvel::core {

namespace {

// ICU's representable range, in milliseconds since 1970.
constexpr double kMaxMillis = 183882168921600000.0;

// ICU takes calendar fields as 32-bit integers, so wider values must be refused before the cast,
// which would otherwise wrap them into a different date.
bool fitsInt32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Rejects NaN and infinities as well as instants beyond ICU's limits.
bool inRange(double millis) {
    return std::isfinite(millis) && std::fabs(millis) <= kMaxMillis;
}

// The GregorianCalendar constructor takes ownership of the zone passed to it, so the raw pointer
// is not deleted here. If construction fails, a GMT calendar in the root locale takes its place.
std::unique_ptr<icu::Calendar> makeCalendar(const std::string& zoneId, const std::string& localeId,
                                            int firstWeekday) {
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId));
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale(localeId.c_str()), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(),
                                                            icu::Locale::getRoot(), status);
    }
    calendar->setLenient(true);
    // These two options must agree with fastDate(), which resolves the same cases through offsets;
    // otherwise a wall time would change its meaning at the edge of the fast span.
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    // Any other number, 0 included, leaves the first weekday the locale gave the calendar.
    if (firstWeekday >= 1 && firstWeekday <= 7) {
        calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
    }
    return calendar;
}

// Local times from 1700 to 9999 are computed with integer arithmetic and the zone's offsets; outside
// that span (where ICU's calendar turns Julian, or years grow huge) ICU's calendar computes them.
constexpr std::int64_t kMsPerDay = 86400000;
constexpr std::int64_t kFastMinMillis = daysFromCivil(1700, 1, 1) * kMsPerDay;
// This is the midnight that begins 9999-12-31, so that last day itself already goes to ICU.
constexpr std::int64_t kFastMaxMillis = daysFromCivil(9999, 12, 31) * kMsPerDay;

// Rounds toward minus infinity, where C++ division truncates toward zero. One millisecond before
// 1970 must fall on day -1: floorDiv(-1, 86400000) is -1, while plain division gives 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// fmod keeps the sign of the dividend, so negative remainders are shifted into the range from 0 to
// m. An offset of -12600 s modulo 3600 gives -1800, then 1800.
double posMod(double a, double m) {
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

// The whole milliseconds since 1970 at or before the date (one in ICU's range). Exact: the date's whole
// seconds and its fraction are taken apart before the 978,307,200 s to 1970 are added, since adding them
// to the date itself rounds away the fraction's low bits and can carry a date into the next second.
std::int64_t floorUnixMillis(Date date) {
    // The floor also holds before the reference date: -0.25 s splits into -1 and 0.75, giving 750
    // ms within the second before it.
    const double whole = std::floor(date.secondsSinceReference);
    const double fraction = date.secondsSinceReference - whole; // exact; 1 only by rounding, just below 0
    const auto millis = std::min<std::int64_t>(static_cast<std::int64_t>(fraction * 1000.0), 999);
    return (static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(Date::kUnixEpochOffset)) * 1000 +
           millis;
}

// The date of a whole number of milliseconds since 1970: exact when it is a whole second.
Date dateOfUnixMillis(std::int64_t millis) {
    const std::int64_t sinceReference = millis - static_cast<std::int64_t>(Date::kUnixEpochOffset) * 1000;
    // Whole seconds skip the division by 1000.0, so interval starts on a second carry no rounding.
    if (sinceReference % 1000 == 0) {
        const std::int64_t seconds = sinceReference / 1000;
        return Date{static_cast<double>(seconds)};
    }
    return Date{static_cast<double>(sinceReference) / 1000.0};
}

} // namespace

// Resolves the zone first, because an id ICU does not know yields its "unknown" zone, which is
// replaced by UTC. The ids kept are ICU's own forms of the arguments, and makeCalendar() is given
// those.
Calendar::Calendar(std::string_view zoneId, std::string_view localeId, int firstWeekday) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
        icu::StringPiece(zoneId.data(), static_cast<std::int32_t>(zoneId.size())))));
    if (*zone == icu::TimeZone::getUnknown()) {
        m_zoneId = "UTC";
    } else {
        icu::UnicodeString id;
        zone->getID(id);
        id.toUTF8String(m_zoneId);
    }
    m_localeId = icu::Locale(std::string(localeId).c_str()).getName();
    m_calendar = makeCalendar(m_zoneId, m_localeId, firstWeekday);
    // Read back from the calendar, so a request of 0 is stored as the locale's actual day and the
    // week arithmetic can rely on 1...7.
    m_firstWeekday = static_cast<int>(m_calendar->getFirstDayOfWeek());
}

Calendar Calendar::current() {
    return Calendar(hostTimeZoneId(), hostLocaleId(), 0);
}

// Clones the ICU calendar, so that copies never disturb each other's scratch state. The examined
// offset changes can be copied along because the zone is the same.
Calendar::Calendar(const Calendar& other)
    : m_zoneId(other.m_zoneId), m_localeId(other.m_localeId), m_firstWeekday(other.m_firstWeekday),
      m_calendar(other.m_calendar->clone()), m_dayBreaks(other.m_dayBreaks) {}

// The cache must be replaced together with the zone; breaks kept from the former zone would give
// wrong answers in wallDaysIntact().
Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) {
        m_zoneId = other.m_zoneId;
        m_localeId = other.m_localeId;
        m_firstWeekday = other.m_firstWeekday;
        m_calendar.reset(other.m_calendar->clone());
        m_dayBreaks = other.m_dayBreaks;
    }
    return *this;
}

// Defaulted here, where icu::Calendar is a complete type, as the unique_ptr needs for deletion. A
// moved-from object has no ICU calendar left and must not compute dates until it is assigned
// again.
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
Calendar::~Calendar() = default;

// Returns all fields or none, so callers test a single one, such as the year, to learn whether the
// date could be read. If the offset lookup fails on the fast path, the ICU path below is tried.
DateComponents Calendar::components(Date date) const {
    DateComponents out;
    const double millis = date.unixMillis();
    if (!inRange(millis)) {
        return out;
    }
    if (millis >= static_cast<double>(kFastMinMillis) && millis <= static_cast<double>(kFastMaxMillis)) {
        std::int32_t raw = 0;
        std::int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        const std::int64_t whole = floorUnixMillis(date);
        m_calendar->getTimeZone().getOffset(static_cast<double>(whole), false, raw, dst, status);
        if (U_SUCCESS(status)) {
            // Shifting the instant by the offset lets the day and the time of day be split off as
            // if the local time were UTC.
            const std::int64_t local = whole + raw + dst;
            const std::int64_t days = floorDiv(local, kMsPerDay);
            const std::int64_t secondOfDay = (local - days * kMsPerDay) / 1000;
            const CivilDate civil = civilFromDays(days);
            out.year = civil.year;
            out.month = civil.month;
            out.day = civil.day;
            out.hour = secondOfDay / 3600;
            out.minute = secondOfDay / 60 % 60;
            out.second = secondOfDay % 60;
            // days % 7 lies in -6...6, and adding 11 keeps it positive. Day 0 gives 11 % 7 + 1 =
            // 5, Thursday; day -1 gives 10 % 7 + 1 = 4, Wednesday.
            out.weekday = (days % 7 + 11) % 7 + 1; // 1970-01-01 was a Thursday (5)
            return out;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(millis, status);
    const auto year = m_calendar->get(UCAL_EXTENDED_YEAR, status);
    const auto month = m_calendar->get(UCAL_MONTH, status);
    const auto day = m_calendar->get(UCAL_DATE, status);
    const auto hour = m_calendar->get(UCAL_HOUR_OF_DAY, status);
    const auto minute = m_calendar->get(UCAL_MINUTE, status);
    const auto second = m_calendar->get(UCAL_SECOND, status);
    const auto weekday = m_calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) {
        return out;
    }
    out.year = year;
    // ICU counts months from 0.
    out.month = month + 1;
    out.day = day;
    out.hour = hour;
    out.minute = minute;
    out.second = second;
    out.weekday = weekday;
    return out;
}

// Loads the fields into the ICU calendar for currentTime() to resolve; the weekday is not read.
// False means a field does not fit ICU's integers, and the calendar is then left untouched. The
// lowest 32-bit month is refused too, since subtracting 1 from it would overflow.
bool Calendar::setFields(const DateComponents& c) const {
    const auto fits = [](const std::optional<std::int64_t>& v) { return !v || fitsInt32(*v); };
    if (!fits(c.year) || !fits(c.month) || !fits(c.day) || !fits(c.hour) || !fits(c.minute) ||
        !fits(c.second) || (c.month && *c.month == std::numeric_limits<std::int32_t>::min())) {
        return false;
    }
    // Without this, fields left by an earlier call would mix into the new date.
    m_calendar->clear();
    if (c.year) {
        m_calendar->set(UCAL_EXTENDED_YEAR, static_cast<std::int32_t>(*c.year));
    }
    if (c.month) {
        m_calendar->set(UCAL_MONTH, static_cast<std::int32_t>(*c.month - 1));
    }
    if (c.day) {
        m_calendar->set(UCAL_DATE, static_cast<std::int32_t>(*c.day));
    }
    m_calendar->set(UCAL_HOUR_OF_DAY, c.hour ? static_cast<std::int32_t>(*c.hour) : 0);
    m_calendar->set(UCAL_MINUTE, c.minute ? static_cast<std::int32_t>(*c.minute) : 0);
    m_calendar->set(UCAL_SECOND, c.second ? static_cast<std::int32_t>(*c.second) : 0);
    return true;
}

// Makes ICU resolve whatever fields setFields() or add() left behind, so it must directly follow
// one of them.
std::optional<Date> Calendar::currentTime() const {
    UErrorCode status = U_ZERO_ERROR;
    const double millis = m_calendar->getTime(status);
    if (U_FAILURE(status) || !inRange(millis)) {
        return std::nullopt;
    }
    return Date::fromUnixMillis(millis);
}

// Absent means "not handled here", not "no such date": date() then asks ICU. The field limits are
// wider than the supported years, since fields may carry, yet small enough that the 64-bit
// arithmetic below cannot overflow.
std::optional<Date> Calendar::fastDate(const DateComponents& c) const {
    // Lenient fields: months beyond 1...12 carry into the year, days and times carry into the date.
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&m_calendar->getTimeZone());
    if (zone == nullptr || !c.year || !c.month || !c.day || *c.year < 1690 || *c.year > 10010 ||
        *c.month < -1200 || *c.month > 1200 || *c.day < -40000 || *c.day > 40000) {
        return std::nullopt;
    }
    const auto small = [](const std::optional<std::int64_t>& v) {
        return !v || (*v >= -1000000 && *v <= 1000000);
    };
    if (!small(c.hour) || !small(c.minute) || !small(c.second)) {
        return std::nullopt;
    }
    const std::int64_t monthIndex = *c.month - 1;
    // Month 14 of 2024 has index 13, which carries one year and gives month 2 of 2025. Month 0 has
    // index -1, which gives month 12 of 2023.
    const std::int64_t year = *c.year + floorDiv(monthIndex, 12);
    const std::int64_t month = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    // Counting from the first of the month lets the day run over: April 31 becomes May 1, and day
    // 0 the last day of the month before.
    const std::int64_t days = daysFromCivil(year, month, 1) + *c.day - 1;
    const std::int64_t local =
        days * kMsPerDay +
        (c.hour.value_or(0) * 3600 + c.minute.value_or(0) * 60 + c.second.value_or(0)) * 1000;
    // The day of margin at each end leaves room for the offset, which is subtracted only
    // afterwards.
    if (local < kFastMinMillis + kMsPerDay || local > kFastMaxMillis - kMsPerDay) {
        return std::nullopt;
    }
    // A skipped wall time is read with the offset before the change (it moves forward by the gap);
    // a repeated one takes the former offset (the earlier instant), as the ICU calendar is set up.
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // When clocks go from +1 h to +2 h at 02:00, the skipped 02:30 is read with +1 h: 01:30 UTC,
    // shown as 03:30. When they go back, the repeated 02:30 is read with +2 h, its first pass.
    zone->getOffsetFromLocal(static_cast<double>(local), UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst,
                             status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return Date::fromUnixMillis(static_cast<double>(local - raw - dst));
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
    if (const auto fast = fastDate(components)) {
        return fast;
    }
    if (!setFields(components)) {
        return std::nullopt;
    }
    return currentTime();
}

std::optional<Date> Calendar::date(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                   std::int64_t minute, std::int64_t second) const {
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    return date(c);
}

// Hours and shorter units are added as plain seconds; unitSeconds stays 0 for the others, which
// ICU adds on the wall clock. One month after January 31 is therefore the last day of February,
// and one day may last 23 or 25 hours.
std::optional<Date> Calendar::adding(CalendarComponent component, std::int64_t value, Date date) const {
    double unitSeconds = 0;
    UCalendarDateFields field = UCAL_DATE;
    switch (component) {
    case CalendarComponent::second:
        unitSeconds = 1;
        break;
    case CalendarComponent::minute:
        unitSeconds = 60;
        break;
    case CalendarComponent::hour:
        unitSeconds = 3600;
        break;
    case CalendarComponent::day:
        field = UCAL_DATE;
        break;
    case CalendarComponent::weekOfYear:
        field = UCAL_WEEK_OF_YEAR;
        break;
    case CalendarComponent::month:
        field = UCAL_MONTH;
        break;
    case CalendarComponent::year:
        field = UCAL_EXTENDED_YEAR;
        break;
    }
    if (!inRange(date.unixMillis())) {
        return std::nullopt;
    }
    if (unitSeconds > 0) {
        // Elapsed time: no wall-clock adjustment.
        const Date result = date.adding(static_cast<double>(value) * unitSeconds);
        return inRange(result.unixMillis()) ? std::optional<Date>(result) : std::nullopt;
    }
    if (!fitsInt32(value)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(date.unixMillis(), status);
    m_calendar->add(field, static_cast<std::int32_t>(value), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return currentTime();
}

// Where a clock change skips midnight, the result is the moment after the gap, such as 01:00. A
// date that cannot be converted comes back unchanged.
Date Calendar::startOfDay(Date date) const {
    const auto c = components(date);
    if (!c.year) {
        return date;
    }
    return this->date(*c.year, *c.month, *c.day).value_or(date);
}

std::optional<DateInterval> Calendar::dateInterval(CalendarComponent component, Date date) const {
    if (!inRange(date.unixMillis())) {
        return std::nullopt;
    }
    // The floor of the local time to whole units, in exact milliseconds: the start of a minute is a
    // whole second, never a hair before it.
    const auto floorTo = [&](std::int64_t unit) {
        const std::int64_t whole = floorUnixMillis(date);
        std::int32_t raw = 0;
        std::int32_t dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->getTimeZone().getOffset(static_cast<double>(whole), false, raw, dst, status);
        const std::int64_t offset = U_SUCCESS(status) ? std::int64_t{raw} + dst : 0;
        const std::int64_t unitMillis = unit * 1000;
        const std::int64_t start = floorDiv(whole + offset, unitMillis) * unitMillis - offset;
        return DateInterval{dateOfUnixMillis(start), static_cast<double>(unit)};
    };
    // The length is the distance between the two instants, so days and longer intervals include
    // any clock change inside them.
    const auto between = [](std::optional<Date> start,
                            std::optional<Date> end) -> std::optional<DateInterval> {
        if (!start || !end) {
            return std::nullopt;
        }
        return DateInterval{*start, end->secondsSince(*start)};
    };
    switch (component) {
    case CalendarComponent::second:
        return floorTo(1);
    case CalendarComponent::minute:
        return floorTo(60);
    case CalendarComponent::hour:
        return floorTo(3600);
    case CalendarComponent::day: {
        const Date start = startOfDay(date);
        const auto next = adding(CalendarComponent::day, 1, start);
        // The next day is floored again because adding() keeps the wall time: a day that starts at
        // 01:00, its midnight skipped, would otherwise end at 01:00 of the next.
        return between(start, next ? std::optional<Date>(startOfDay(*next)) : std::nullopt);
    }
    case CalendarComponent::weekOfYear: {
        const auto c = components(date);
        if (!c.weekday) {
            return std::nullopt;
        }
        // Days since the week began, 0...6. With Monday (2) first, a Sunday (1) gives (1 - 2 + 7)
        // % 7 = 6.
        const std::int64_t back = (*c.weekday - m_firstWeekday + 7) % 7;
        const auto first = adding(CalendarComponent::day, -back, date);
        if (!first) {
            return std::nullopt;
        }
        const Date start = startOfDay(*first);
        const auto next = adding(CalendarComponent::day, 7, start);
        return between(start, next ? std::optional<Date>(startOfDay(*next)) : std::nullopt);
    }
    case CalendarComponent::month: {
        const auto c = components(date);
        if (!c.year) {
            return std::nullopt;
        }
        // In December the month passed is 13, which date() carries into January of the next year.
        return between(this->date(*c.year, *c.month, 1), this->date(*c.year, *c.month + 1, 1));
    }
    case CalendarComponent::year: {
        const auto c = components(date);
        if (!c.year) {
            return std::nullopt;
        }
        return between(this->date(*c.year, 1, 1), this->date(*c.year + 1, 1, 1));
    }
    }
    return std::nullopt;
}

// Dates that cannot be converted are in no common day, even when they are equal.
bool Calendar::isDateInSameDay(Date a, Date b) const {
    const auto ca = components(a);
    const auto cb = components(b);
    return ca.year && cb.year && ca.year == cb.year && ca.month == cb.month && ca.day == cb.day;
}

std::optional<std::int64_t> Calendar::daysInMonth(Date date) const {
    if (!inRange(date.unixMillis())) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(date.unixMillis(), status);
    const auto days = m_calendar->getActualMaximum(UCAL_DAY_OF_MONTH, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return days;
}

// A failed lookup gives 0, the same value as UTC.
double Calendar::utcOffset(Date date) const {
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->getTimeZone().getOffset(date.unixMillis(), false, raw, dst, status);
    if (U_FAILURE(status)) {
        return 0;
    }
    return (raw + dst) / 1000.0;
}

// Compares the offset at the start with the one after each later transition. With a modulus of
// 3600, a change from 3600 to 7200 stays at 0, while one from 37800 to 39600 goes from 1800 to 0
// and fails.
bool Calendar::utcOffsetStaysCongruent(Date from, Date to, double modulus) const {
    // A span of centuries crosses a few hundred transitions; more than this is not worth walking.
    constexpr int kMaxTransitions = 4096;
    // Written as !(modulus > 0) so that NaN is refused too.
    if (!inRange(from.unixMillis()) || !inRange(to.unixMillis()) || to < from || !(modulus > 0)) {
        return false;
    }
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&m_calendar->getTimeZone());
    if (zone == nullptr) {
        return false;
    }
    const double reduced = posMod(utcOffset(from), modulus);
    UDate base = from.unixMillis();
    icu::TimeZoneTransition transition;
    // The search excludes its base: a transition exactly at the start is already part of the
    // starting offset, and moving the base to each one found makes the loop advance.
    for (int seen = 0; zone->getNextTransition(base, false, transition); ++seen) {
        if (transition.getTime() > to.unixMillis()) {
            return true;
        }
        const icu::TimeZoneRule* rule = transition.getTo();
        if (seen >= kMaxTransitions || rule == nullptr ||
            posMod((rule->getRawOffset() + rule->getDSTSavings()) / 1000.0, modulus) != reduced) {
            return false;
        }
        base = transition.getTime();
    }
    return true;
}

// Answers from a cache holding one contiguous span of examined time. A query reaching outside it
// scans only the missing part on either side, including any stretch between the span and the
// query, and repeated queries inside it cost just a binary search.
bool Calendar::wallDaysIntact(Date from, Date to) const {
    constexpr int kMaxTransitions = 4096;
    constexpr double kDayMillis = 86400000.0;
    if (!inRange(from.unixMillis()) || !inRange(to.unixMillis()) || to < from) {
        return false;
    }
    const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(&m_calendar->getTimeZone());
    if (zone == nullptr) {
        return false;
    }
    // Examines the transitions after `start` up to `end`; false when there are too many.
    const auto scan = [zone, this](double start, double end) {
        UDate base = start;
        icu::TimeZoneTransition transition;
        for (int seen = 0; zone->getNextTransition(base, false, transition); ++seen) {
            const double at = transition.getTime();
            if (at > end) {
                return true;
            }
            const icu::TimeZoneRule* before = transition.getFrom();
            const icu::TimeZoneRule* after = transition.getTo();
            if (seen >= kMaxTransitions || before == nullptr || after == nullptr) {
                return false;
            }
            const double o1 = before->getRawOffset() + before->getDSTSavings();
            const double o2 = after->getRawOffset() + after->getDSTSavings();
            // The wall times skipped or repeated: [low, high) in local milliseconds.
            const double low = at + std::min(o1, o2);
            const double high = at + std::max(o1, o2);
            if (high - low >= kDayMillis ||
                std::floor(low / kDayMillis) != std::floor((high - 1) / kDayMillis)) {
                m_dayBreaks.breaks.push_back(at);
            }
            base = at;
        }
        return true;
    };
    DayBreaks& cache = m_dayBreaks;
    const double start = from.unixMillis();
    const double end = to.unixMillis();
    if (!cache.scanned) {
        // Starting 1 ms early includes a transition exactly at the start. A scan that gives up may
        // already have added breaks, so the cache is emptied.
        if (!scan(start - 1, end)) {
            cache = {};
            return false;
        }
        cache.scanned = true;
        cache.from = start;
        cache.to = end;
    }
    if (start < cache.from) {
        const std::size_t kept = cache.breaks.size();
        // Ends 1 ms before the cached start, exactly where the earlier scan began, so no
        // transition is recorded twice or missed.
        if (!scan(start - 1, cache.from - 1)) {
            cache.breaks.resize(kept);
            return false;
        }
        // The earlier breaks were appended at the end and must move to the front, since the binary
        // search needs ascending order: 50, 60, 10, 20 becomes 10, 20, 50, 60.
        std::rotate(cache.breaks.begin(), cache.breaks.begin() + static_cast<std::ptrdiff_t>(kept),
                    cache.breaks.end());
        cache.from = start;
    }
    if (end > cache.to) {
        const std::size_t kept = cache.breaks.size();
        if (!scan(cache.to, end)) {
            cache.breaks.resize(kept);
            return false;
        }
        cache.to = end;
    }
    // Finds the first break at or after the start; the days are intact if there is none or it lies
    // past the end.
    const auto first = std::lower_bound(cache.breaks.begin(), cache.breaks.end(), start);
    return first == cache.breaks.end() || *first > end;
}

bool Calendar::isRepresentable(Date date) {
    return inRange(date.unixMillis());
}

} // namespace brisvel::core
