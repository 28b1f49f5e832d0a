#include "core/models/reminder.h"

#include "core/foundation/checkedmath.h"
#include "core/models/timeamount.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace brisvel::core {

std::vector<Date> Reminder::alarmDates(Date now, const FollowUpSettings& followUp,
                                       const Calendar& calendar) const {
    std::vector<Date> dates;
    if (isCompleted()) {
        return dates;
    }
    const Date base = retryFrom && *retryFrom > dueDate ? *retryFrom : dueDate;
    if (base > now) {
        dates.push_back(base);
    }
    if (!followUp.isEnabled || followUp.count < 1) {
        return dates;
    }
    const std::int64_t count = std::min(followUp.count, kMaxFollowUpCount);
    for (std::int64_t k = 1; k <= count; ++k) {
        // |k × value| grows with k, so once it overflows every later ring overflows too.
        const auto product = checkedMul(k, followUp.interval.value);
        const auto magnitude = product && *product < 0 ? checkedNeg(*product) : product;
        if (!magnitude) {
            break;
        }
        const std::int64_t units = *magnitude == 0 ? 1 : *magnitude;
        const Date ring = TimeAmount{units, followUp.interval.unit}.added(base, calendar);
        if (ring > now) {
            dates.push_back(ring);
        }
    }
    return dates;
}

bool Reminder::updateRetry(Date now, const FollowUpSettings& followUp, const Calendar& calendar) {
    if (isCompleted() || now < dueDate) {
        return false;
    }
    const auto minute = calendar.dateInterval(CalendarComponent::minute, now);
    const Date end = minute ? minute->end() : now.adding(60);
    const auto dates = alarmDates(now, followUp, calendar);
    if (!dates.empty() && dates.front() <= end) {
        return false;
    }
    retryFrom = end;
    return true;
}

