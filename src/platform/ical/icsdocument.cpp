#include "platform/ical/icsdocument.h"

#include "core/foundation/civildate.h"
#include "platform/ical/icsbuiltinzones.h"
#include "platform/ical/icstextlimits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <libical/ical.h>
#include <optional>
#include <unordered_map>
#include <utility>

namespace brisvel::platform {

namespace {

using core::Date;

constexpr double kDay = 86400.0;
// libical reads floating times and dates as UTC and stretches a date's span to the end of its last day,
// so it is asked for a range wider by this much and its occurrences are filtered here.
constexpr double kMargin = 2.0 * kDay;
// No zone is further than this from UTC.
constexpr double kZoneSlack = 14.0 * 3600.0;
// A series gives at most this many occurrences for one range, counted among those that may touch it; one
// with more is cut short, as one that runs out of steps is.
constexpr std::size_t kMaxOccurrencesPerSeries = 10000;
// Dates handed to libical stay within years it can represent.
constexpr double kEarliestUnix = -62135596800.0; // 0001-01-01
constexpr double kLatestUnix = 253402300799.0;   // 9999-12-31 23:59:59

struct CivilTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A time as the file gives it: an instant (UTC, or wall time in a known zone), or a wall time to be
// read in the user's zone (floating times and dates).
struct EventTime {
    bool isDate = false;
    bool isFloating = false;
    Date instant;
    CivilTime civil;

