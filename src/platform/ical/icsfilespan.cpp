#include "platform/ical/icsfilespan.h"

#include "core/foundation/civildate.h"
#include "platform/ical/icsplainreader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace brisvel::platform {

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Times are read here as though they were UTC. The zone a reader really reads them in (the file's
// VTIMEZONE, whose offsets are checked to stay under a day; the system's zone of the TZID; or the user's
// zone, for floating times and dates) moves an instant by less than a day, and a leap second or a day
// past the month's end is carried alike here and in the reader. Three days cover that with room to spare.
constexpr double kSlack = 3.0 * kSecondsPerDay;
// Numbers in a duration have at most this many digits, so that no reader's arithmetic on them overflows.
constexpr std::size_t kMaxDurationDigits = 6;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return value;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

enum class ValueKind { unstated, date, dateTime };

// A DATE ("YYYYMMDD") or DATE-TIME ("YYYYMMDDTHHMMSS", "Z" optional) as seconds of its wall time read as
// UTC; absent for any other form or for fields out of their ranges.
std::optional<double> wallTime(std::string_view value, ValueKind kind) {
    const bool isDate = value.size() == 8;
    const bool isDateTime =
        (value.size() == 15 || (value.size() == 16 && value[15] == 'Z')) && value[8] == 'T';
    if ((!isDate && !isDateTime) || (isDate && kind == ValueKind::dateTime) ||
        (isDateTime && kind == ValueKind::date) || !allDigits(value.substr(0, 8)) ||
        (isDateTime && !allDigits(value.substr(9, 6)))) {
        return std::nullopt;
    }
    const int year = number(value.substr(0, 4));
    const int month = number(value.substr(4, 2));
    const int day = number(value.substr(6, 2));
    const int hour = isDate ? 0 : number(value.substr(9, 2));
    const int minute = isDate ? 0 : number(value.substr(11, 2));
    const int second = isDate ? 0 : number(value.substr(13, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    const std::int64_t days = core::daysFromCivil(year, month, day);
    return static_cast<double>(days) * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second;
}

// The length in seconds, sign dropped, of a duration in the basic form: "P" and weeks alone, or days, a
// "T" and hours, minutes and seconds in that order, each part optional but one at least; a sign may lead.
std::optional<double> durationLength(std::string_view value) {
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        value.remove_prefix(1);
    }
    if (value.empty() || value.front() != 'P') {
        return std::nullopt;
    }
    value.remove_prefix(1);
    // Reads "<digits><designator>" when the text starts so.
    auto part = [&value](char designator) -> std::optional<double> {
        std::size_t length = 0;
        while (length < value.size() && isDigit(value[length])) {
            ++length;
        }
        if (length == 0 || length > kMaxDurationDigits || length == value.size() ||
            value[length] != designator) {
            return std::nullopt;
        }
        const double amount = number(value.substr(0, length));
        value.remove_prefix(length + 1);
        return amount;
    };
    double seconds = 0.0;
    int parts = 0;
    if (const auto weeks = part('W')) {
        return value.empty() ? std::optional<double>(*weeks * 7.0 * kSecondsPerDay) : std::nullopt;
    }
    if (const auto days = part('D')) {
        seconds += *days * kSecondsPerDay;
        ++parts;
    }
    if (!value.empty() && value.front() == 'T') {
        value.remove_prefix(1);
        int timeParts = 0;
        for (const auto& [designator, unit] :
             {std::pair{'H', 3600.0}, std::pair{'M', 60.0}, std::pair{'S', 1.0}}) {
            if (const auto amount = part(designator)) {
                seconds += *amount * unit;
                ++timeParts;
            }
        }
        if (timeParts == 0) {
            return std::nullopt;
        }
        parts += timeParts;
    }
    if (parts == 0 || !value.empty()) {
        return std::nullopt;
    }
    return seconds;
}

// "+HHMM" or "+HHMMSS" (or "-") of less than a day.
bool isPlainOffset(std::string_view value) {
    if ((value.size() != 5 && value.size() != 7) || (value[0] != '+' && value[0] != '-') ||
        !allDigits(value.substr(1))) {
        return false;
    }
    return number(value.substr(1, 2)) <= 23 && number(value.substr(3, 2)) <= 59 &&
           (value.size() == 5 || number(value.substr(5, 2)) <= 59);
}

// What the times of one event allow, as wall times read as UTC.
struct EventBounds {
    bool hasStart = false;
    double earliestStart = 0.0;
    double latestStart = 0.0;
    double latestEnd = 0.0;     // of DTEND values
    double longestLength = 0.0; // of DURATION values
    bool recurs = false;
    bool isEndless = false;                                        // some rule of it has no UNTIL read here
    double latestUntil = -std::numeric_limits<double>::infinity(); // of the UNTIL of its other rules
};

// Whether the text is a comma-separated list of items each `isItem` accepts.
template <typename IsItem> bool isList(std::string_view text, const IsItem& isItem) {
    while (true) {
        const std::size_t itemEnd = std::min(text.find(','), text.size());
        if (!isItem(text.substr(0, itemEnd))) {
            return false;
        }
        if (itemEnd == text.size()) {
            return true;
        }
        text.remove_prefix(itemEnd + 1);
    }
}

bool isDayCode(std::string_view text) {
    return text == "SU" || text == "MO" || text == "TU" || text == "WE" || text == "TH" || text == "FR" ||
           text == "SA";
}

// A number of one or two digits from `low` to `high`.
bool isSmallNumber(std::string_view text, int low, int high) {
    return !text.empty() && text.size() <= 2 && allDigits(text) && number(text) >= low &&
           number(text) <= high;
}

// The UNTIL of a rule written plainly and in full, as a wall time read as UTC: FREQ first, then INTERVAL,
// UNTIL, BYDAY (days without ordinals), BYMONTHDAY (1 to 31), BYMONTH and WKST, each once at most, in upper
// case. Absent for a rule without an UNTIL or in any other form, which a reader may read only in part.
std::optional<double> ruleUntil(std::string_view rule) {
    std::optional<double> until;
    std::array<std::string_view, 7> seen{};
    std::size_t seenCount = 0;
    bool first = true;
    while (true) {
        const std::size_t partEnd = std::min(rule.find(';'), rule.size());
        const std::string_view part = rule.substr(0, partEnd);
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view name = part.substr(0, equals);
        const std::string_view value = part.substr(equals + 1);
        if (std::find(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(seenCount), name) !=
                seen.begin() + static_cast<std::ptrdiff_t>(seenCount) ||
            seenCount == seen.size() || first != (name == "FREQ")) {
            return std::nullopt;
        }
        seen[seenCount++] = name;
        first = false;
        bool valid = false;
        if (name == "FREQ") {
            valid = value == "SECONDLY" || value == "MINUTELY" || value == "HOURLY" || value == "DAILY" ||
                    value == "WEEKLY" || value == "MONTHLY" || value == "YEARLY";
        } else if (name == "INTERVAL") {
            valid = !value.empty() && value.size() <= 4 && allDigits(value) && number(value) >= 1;
        } else if (name == "UNTIL") {
            until = wallTime(value, ValueKind::unstated);
            valid = until.has_value();
        } else if (name == "BYDAY") {
            valid = isList(value, isDayCode);
        } else if (name == "BYMONTHDAY") {
            valid = isList(value, [](std::string_view day) { return isSmallNumber(day, 1, 31); });
        } else if (name == "BYMONTH") {
            valid = isList(value, [](std::string_view month) { return isSmallNumber(month, 1, 12); });
        } else if (name == "WKST") {
            valid = isDayCode(value);
        }
        if (!valid) {
            return std::nullopt;
        }
        if (partEnd == rule.size()) {
            return until;
        }
        rule.remove_prefix(partEnd + 1);
    }
}

// Takes in one property of the text; false when it is not plainly simple.
bool takeProperty(const IcsPlainReader& reader, EventBounds& event) {
    const std::string_view name = reader.name();
    // Most lines are none of those below, whose names start with one of these.
    if (const char first = name.front(); first != 'D' && first != 'R' && first != 'E' && first != 'T') {
        return true;
    }
    const bool inEvent = reader.owner() == IcsComponent::event;
    const bool isStart = inEvent && name == "DTSTART";
    const bool isEnd = inEvent && name == "DTEND";
    const bool isDuration = inEvent && name == "DURATION";
    const bool isRule = inEvent && name == "RRULE";
    const bool isOffset = name == "TZOFFSETFROM" || name == "TZOFFSETTO";
    // Extra dates and exclusion rules are not taken apart. Excluded dates and overrides only take
    // occurrences away (an override's own times are its DTSTART and DTEND).
    if (inEvent && (name == "RDATE" || name == "EXRULE")) {
        return false;
    }
    if (!isStart && !isEnd && !isDuration && !isRule && !isOffset) {
        return true; // its parameters may be quoted and hold colons: only its having a value counts
    }
    if (isRule) {
        // A rule gives no occurrence before its event's start. Its end is read only from a plain UNTIL;
        // without one the series counts as endless.
        const std::optional<double> until = reader.wasFolded() || reader.rest().front() != ':'
                                                ? std::nullopt
                                                : ruleUntil(reader.rest().substr(1));
        event.isEndless = event.isEndless || !until;
        if (until) {
            event.latestUntil = std::max(event.latestUntil, *until);
        }
        event.recurs = true;
        return true;
    }
    if (reader.wasFolded()) {
        return false;
    }
    // Parameters: TZID (any unquoted text) and VALUE, for times only.
    const std::string_view rest = reader.rest();
    ValueKind kind = ValueKind::unstated;
    std::size_t position = 0;
    while (rest[position] == ';') {
        const std::size_t parameterEnd = rest.find_first_of(";:\"", position + 1);
        if (parameterEnd == std::string_view::npos || rest[parameterEnd] == '"' || !(isStart || isEnd)) {
            return false;
        }
        const std::string_view parameter = rest.substr(position + 1, parameterEnd - position - 1);
        if (parameter.starts_with("TZID=") && parameter.size() > 5) {
            // The zone is read within the slack, whichever it is.
        } else if (parameter == "VALUE=DATE" && kind == ValueKind::unstated) {
            kind = ValueKind::date;
        } else if (parameter == "VALUE=DATE-TIME" && kind == ValueKind::unstated) {
            kind = ValueKind::dateTime;
        } else {
            return false;
        }
        position = parameterEnd;
    }
    const std::string_view value = rest.substr(position + 1);

    if (isOffset) {
        return isPlainOffset(value);
    }
    if (isDuration) {
        const std::optional<double> length = durationLength(value);
        if (!length) {
            return false;
        }
        event.longestLength = std::max(event.longestLength, *length);
        return true;
    }
    const std::optional<double> time = wallTime(value, kind);
    if (!time) {
        return false;
    }
    if (isStart) {
        event.earliestStart = event.hasStart ? std::min(event.earliestStart, *time) : *time;
        event.latestStart = event.hasStart ? std::max(event.latestStart, *time) : *time;
        event.hasStart = true;
    } else {
        event.latestEnd = std::max(event.latestEnd, *time);
    }
    return true;
}

} // namespace

std::optional<IcsFileSpan> IcsFileSpan::scan(std::string_view text) {
    IcsFileSpan span;
    EventBounds event;
    double earliest = 0.0;
    double latest = 0.0;
    IcsPlainReader reader(text);
    while (reader.next()) {
        switch (reader.step()) {
        case IcsPlainReader::Step::begin:
            if (reader.component() == IcsComponent::event) {
                event = EventBounds{};
            }
            break;
        case IcsPlainReader::Step::end:
            if (reader.component() == IcsComponent::event && event.hasStart) {
                double end =
                    std::max({event.latestStart + kSecondsPerDay + event.longestLength, event.latestEnd});
                if (event.recurs) {
                    // The last occurrence starts by the last UNTIL, or is the start itself, and lasts as the
                    // first does: its DTEND read in a zone that may differ from its DTSTART's by up to two
                    // days.
                    const double length =
                        std::max(kSecondsPerDay + event.longestLength,
                                 event.latestEnd - event.earliestStart + 2.0 * kSecondsPerDay);
                    end = event.isEndless
                              ? std::numeric_limits<double>::infinity()
                              : std::max({end, std::max(event.latestStart, event.latestUntil) + length});
                }
                earliest = span.m_hasEvents ? std::min(earliest, event.earliestStart) : event.earliestStart;
                latest = span.m_hasEvents ? std::max(latest, end) : end;
                span.m_hasEvents = true;
            }
            break;
        case IcsPlainReader::Step::property:
            if (!takeProperty(reader, event)) {
                return std::nullopt;
            }
            break;
        }
    }
    if (reader.failed()) {
        return std::nullopt;
    }
    span.m_earliestUnix = earliest - kSlack;
    span.m_latestUnix = latest + kSlack;
    return span;
}

bool IcsFileSpan::mayTouch(core::Date from, core::Date to) const {
    return m_hasEvents && from.unixSeconds() <= m_latestUnix && to.unixSeconds() >= m_earliestUnix;
}

} // namespace brisvel::platform