namespace {

// The walk of stepPast for an hourly rule, done in one stride where that gives the same date as walking.
// Once an occurrence c lies on the rule's minute of its local hour, the next is exactly c + interval
// hours, for as long as the UTC offset keeps its remainder modulo an hour: the walk is an arithmetic
// sequence. Absent (walk instead) when that cannot be shown: a first occurrence with a fraction of a
// second, a step that is not c + interval hours, a half-hour offset change within the span, magnitudes
// where double arithmetic would stop being exact.
std::optional<std::optional<Date>> strideHourly(const RepeatRule& rule, Date from, Date limit,
                                                const Calendar& calendar) {
    constexpr double kExactLimit = 1125899906842624.0; // 2^50 s: sums below 2^53 stay exact
    constexpr double kMaxStride = 1099511627776.0;     // 2^40 s
    const auto hours = checkedMul(rule.interval > 1 ? rule.interval : 1, 3600);
    if (!hours || static_cast<double>(*hours) > kMaxStride) {
        return std::nullopt;
    }
    const double stride = static_cast<double>(*hours);
    const auto first = rule.nextOccurrence(from, calendar);
    if (!first || *first > limit || !(std::fabs(limit.secondsSinceReference) < kExactLimit)) {
        return std::nullopt;
    }
    const double c1 = first->secondsSinceReference;
    const double offset = calendar.utcOffset(*first);
    if (std::floor(c1) != c1 || std::fabs(c1) >= kExactLimit || std::floor(offset) != offset) {
        return std::nullopt;
    }
    const auto second = rule.nextOccurrence(*first, calendar);
    if (!second || second->secondsSinceReference != c1 + stride) {
        return std::nullopt;
    }
    // Occurrences at or before the limit: c1 + k·stride for k = 0 ... last.
    double last = std::floor((limit.secondsSinceReference - c1) / stride);
    while (c1 + (last + 1) * stride <= limit.secondsSinceReference) {
        last += 1;
    }
    while (last > 0 && c1 + last * stride > limit.secondsSinceReference) {
        last -= 1;
    }
    const double budget = Reminder::kStepBudget;
    if (last + 1 >= budget) {
        // The walk stops at its budget, having stepped from every occurrence before the budget-th.
        if (!calendar.utcOffsetStaysCongruent(*first, Date{c1 + (budget - 2) * stride}, 3600)) {
            return std::nullopt;
        }
        return rule.nextOccurrence(limit, calendar);
    }
    if (!calendar.utcOffsetStaysCongruent(*first, Date{c1 + last * stride}, 3600)) {
        return std::nullopt;
    }
    const Date next{c1 + (last + 1) * stride};
    return Calendar::isRepresentable(next) ? std::optional<Date>(next) : std::nullopt;
}

// The period of a date that a daily, weekly or monthly rule counts in (its day, its week starting on the
// calendar's first weekday, or its month), numbered so that consecutive periods differ by one.
std::optional<std::int64_t> periodIndex(RepeatRule::Frequency frequency, Date date,
                                        const Calendar& calendar) {
    if (frequency == RepeatRule::Frequency::monthly) {
        const auto c = calendar.components(date);
        if (!c.year || !c.month || *c.year < 1) {
            return std::nullopt;
        }
        return *c.year * 12 + *c.month - 1;
    }
    // Day 0 is 1 January 2001 on the wall clock, a Monday.
    const auto day = static_cast<std::int64_t>(
        std::floor((date.secondsSinceReference + calendar.utcOffset(date)) / 86400.0));
    if (frequency == RepeatRule::Frequency::daily) {
        return day;
    }
    const std::int64_t weekday = ((day % 7 + 7) % 7 + 1) % 7 + 1; // 1 = Sunday
    const std::int64_t intoWeek = (weekday - calendar.firstWeekday() + 7) % 7;
    return (day - intoWeek) / 7 - (day - intoWeek < 0 && (day - intoWeek) % 7 != 0 ? 1 : 0);
}

// Position of a date among a weekly rule's weekdays within its week, in the week's order; 0 otherwise.
std::int64_t positionInPeriod(const RepeatRule& rule, Date date, const Calendar& calendar) {
    if (rule.frequency != RepeatRule::Frequency::weekly) {
        return 0;
    }
    const auto weekday = calendar.components(date).weekday.value_or(1);
    const auto intoWeek = [&calendar](std::int64_t day) { return (day - calendar.firstWeekday() + 7) % 7; };
    return std::count_if(rule.weekdays.begin(), rule.weekdays.end(),
                         [&](std::int64_t wanted) { return intoWeek(wanted) < intoWeek(weekday); });
}

// The walk of stepPast for a daily, weekly or monthly rule, done in one jump where that gives the same
// date as walking. From an occurrence c on a whole wall-clock day, the next one is the rule's first
// date later in c's period, else its first in the period `interval` periods on: the walk visits every
// date of the rule in the periods p0, p0 + interval, p0 + 2·interval... (p0 the period of the first
// occurrence c0) and nothing else. The first of them after the limit is then the rule's next occurrence
// after the limit, when the limit lies in one of those periods, or after the end of the last of them
// before it. Counting the dates passed tells whether the walk would have stopped at its budget first.
// Absent (walk instead) when a day in the span is not whole or a figure cannot be computed.
std::optional<std::optional<Date>> jumpByPeriods(const RepeatRule& rule, Date first, Date limit,
                                                 const Calendar& calendar) {
    constexpr double kExactLimit = 1125899906842624.0; // 2^50 s
    if (!(std::fabs(limit.secondsSinceReference) < kExactLimit) ||
        !(std::fabs(first.secondsSinceReference) < kExactLimit)) {
        return std::nullopt;
    }
    RepeatRule walked = rule;
    if (rule.frequency == RepeatRule::Frequency::weekly && walked.weekdays.empty()) {
        // Every step asks for the weekday of the occurrence it starts from: that of the first one.
        const auto weekday = calendar.components(first).weekday;
        if (!weekday) {
            return std::nullopt;
        }
        walked.weekdays = {*weekday};
    }
    const std::int64_t step = rule.interval > 1 ? rule.interval : 1;
    const auto p0 = periodIndex(rule.frequency, first, calendar);
    const auto pLimit = periodIndex(rule.frequency, limit, calendar);
    if (!p0 || !pLimit || *pLimit < *p0) {
        return std::nullopt;
    }
    // The last period of the walk that starts at or before the limit, and the start of the one after it.
    const std::int64_t passed = (*pLimit - *p0) / step;
    const auto periodsAfterFirst = checkedAdd(checkedMul(passed, step).value_or(-1), 1);
    if (!periodsAfterFirst || *periodsAfterFirst <= 0) {
        return std::nullopt;
    }
    std::optional<Date> nextStart;
    if (rule.frequency == RepeatRule::Frequency::monthly) {
        const auto month = calendar.dateInterval(CalendarComponent::month, first);
        nextStart = month ? calendar.adding(CalendarComponent::month, *periodsAfterFirst, month->start)
                          : std::nullopt;
    } else {
        const std::int64_t length = rule.frequency == RepeatRule::Frequency::weekly ? 7 : 1;
        const auto days = checkedMul(*periodsAfterFirst, length);
        const auto week = rule.frequency == RepeatRule::Frequency::weekly
                              ? calendar.dateInterval(CalendarComponent::weekOfYear, first)
                              : std::optional<DateInterval>(DateInterval{calendar.startOfDay(first), 0});
        nextStart = days && week ? calendar.adding(CalendarComponent::day, *days, week->start) : std::nullopt;
    }
    if (!nextStart) {
        return std::nullopt;
    }
    const Date from = std::min(limit, nextStart->adding(-1));
    const auto result = walked.nextOccurrence(from, calendar);
    if (!result || !(*result > limit) ||
        !calendar.wallDaysIntact(first.adding(-2 * 86400.0), result->adding(2 * 86400.0))) {
        return std::nullopt;
    }
    // Dates the walk passes at or before the limit: whole periods times the dates in each, give or take
    // the positions of the first and the result within theirs.
    const auto pResult = periodIndex(rule.frequency, *result, calendar);
    if (!pResult || (*pResult - *p0) % step != 0) {
        return std::nullopt;
    }
    const auto perPeriod = static_cast<std::int64_t>(
        walked.frequency == RepeatRule::Frequency::weekly ? walked.weekdays.size() : 1);
    const auto whole = checkedMul((*pResult - *p0) / step, perPeriod);
    if (!whole) {
        return std::nullopt;
    }
    const std::int64_t passedDates =
        *whole + positionInPeriod(walked, *result, calendar) - positionInPeriod(walked, first, calendar);
    if (passedDates >= Reminder::kStepBudget) {
        return rule.nextOccurrence(limit, calendar);
    }
    return result;
}

} // namespace