    std::optional<Date> resolved(const core::Calendar& local) const {
        if (!isFloating) {
            return instant;
        }
        return local.date(civil.year, civil.month, civil.day, civil.hour, civil.minute, civil.second);
    }
};

bool isPlausible(const icaltimetype& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
           t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 60;
}

std::optional<EventTime> eventTime(const icaltimetype& t) {
    if (icaltime_is_null_time(t) || !isPlausible(t)) {
        return std::nullopt;
    }
    EventTime time;
    time.isDate = t.is_date != 0;
    if (!time.isDate && t.zone != nullptr) {
        time.instant = Date::fromUnix(static_cast<double>(icaltime_as_timet_with_zone(t, t.zone)));
    } else {
        time.isFloating = true;
        time.civil = {t.year,
                      t.month,
                      t.day,
                      time.isDate ? 0 : t.hour,
                      time.isDate ? 0 : t.minute,
                      time.isDate ? 0 : std::min(t.second, 59)};
    }
    return time;
}

// The value of a time property in its zone: the file's VTIMEZONE of its TZID, else the system's zone of
// that name, else floating (as libical reads DTSTART for the expansion).
icaltimetype propertyTime(icalproperty* property, icalcomponent* component) {
    icaltimetype t = icalproperty_get_datetime_with_component(property, component);
    if (!t.is_date && t.zone == nullptr) {
        if (icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
            if (const char* id = icalparameter_get_tzid(tzid)) {
                if (icaltimezone* zone = IcsBuiltinZones::prepared(id)) {
                    t.zone = zone;
                }
            }
        }
    }
    return t;
}

std::optional<std::string> optionalText(const char* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

IcsParticipationStatus participationStatus(icalproperty* attendee) {
    icalparameter* parameter = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER);
    if (parameter == nullptr) {
        return IcsParticipationStatus::needsAction;
    }
    switch (icalparameter_get_partstat(parameter)) {
    case ICAL_PARTSTAT_NEEDSACTION:
        return IcsParticipationStatus::needsAction;
    case ICAL_PARTSTAT_ACCEPTED:
        return IcsParticipationStatus::accepted;
    case ICAL_PARTSTAT_DECLINED:
        return IcsParticipationStatus::declined;
    case ICAL_PARTSTAT_TENTATIVE:
        return IcsParticipationStatus::tentative;
    case ICAL_PARTSTAT_DELEGATED:
        return IcsParticipationStatus::delegated;
    case ICAL_PARTSTAT_COMPLETED:
        return IcsParticipationStatus::completed;
    case ICAL_PARTSTAT_INPROCESS:
        return IcsParticipationStatus::inProcess;
    default:
        return IcsParticipationStatus::unknown;
    }
}

IcsEventStatus eventStatus(icalcomponent* event) {
    if (icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY) == nullptr) {
        return IcsEventStatus::none;
    }
    switch (icalcomponent_get_status(event)) {
    case ICAL_STATUS_TENTATIVE:
        return IcsEventStatus::tentative;
    case ICAL_STATUS_CONFIRMED:
        return IcsEventStatus::confirmed;
    case ICAL_STATUS_CANCELLED:
        return IcsEventStatus::cancelled;
    default:
        return IcsEventStatus::none;
    }
}

icaltimetype utcTime(double unixSeconds) {
    const double clamped = std::clamp(unixSeconds, kEarliestUnix, kLatestUnix);
    return icaltime_from_timet_with_zone(static_cast<time_t>(clamped), 0, icaltimezone_get_utc_timezone());
}

// While alive, every open-ended RRULE of the component (no COUNT, no UNTIL or one after `cap`) has
// UNTIL = cap. libical searches a rule that matches no date (a 30 February) up to its last supported
// year on every expansion; the cap ends that search just past the range and changes no occurrence
// before it.
class RuleCap {
public:
    RuleCap(icalcomponent* series, double capUnix, bool isDate) {
        icaltimetype cap = utcTime(capUnix);
        if (isDate) {
            cap.is_date = 1;
            cap.hour = cap.minute = cap.second = 0;
        }
        for (icalproperty* rule = icalcomponent_get_first_property(series, ICAL_RRULE_PROPERTY);
             rule != nullptr; rule = icalcomponent_get_next_property(series, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype original = icalproperty_get_rrule(rule);
            // Rules with a calendar scale keep a pointer into the value that setting a new value frees.
            if (original.count != 0 || original.rscale != nullptr) {
                continue;
            }
            if (!icaltime_is_null_time(original.until) && icaltime_compare(original.until, cap) <= 0) {
                continue;
            }
            icalrecurrencetype capped = original;
            capped.until = cap;
            icalproperty_set_rrule(rule, capped);
            m_patched.emplace_back(rule, original);
        }
    }
    ~RuleCap() {
        for (auto& [rule, original] : m_patched) {
            icalproperty_set_rrule(rule, original);
        }
    }
    RuleCap(const RuleCap&) = delete;
    RuleCap& operator=(const RuleCap&) = delete;

private:
    std::vector<std::pair<icalproperty*, icalrecurrencetype>> m_patched;
};

// The properties of a kind, listed before anything else walks the component (libical keeps one walking
// position per component, which most of its functions move).
std::vector<icalproperty*> propertiesOf(icalcomponent* component, icalproperty_kind kind) {
    std::vector<icalproperty*> result;
    for (icalproperty* p = icalcomponent_get_first_property(component, kind); p != nullptr;
         p = icalcomponent_get_next_property(component, kind)) {
        result.push_back(p);
    }
    return result;
}

// The instant libical gives a time of a series: in the series' zone, or read as UTC when floating.
time_t seriesInstant(const icaltimetype& t, const icaltimetype& dtstart) {
    if (t.is_date || dtstart.zone == nullptr) {
        return icaltime_as_timet_with_zone(t, icaltimezone_get_utc_timezone());
    }
    return icaltime_as_timet_with_zone(t, t.zone != nullptr ? t.zone : dtstart.zone);
}

// The starts of a series (DTSTART, its RRULEs and RDATEs, less its EXDATEs) between `searchFrom` and
// `searchTo` (as libical counts: wall times of floating series read as UTC). Only starts between
// `countFrom` and `countTo` count toward the cap. The rules are stepped at most `maxSteps` times in all;
// `exhausted` tells that the steps ran out, `steps` how many were taken.
struct Expansion {
    std::vector<time_t> starts;
    bool exhausted = false;
    std::size_t steps = 0;
};

Expansion expandSeries(icalcomponent* series, time_t searchFrom, time_t searchTo, time_t countFrom,
                       time_t countTo, std::size_t maxSteps) {
    Expansion expansion;
    const icaltimetype dtstart = icalcomponent_get_dtstart(series);
    if (icaltime_is_null_time(dtstart)) {
        return expansion;
    }
    std::size_t counted = 0;
    auto take = [&](icaltimetype t) {
        const time_t start = seriesInstant(t, dtstart);
        if (start < searchFrom || start > searchTo || counted >= kMaxOccurrencesPerSeries) {
            return;
        }
        icaltimetype original = dtstart;
        if (icalproperty_recurrence_is_excluded(series, &original, &t) != 0) {
            return;
        }
        expansion.starts.push_back(start);
        if (start >= countFrom && start <= countTo) {
            ++counted;
        }
    };

    take(dtstart);
    std::size_t steps = 0;
    for (icalproperty* rule : propertiesOf(series, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, dtstart);
        if (iterator == nullptr) {
            continue;
        }
        // An open rule is stepped from the search's start, not from its first occurrence years ago.
        if (recurrence.count == 0 && seriesInstant(dtstart, dtstart) < searchFrom) {
            icaltimetype jump = icaltime_from_timet_with_zone(
                searchFrom, dtstart.is_date,
                dtstart.zone != nullptr ? dtstart.zone : icaltimezone_get_utc_timezone());
            if (dtstart.zone == nullptr) {
                jump.zone = nullptr;
            }
            if (dtstart.is_date) {
                jump.is_date = 1;
                jump.hour = jump.minute = jump.second = 0;
            }
            icalrecur_iterator_set_start(iterator, jump);
        }
        for (;;) {
            if (steps == maxSteps) {
                expansion.exhausted = true;
                break;
            }
            ++steps;
            const icaltimetype next = icalrecur_iterator_next(iterator);
            if (icaltime_is_null_time(next) || seriesInstant(next, dtstart) > searchTo) {
                break;
            }
            if (counted >= kMaxOccurrencesPerSeries) {
                expansion.exhausted = true; // more occurrences than a series may give
                break;
            }
            take(next);
        }
        icalrecur_iterator_free(iterator);
        if (expansion.exhausted) {
            expansion.steps = steps;
            return expansion;
        }
    }
    expansion.steps = steps;
    for (icalproperty* extra : propertiesOf(series, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype date = icalproperty_get_rdate(extra);
        if (!icaltime_is_null_time(date.time)) {
            take(date.time);
        }
    }
    return expansion;
}

int daysInMonth(int month, bool leap) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && !leap ? 28 : kDays[month - 1];
}

bool isRealDate(const icaltimetype& t) {
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= daysInMonth(t.month, leap);
}

// Why a rule is not expanded: it repeats more often than a calendar event can (every second or
// minute, or several times a minute), or it can never match (a seventh Friday of a month, a 30
// February, a series starting on a day that does not exist). libical would search such a rule for
// centuries on every read. Empty when the rule is expanded.
std::string refusalOf(const icalrecurrencetype& rule, const icaltimetype& dtstart) {
    if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE) {
        return "se repite más de una vez por hora";
    }
    if (rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX && rule.by_second[1] != ICAL_RECURRENCE_ARRAY_MAX) {
        return "se repite más de una vez por hora";
    }
    if (!isRealDate(dtstart)) {
        return "empieza un día que no existe";
    }
    const bool hasMonths = rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX;
    // Ordinal weekdays: at most the fifth of a month, the 53rd of a year.
    const bool withinMonth = rule.freq == ICAL_MONTHLY_RECURRENCE || hasMonths;
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int position = std::abs(icalrecurrencetype_day_position(rule.by_day[i]));
        if (position > (withinMonth ? 5 : 53)) {
            return "nombra un día de la semana que nunca existe";
        }
    }
    // Days of the month: some day asked for must exist in some month allowed.
    std::vector<int> days;
    for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        days.push_back(std::abs(rule.by_month_day[i]));
    }
    const bool impliedDay = days.empty() && rule.by_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
                            rule.by_year_day[0] == ICAL_RECURRENCE_ARRAY_MAX &&
                            rule.by_week_no[0] == ICAL_RECURRENCE_ARRAY_MAX &&
                            (rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE);
    if (impliedDay) {
        days.push_back(dtstart.day); // a monthly or yearly rule repeats its first day
    }
    if (!days.empty()) {
        std::vector<int> months;
        for (int i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
            months.push_back(icalrecurrencetype_month_month(rule.by_month[i]));
        }
        if (months.empty() && impliedDay && rule.freq == ICAL_YEARLY_RECURRENCE) {
            months.push_back(dtstart.month);
        }
        if (months.empty()) {
            for (int month = 1; month <= 12; ++month) {
                months.push_back(month);
            }
        }
        const bool possible = std::any_of(days.begin(), days.end(), [&months](int day) {
            return std::any_of(months.begin(), months.end(), [day](int month) {
                return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, true);
            });
        });
        if (!possible) {
            return "nombra un día del mes que nunca existe";
        }
    }
    return {};
}

