/*
 * Converts between internet date texts and Date values with integer arithmetic on civil days.
 * Parsing walks a small cursor over the text, checks the ranges once the whole form has been read,
 * and turns the fields into seconds since 1970 and then into the reference Date uses. Formatting
 * goes the other way, from whole seconds to days and a second of the day. Fractions are kept apart
 * from the whole seconds in both directions to preserve precision.
 */
#include "core/importing/internetdate.h"

#include "core/foundation/civildate.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace brisvel::core {

namespace {

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool isLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be known to lie in 1...12, as it indexes the table directly.
std::int64_t daysInMonth(std::int64_t y, std::int64_t m) {
    static constexpr std::int64_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A cursor over the text. A failed digits or literal call leaves the position where it was, and
// the viewed text must outlive the reader.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    // Exactly `count` ASCII digits.
    std::optional<std::int64_t> digits(std::size_t count) {
        if (m_pos + count > m_text.size()) {
            return std::nullopt;
        }
        std::int64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char c = m_text[m_pos + i];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        // The position moves only once all the digits have been accepted.
        m_pos += count;
        return value;
    }

    bool literal(char c) {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<char> peek() const {
        return m_pos < m_text.size() ? std::optional<char>(m_text[m_pos]) : std::nullopt;
    }

    bool atEnd() const { return m_pos == m_text.size(); }

    // One or more digits read as a fraction of one: "25" gives 0.25.
    std::optional<double> fraction() {
        double value = 0.0;
        double scale = 1.0;
        std::size_t count = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            if (count < 17) { // past double precision further digits change nothing
                scale /= 10.0;
                value += (m_text[m_pos] - '0') * scale;
            }
            ++count;
            ++m_pos;
        }
        // A dot with no digit after it is an error, not a zero fraction, so "08:30:00.Z" is
        // rejected.
        return count == 0 ? std::nullopt : std::optional<double>(value);
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

std::optional<Date> InternetDate::parse(std::string_view text) {
    Reader in(text);
    const auto year = in.digits(4);
    if (!year || !in.literal('-')) {
        return std::nullopt;
    }
    const auto month = in.digits(2);
    if (!month || !in.literal('-')) {
        return std::nullopt;
    }
    const auto day = in.digits(2);
    if (!day || !in.literal('T')) {
        return std::nullopt;
    }
    const auto hour = in.digits(2);
    if (!hour || !in.literal(':')) {
        return std::nullopt;
    }
    const auto minute = in.digits(2);
    if (!minute || !in.literal(':')) {
        return std::nullopt;
    }
    const auto second = in.digits(2);
    if (!second) {
        return std::nullopt;
    }
    double fraction = 0.0;
    if (in.literal('.')) {
        const auto value = in.fraction();
        if (!value) {
            return std::nullopt;
        }
        fraction = *value;
    }
    std::int64_t offsetSeconds = 0;
    if (!in.literal('Z')) {
        const auto sign = in.peek();
        // At the end of the text peek gives an empty optional, which differs from both signs, so
        // this test also guards the dereference below.
        if (sign != '+' && sign != '-') {
            return std::nullopt;
        }
        in.literal(*sign);
        const auto offsetHours = in.digits(2);
        if (!offsetHours || !in.literal(':')) {
            return std::nullopt;
        }
        const auto offsetMinutes = in.digits(2);
        if (!offsetMinutes || *offsetHours > 23 || *offsetMinutes > 59) {
            return std::nullopt;
        }
        // The offset is what local time is ahead of UTC, so it is subtracted later: 08:30 at
        // "+01:00" gives 3600 and becomes 07:30 UTC.
        offsetSeconds = (*offsetHours * 3600 + *offsetMinutes * 60) * (*sign == '-' ? -1 : 1);
    }
    // The month is tested before the day because daysInMonth relies on it, and the short-circuit
    // keeps that order. Text left over after the zone is rejected here too.
    if (!in.atEnd() || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month) ||
        *hour > 23 || *minute > 59 || *second > 59) {
        return std::nullopt;
    }
    const std::int64_t seconds =
        daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
    // Whole seconds relative to 2001 first, so that the fraction is added to an exact value.
    const auto sinceReference =
        static_cast<double>(seconds - static_cast<std::int64_t>(Date::kUnixEpochOffset));
    return Date{sinceReference + fraction};
}

std::string InternetDate::formatUtc(Date date) {
    // The whole second is taken before the seconds to 1970 are added: adding them to the date itself
    // rounds away the fraction's low bits, which can carry a date into the next second.
    const double whole = std::floor(date.secondsSinceReference);
    // Doubles of this size still hold every whole number, and the conversion and the sum below
    // stay well inside 64 bits. A finite date beyond the bound also gives the empty text.
    if (!std::isfinite(whole) || std::fabs(whole) > 9.0e15) {
        return {};
    }
    const auto seconds = static_cast<std::int64_t>(whole) + static_cast<std::int64_t>(Date::kUnixEpochOffset);
    // Integer division truncates toward zero, so negative seconds are shifted first to round down.
    // For -1 this gives (-1 - 86399) / 86400 = -1 day, and the second of the day becomes 86399, or
    // 23:59:59.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t secondOfDay = seconds - days * 86400;
    const CivilDate civil = civilFromDays(days);
    // Six 64-bit numbers of at most 20 characters, six separators and the terminator need 127
    // bytes at most.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(civil.year), static_cast<long long>(civil.month),
                  static_cast<long long>(civil.day), static_cast<long long>(secondOfDay / 3600),
                  static_cast<long long>(secondOfDay / 60 % 60), static_cast<long long>(secondOfDay % 60));
    return buffer;
}

} // namespace brisvel::core