std::optional<Date> Reminder::stepPast(const RepeatRule& rule, Date from, Date limit,
                                       const Calendar& calendar) {
    if (rule.frequency == RepeatRule::Frequency::hourly) {
        if (const auto strode = strideHourly(rule, from, limit, calendar)) {
            return *strode;
        }
    }
    if (rule.frequency == RepeatRule::Frequency::daily || rule.frequency == RepeatRule::Frequency::weekly ||
        rule.frequency == RepeatRule::Frequency::monthly) {
        const auto first = rule.nextOccurrence(from, calendar);
        if (!first || *first > limit) {
            return first;
        }
        if (const auto jumped = jumpByPeriods(rule, *first, limit, calendar)) {
            return *jumped;
        }
    }
    Date current = from;
    for (int steps = 0;;) {
        const auto next = rule.nextOccurrence(current, calendar);
        if (!next) {
            return std::nullopt;
        }
        if (*next > limit) {
            return next;
        }
        current = *next;
        if (++steps >= kStepBudget) {
            return rule.nextOccurrence(limit, calendar);
        }
    }
}

void Reminder::complete(Date date, const Calendar& calendar) {
    retryFrom.reset();
    lastCompletedAt = date;
    if (repeatRule) {
        if (const auto next = stepPast(*repeatRule, dueDate, date, calendar)) {
            dueDate = *next;
            if (checklist) {
                for (auto& item : *checklist) {
                    item.isDone = false;
                }
            }
            return;
        }
    }
    completedAt = date;
}

bool Reminder::rollForward(Date now, const Calendar& calendar) {
    if (isCompleted() || !repeatRule || now < dueDate) {
        return false;
    }
    const auto next = stepPast(*repeatRule, dueDate, now, calendar);
    if (!next) {
        return false;
    }
    dueDate = *next;
    retryFrom.reset();
    return true;
}

void Reminder::alignDueDateToRule(const Calendar& calendar) {
    if (!repeatRule) {
        return;
    }
    if (const auto next = repeatRule->nextOccurrence(dueDate.adding(-1), calendar)) {
        dueDate = *next;
    }
}

void Reminder::addChecklistItem(const std::string& itemTitle) {
    if (!checklist) {
        return;
    }
    checklist->push_back(ChecklistItem{Uuid::random(), itemTitle, false});
}

Date nextFullHour(Date date, const Calendar& calendar) {
    const auto hour = calendar.dateInterval(CalendarComponent::hour, date);
    const Date start = hour ? hour->start : date;
    if (const auto next = calendar.adding(CalendarComponent::hour, 1, start)) {
        return *next;
    }
    return date.adding(3600);
}

json::OrderedJson Reminder::toJson() const {
    json::OrderedJson out = json::OrderedJson::object();
    out.get_ref<json::OrderedJson::object_t&>().reserve(11);
    out["id"] = id.toString();
    out["title"] = title;
    out["dueDate"] = json::fromDate(dueDate);
    if (repeatRule) {
        out["repeatRule"] = repeatRule->toJson();
    }
    if (retryFrom) {
        out["retryFrom"] = json::fromDate(*retryFrom);
    }
    if (completedAt) {
        out["completedAt"] = json::fromDate(*completedAt);
    }
    if (lastCompletedAt) {
        out["lastCompletedAt"] = json::fromDate(*lastCompletedAt);
    }
    out["createdAt"] = json::fromDate(createdAt);
    json::OrderedJson alarms = json::OrderedJson::array();
    alarms.get_ref<json::OrderedJson::array_t&>().reserve(scheduledAlarms.size());
    for (const auto& alarm : scheduledAlarms) {
        alarms.push_back(alarm.toJson());
    }
    out["scheduledAlarms"] = std::move(alarms);
    if (checklist) {
        json::OrderedJson items = json::OrderedJson::array();
        items.get_ref<json::OrderedJson::array_t&>().reserve(checklist->size());
        for (const auto& item : *checklist) {
            items.push_back(item.toJson());
        }
        out["checklist"] = std::move(items);
    }
    if (!note.empty()) {
        out["note"] = note;
    }
    return out;
}