// The text as libical is to read it: up to its first NUL (libical stops there), without the byte order marks
// that start its lines. libical skips one at the very start of the text only; one before a later BEGIN (files
// joined one after another) would hide that component's start and leave its events outside every calendar.
std::string withoutByteOrderMarks(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        if (text.substr(lineStart).starts_with(kMark)) {
            lineStart += kMark.size();
        }
        const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size() - 1);
        result.append(text.substr(lineStart, lineEnd + 1 - lineStart));
        lineStart = lineEnd + 1;
    }
    return result;
}

// The latest start a series can have, when all its rules end at an UNTIL and it has no extra dates.
// Floating and date bounds are widened by a day, more than any zone's offset.
std::optional<Date> lastStartBound(icalcomponent* series, const EventTime& start) {
    if (icalcomponent_get_first_property(series, ICAL_RDATE_PROPERTY) != nullptr) {
        return std::nullopt;
    }
    std::optional<Date> bound;
    for (icalproperty* rule = icalcomponent_get_first_property(series, ICAL_RRULE_PROPERTY); rule != nullptr;
         rule = icalcomponent_get_next_property(series, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        if (recurrence.count != 0 || icaltime_is_null_time(recurrence.until) ||
            !isPlausible(recurrence.until)) {
            return std::nullopt;
        }
        icaltimetype until = recurrence.until;
        const bool absolute = !until.is_date && until.zone != nullptr;
        until.is_date = 0;
        const double seconds = static_cast<double>(icaltime_as_timet_with_zone(
                                   until, absolute ? until.zone : icaltimezone_get_utc_timezone())) +
                               (absolute ? 0.0 : kDay);
        const Date last = Date::fromUnix(seconds);
        bound = bound ? std::max(*bound, last) : last;
    }
    if (bound && !start.isFloating) {
        bound = std::max(*bound, start.instant);
    } else if (bound) {
        bound = std::max(
            *bound, Date::fromUnix(
                        static_cast<double>(
                            core::daysFromCivil(start.civil.year, start.civil.month, start.civil.day) + 2) *
                        kDay));
    }
    return bound;
}

bool touches(Date start, Date end, Date from, Date to) {
    return start <= to && end >= from;
}

} // namespace

