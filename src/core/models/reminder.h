#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/json.h"
#include "core/foundation/uuid.h"
#include "core/models/checklistitem.h"
#include "core/models/followupsettings.h"
#include "core/models/repeatrule.h"
#include "core/models/scheduledalarm.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

// One thing the user wants to be reminded of. Open while `completedAt` is absent.
//
// Texts compare as bytes of UTF-8: two titles that differ only in Unicode normalisation are different.
struct Reminder {
    Uuid id;
    std::string title;
    Date dueDate; // for a repeating reminder, the current occurrence
    std::optional<RepeatRule> repeatRule;
    std::optional<Date> retryFrom; // ring dates count from the later of dueDate and this
    std::optional<Date> completedAt;
    std::optional<Date> lastCompletedAt; // also set when a repeating reminder moved on
    Date createdAt;
    std::vector<ScheduledAlarm> scheduledAlarms;         // in ring order; written only by the alarm sync
    std::optional<std::vector<ChecklistItem>> checklist; // absent: no checklist; empty: one without items
    std::string note;

    // Follow-up counts above this are treated as this many, so a hand-edited setting cannot make a
    // sync pass build an unbounded number of dates.
    static constexpr std::int64_t kMaxFollowUpCount = 1000;
    // Occurrences walked from the due date before the search restarts from the limit itself.
    static constexpr int kStepBudget = 100000;

    bool isCompleted() const { return completedAt.has_value(); }

    // The dates at which the open reminder rings, strictly later than `now`, in ring order: the base
    // (the later of dueDate and retryFrom), then up to `followUp.count` follow-ups, the k-th one
    // |k × interval| units after the base (at least one unit). A follow-up whose unit count does not
    // fit in 64 bits is left out, and so are all after it. Empty for a completed reminder.
    std::vector<Date> alarmDates(Date now, const FollowUpSettings& followUp, const Calendar& calendar) const;

    // Re-arms an overdue open reminder whose next ring does not fall within the current minute:
    // retryFrom becomes the end of that minute. Reports whether anything changed.
    bool updateRetry(Date now, const FollowUpSettings& followUp, const Calendar& calendar);

    // Completes the reminder at `date`. A repeating reminder moves to its first occurrence after
    // `date` (and after its current due date), unticks its checklist and stays open; any other, or one
    // whose rule yields no occurrence, gets completedAt. retryFrom is cleared, lastCompletedAt set.
    void complete(Date date, const Calendar& calendar);

    // Moves a past-due open repeating reminder (due at or before `now`) to its first occurrence later
    // than `now` and clears retryFrom. Reports whether it moved.
    bool rollForward(Date now, const Calendar& calendar);

    // Puts the due date on the repeat rule: a due date on the rule stays, any other moves to the rule's
    // next occurrence after it. Nothing without a rule.
    void alignDueDateToRule(const Calendar& calendar);

    // Appends a new unticked item when the reminder has a checklist; an absent checklist stays absent.
    void addChecklistItem(const std::string& itemTitle);

    // The first occurrence of `rule` later than `limit`, walking from `from` (the first candidate is
    // always after `from`). After kStepBudget occurrences at or before the limit, the rule's next
    // occurrence after the limit itself. Absent when the rule yields none.
    static std::optional<Date> stepPast(const RepeatRule& rule, Date from, Date limit,
                                        const Calendar& calendar);

    // The JSON record: "repeatRule", "retryFrom", "completedAt", "lastCompletedAt" and "checklist" only
    // when present, "note" only when not empty, "scheduledAlarms" always.
    json::OrderedJson toJson() const;
    // Reads the JSON record, including the legacy keys "snoozedUntil" (taken as the due date) and
    // "scheduledAlarm" (a one-element list when "scheduledAlarms" is absent). `decodingTime` is the
    // createdAt of a record without one. Throws json::DecodeError naming the failed value's path.
    static Reminder fromJson(const json::Json& value, Date decodingTime, const std::string& path = {});

    bool operator==(const Reminder&) const = default;
};

// The start of the next full hour after `date`: 10:00:00 and 10:59:30 both give 11:00.
Date nextFullHour(Date date, const Calendar& calendar);

} // namespace brisvel::core

template <> struct std::hash<brisvel::core::Reminder> {
    std::size_t operator()(const brisvel::core::Reminder& reminder) const noexcept;
};