namespace {

// The elements of an array member, each read by `read(element, path)`; absent when the key is absent
// or null.
template <class T, class Read>
std::optional<std::vector<T>> optionalArray(const json::ObjectReader& reader, std::string_view key,
                                            Read read) {
    const json::Json* value = reader.find(key);
    if (value == nullptr || value->is_null()) {
        return std::nullopt;
    }
    const std::string path = reader.pathOf(key);
    if (!value->is_array()) {
        throw json::DecodeError(path, "se esperaba una lista");
    }
    std::vector<T> elements;
    elements.reserve(value->size());
    std::size_t index = 0;
    for (const auto& element : *value) {
        elements.push_back(read(element, json::indexPath(path, index)));
        ++index;
    }
    return elements;
}

} // namespace

Reminder Reminder::fromJson(const json::Json& value, Date decodingTime, const std::string& path) {
    const json::ObjectReader reader(value, path);
    Reminder reminder;
    reminder.id = reader.requiredUuid("id");
    reminder.title = reader.optionalString("title").value_or(std::string());
    if (const auto snoozedUntil = reader.optionalDate("snoozedUntil")) {
        reminder.dueDate = *snoozedUntil;
    } else {
        reminder.dueDate = reader.requiredDate("dueDate");
    }
    if (reader.hasValue("repeatRule")) {
        reminder.repeatRule = RepeatRule::fromJson(*reader.find("repeatRule"), reader.pathOf("repeatRule"));
    }
    reminder.retryFrom = reader.optionalDate("retryFrom");
    reminder.completedAt = reader.optionalDate("completedAt");
    reminder.lastCompletedAt = reader.optionalDate("lastCompletedAt");
    reminder.createdAt = reader.optionalDate("createdAt").value_or(decodingTime);
    if (auto alarms = optionalArray<ScheduledAlarm>(reader, "scheduledAlarms", ScheduledAlarm::fromJson)) {
        reminder.scheduledAlarms = std::move(*alarms);
    } else if (reader.hasValue("scheduledAlarm")) {
        reminder.scheduledAlarms.push_back(
            ScheduledAlarm::fromJson(*reader.find("scheduledAlarm"), reader.pathOf("scheduledAlarm")));
    }
    reminder.checklist = optionalArray<ChecklistItem>(reader, "checklist", ChecklistItem::fromJson);
    reminder.note = reader.optionalString("note").value_or(std::string());
    return reminder;
}

} // namespace brisvel::core

std::size_t
std::hash<brisvel::core::Reminder>::operator()(const brisvel::core::Reminder& reminder) const noexcept {
    using brisvel::core::Date;
    using brisvel::core::hashCombine;
    const auto hashDate = [](Date date) { return std::hash<double>{}(date.secondsSinceReference); };
    const auto combineOptionalDate = [&](std::size_t& seed, const std::optional<Date>& date) {
        hashCombine(seed, date.has_value() ? 1 : 0);
        if (date) {
            hashCombine(seed, hashDate(*date));
        }
    };
    std::size_t seed = std::hash<brisvel::core::Uuid>{}(reminder.id);
    hashCombine(seed, std::hash<std::string>{}(reminder.title));
    hashCombine(seed, hashDate(reminder.dueDate));
    hashCombine(seed, reminder.repeatRule.has_value() ? 1 : 0);
    if (reminder.repeatRule) {
        hashCombine(seed, std::hash<brisvel::core::RepeatRule>{}(*reminder.repeatRule));
    }
    combineOptionalDate(seed, reminder.retryFrom);
    combineOptionalDate(seed, reminder.completedAt);
    combineOptionalDate(seed, reminder.lastCompletedAt);
    hashCombine(seed, hashDate(reminder.createdAt));
    hashCombine(seed, reminder.scheduledAlarms.size());
    for (const auto& alarm : reminder.scheduledAlarms) {
        hashCombine(seed, std::hash<brisvel::core::ScheduledAlarm>{}(alarm));
    }
    hashCombine(seed, reminder.checklist.has_value() ? 1 : 0);
    if (reminder.checklist) {
        hashCombine(seed, reminder.checklist->size());
        for (const auto& item : *reminder.checklist) {
            hashCombine(seed, std::hash<brisvel::core::ChecklistItem>{}(item));
        }
    }
    hashCombine(seed, std::hash<std::string>{}(reminder.note));
    return seed;
}