std::string IcsAttendee::normalizedAddress(std::string_view address) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!address.empty() && isSpace(address.front())) {
        address.remove_prefix(1);
    }
    while (!address.empty() && isSpace(address.back())) {
        address.remove_suffix(1);
    }
    std::string result(address);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    constexpr std::string_view kScheme = "mailto:";
    if (result.starts_with(kScheme)) {
        result.erase(0, kScheme.size());
    }
    return result;
}

struct IcsDocument::Event {
    std::size_t index = 0;
    std::string uid;
    std::optional<std::string> summary;
    std::optional<std::string> location;
    std::optional<std::string> description;
    IcsEventStatus status = IcsEventStatus::none;
    std::vector<IcsAttendee> attendees;
    EventTime start;
    std::optional<EventTime> end; // DTEND, or DTSTART + DURATION
    std::optional<EventTime> recurrenceId;
    icalcomponent* series = nullptr; // the component to expand, for an event with RRULE or RDATE
    // No occurrence of the series starts after this (every rule has an UNTIL); absent when unbounded.
    std::optional<Date> lastStartBound;

    // The end of an occurrence that starts at `start`.
    Date endOf(Date occurrenceStart, const core::Calendar& local) const {
        if (start.isDate) {
            std::int64_t days = 1;
            if (end && end->isDate) {
                days = core::daysFromCivil(end->civil.year, end->civil.month, end->civil.day) -
                       core::daysFromCivil(start.civil.year, start.civil.month, start.civil.day);
                days = std::max<std::int64_t>(days, 1);
            }
            const auto moved = local.adding(core::CalendarComponent::day, days, occurrenceStart);
            return moved.value_or(occurrenceStart.adding(static_cast<double>(days) * kDay));
        }
        if (!end) {
            return occurrenceStart;
        }
        const auto first = start.resolved(local);
        const auto last = end->resolved(local);
        if (!first || !last || !(*last > *first)) {
            return occurrenceStart;
        }
        return occurrenceStart.adding(last->secondsSince(*first));
    }

    IcsOccurrence occurrence(Date occurrenceStart, Date occurrenceEnd) const {
        return IcsOccurrence{uid,          index,  summary,   occurrenceStart, occurrenceEnd,
                             start.isDate, status, attendees, location,        description};
    }
};

IcsDocument::IcsDocument() = default;

IcsDocument::~IcsDocument() {
    if (m_root != nullptr) {
        icalcomponent_free(m_root);
    }
}

std::unique_ptr<IcsDocument> IcsDocument::parse(std::string_view text, std::string& error) {
    const std::string terminated = withoutByteOrderMarks(text);
    if (std::string refusal = IcsTextLimits::refusal(terminated); !refusal.empty()) {
        error = std::move(refusal);
        return nullptr;
    }
    // Parsing reads times, which fills libical's zone table on first use: it must be full already.
    IcsBuiltinZones::load();
    icalcomponent* root = icalparser_parse_string(terminated.c_str());
    if (root == nullptr) {
        error = "no es texto iCalendar";
        return nullptr;
    }
    // From here on libical reads times, looking their zones up by name: every name is looked up first.
    IcsBuiltinZones::prepare(root);
    const IcsBuiltinZones::Reading reading;
    std::vector<icalcomponent*> calendars;
    switch (icalcomponent_isa(root)) {
    case ICAL_VCALENDAR_COMPONENT:
        calendars.push_back(root);
        break;
    case ICAL_XROOT_COMPONENT: // several calendars in one file
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT);
             c != nullptr; c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(c);
        }
        break;
    default:
        break;
    }
    if (calendars.empty()) {
        icalcomponent_free(root);
        error = "no tiene ningún VCALENDAR";
        return nullptr;
    }

    // Calendar programs copy the definition of every zone they use into every file. Where the system
    // knows a zone by that name, its definition is used instead: it is kept up to date, and libical
    // works out its transitions once per process rather than once per file.
    for (icalcomponent* calendar : calendars) {
        std::vector<icalcomponent*> known;
        for (icalcomponent* zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
             zone != nullptr; zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzid = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
            const char* id = tzid != nullptr ? icalproperty_get_tzid(tzid) : nullptr;
            if (id != nullptr && IcsBuiltinZones::prepared(id) != nullptr) {
                known.push_back(zone);
            }
        }
        for (icalcomponent* zone : known) {
            icalcomponent_remove_component(calendar, zone);
            icalcomponent_free(zone);
        }
    }

    // The events in file order: those of every calendar, and those a broken file leaves between its
    // calendars.
    std::vector<icalcomponent*> events;
    auto takeEventsOf = [&events](icalcomponent* calendar) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             c != nullptr; c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            events.push_back(c);
        }
    };
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        takeEventsOf(root);
    } else {
        for (icalcomponent* part = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT);
             part != nullptr; part = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(part) == ICAL_VCALENDAR_COMPONENT) {
                takeEventsOf(part);
            } else if (icalcomponent_isa(part) == ICAL_VEVENT_COMPONENT) {
                events.push_back(part);
            }
        }
    }

    std::unique_ptr<IcsDocument> document(new IcsDocument());
    bool keepsComponents = false;
    for (std::size_t index = 0; index < events.size(); ++index) {
        icalcomponent* c = events[index];
        const std::optional<EventTime> start = eventTime(icalcomponent_get_dtstart(c));
        if (!start) {
            // Never in any range: said, since the user expects it to ring.
            document->m_withoutStart.push_back(optionalText(icalcomponent_get_summary(c)));
            continue;
        }
        Event event;
        event.index = index;
        event.start = *start;
        if (icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY) != nullptr ||
            icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY) != nullptr) {
            event.end = eventTime(icalcomponent_get_dtend(c));
        }
        if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            event.recurrenceId = eventTime(propertyTime(rid, c));
        }
        event.uid = optionalText(icalcomponent_get_uid(c)).value_or(std::string());
        event.summary = optionalText(icalcomponent_get_summary(c));
        event.location = optionalText(icalcomponent_get_location(c));
        event.description = optionalText(icalcomponent_get_description(c));
        event.status = eventStatus(c);
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
            const char* address = icalproperty_get_attendee(p);
            event.attendees.push_back(
                IcsAttendee{IcsAttendee::normalizedAddress(address ? address : ""), participationStatus(p)});
        }
        const bool recurs = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY) != nullptr ||
                            icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY) != nullptr;
        // An override is one occurrence, even when it carries the series' rule.
        if (recurs && !event.recurrenceId) {
            std::string refusal;
            const icaltimetype dtstart = icalcomponent_get_dtstart(c);
            for (icalproperty* rule : propertiesOf(c, ICAL_RRULE_PROPERTY)) {
                if (refusal.empty()) {
                    refusal = refusalOf(icalproperty_get_rrule(rule), dtstart);
                }
            }
            if (!refusal.empty()) {
                document->m_refusals.push_back(std::move(refusal));
                continue; // never expanded, never in any range
            }
            event.series = c;
            event.lastStartBound = lastStartBound(c, event.start);
            keepsComponents = true;
        }
        document->m_events.push_back(std::move(event));
    }
    if (keepsComponents) {
        document->m_root = root;
    } else {
        icalcomponent_free(root);
    }
    return document;
}

std::size_t IcsDocument::eventCount() const {
    return m_events.size();
}

std::vector<IcsOccurrence> IcsDocument::occurrences(Date from, Date to, const core::Calendar& local,
                                                    std::size_t* cutShort) const {
    std::vector<IcsOccurrence> result;
    std::size_t exhaustedSeries = 0;
    // The steps the file's series may still take, all together.
    std::size_t fileSteps = m_budget.maxStepsPerFile;
    if (cutShort != nullptr) {
        *cutShort = 0;
    }
    if (!(from <= to)) {
        return result;
    }
    // The expansion reads times, looking their zones up by name (all of them looked up by `parse`).
    const IcsBuiltinZones::Reading reading;
    // The occurrences that overrides replace: series uid -> original starts.
    std::unordered_map<std::string_view, std::vector<Date>> replaced;
    for (const Event& event : m_events) {
        if (event.recurrenceId) {
            if (const auto original = event.recurrenceId->resolved(local)) {
                replaced[event.uid].push_back(*original);
            }
        }
    }
    auto isReplaced = [&replaced](const Event& event, Date start) {
        if (event.recurrenceId || replaced.empty()) {
            return false;
        }
        const auto found = replaced.find(event.uid);
        return found != replaced.end() &&
               std::find(found->second.begin(), found->second.end(), start) != found->second.end();
    };

    for (const Event& event : m_events) {
        const std::optional<Date> first = event.start.resolved(local);
        if (!first) {
            continue;
        }
        if (event.series == nullptr) {
            const Date end = event.endOf(*first, local);
            if (touches(*first, end, from, to) && !isReplaced(event, *first)) {
                result.push_back(event.occurrence(*first, end));
            }
            continue;
        }

        // An occurrence that starts before the range but lasts into it counts, so the search starts a
        // duration earlier.
        const double length = std::max(0.0, event.endOf(*first, local).secondsSince(*first));
        if (event.lastStartBound && event.lastStartBound->adding(length + kMargin) < from) {
            continue; // the series ended before the range
        }
        const double searchFrom = from.unixSeconds() - kMargin - length;
        const double searchTo = to.unixSeconds() + kMargin;
        // Occurrences outside these bounds cannot touch the range in any zone: they are found (the
        // search runs wider) but do not count toward the cap.
        const double countFrom = from.unixSeconds() - kZoneSlack - length;
        const double countTo = to.unixSeconds() + kZoneSlack;
        // No series a person keeps comes near the budget within the few days of a read; a file whose
        // series does is hostile.
        Expansion expansion;
        {
            const RuleCap cap(event.series, searchTo + kMargin, event.start.isDate);
            const auto clamp = [](double unix) {
                return static_cast<time_t>(std::clamp(unix, kEarliestUnix, kLatestUnix));
            };
            expansion = expandSeries(event.series, clamp(searchFrom), clamp(searchTo), clamp(countFrom),
                                     clamp(countTo), std::min(m_budget.maxStepsPerSeries, fileSteps));
        }
        fileSteps -= expansion.steps;
        if (expansion.exhausted) {
            ++exhaustedSeries;
        }
        const std::vector<time_t>& found = expansion.starts;
        std::vector<Date> starts;
        starts.reserve(found.size());
        for (const time_t spanStart : found) {
            if (!event.start.isFloating) {
                starts.push_back(Date::fromUnix(static_cast<double>(spanStart)));
                continue;
            }
            // libical read the wall time as UTC; read it again in the user's zone.
            std::tm civil{};
            if (gmtime_r(&spanStart, &civil) == nullptr) {
                continue;
            }
            const auto start = local.date(
                civil.tm_year + 1900, civil.tm_mon + 1, civil.tm_mday, event.start.isDate ? 0 : civil.tm_hour,
                event.start.isDate ? 0 : civil.tm_min, event.start.isDate ? 0 : civil.tm_sec);
            if (start) {
                starts.push_back(*start);
            }
        }
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        for (const Date start : starts) {
            const Date end = event.endOf(start, local);
            if (touches(start, end, from, to) && !isReplaced(event, start)) {
                result.push_back(event.occurrence(start, end));
            }
        }
    }
    if (cutShort != nullptr) {
        *cutShort = exhaustedSeries;
    }
    return result;
}

const std::vector<std::string>& IcsDocument::refusals() const {
    return m_refusals;
}

} // namespace brisvel::platform
