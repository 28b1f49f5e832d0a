/*
 * Applies the edits of the draft editor and supplies values for its repeat controls. The two
 * setters change the draft in place and remove the notes that the edit settles, while the rule
 * helpers only return a rule, which reaches the draft through setRepeatRule. Due date and rule
 * influence each other: a new date changes the rule's time, and a new rule moves the date.
 */
#include "core/assistant/draftediting.h"

#include "core/assistant/extractiondraft.h"
#include "core/editing/repeatruleediting.h"
#include "core/models/timeamount.h"

#include <algorithm>

namespace brisvel::core {

void DraftEditing::setDueDate(Draft& draft, Date date, const Calendar& calendar) {
    draft.reminder.dueDate = date;
    draft.reminder.retryFrom.reset();
    draft.reminder.completedAt.reset();
    // Only hour and minute are copied; the rule's other fields stay as they were, and the date is
    // not realigned here.
    if (draft.reminder.repeatRule) {
        const TimeOfDay time = TimeOfDay::fromDate(date, calendar);
        draft.reminder.repeatRule->hour = time.hour;
        draft.reminder.repeatRule->minute = time.minute;
    }
    std::erase_if(draft.notes,
                  [](const Draft::Note& note) { return note.kind != Draft::Note::Kind::unrecognizedRepeat; });
}

void DraftEditing::setRepeatRule(Draft& draft, const std::optional<RepeatRule>& rule,
                                 const Calendar& calendar) {
    draft.reminder.repeatRule = rule;
    // Must follow the assignment, since the alignment works from the rule now stored in the
    // reminder.
    draft.reminder.alignDueDateToRule(calendar);
    std::erase_if(draft.notes,
                  [](const Draft::Note& note) { return note.kind == Draft::Note::Kind::unrecognizedRepeat; });
}

std::vector<std::pair<std::optional<RepeatRule::Frequency>, std::string>> DraftEditing::frequencyChoices() {
    return RepeatRuleEditing::choices();
}

std::optional<RepeatRule> DraftEditing::ruleForFrequency(const std::optional<RepeatRule>& rule,
                                                         std::optional<Frequency> frequency, Date dueDate,
                                                         const Calendar& calendar) {
    if (!frequency) {
        return std::nullopt;
    }
    // Switching a rule of interval 3 to another frequency keeps the 3; the old rule's other fields
    // are not carried over, even when the frequency is unchanged.
    return RepeatRule(*frequency, rule ? rule->interval : 1, dueDate, calendar);
}

RepeatRule DraftEditing::fieldSource(const std::optional<RepeatRule>& rule, Date dueDate,
                                     const Calendar& calendar) {
    return rule ? *rule : RepeatRule(Frequency::daily, 1, dueDate, calendar);
}

// A present rule is returned as it is, whatever its frequency; the monthly default applies only
// without a rule.
RepeatRule DraftEditing::monthlySource(const std::optional<RepeatRule>& rule, Date dueDate,
                                       const Calendar& calendar) {
    return rule ? *rule : RepeatRule(Frequency::monthly, 1, dueDate, calendar);
}

std::vector<std::string> DraftEditing::yearlyMonthLabels() {
    std::vector<std::string> labels;
    for (std::size_t month = 1; month <= 12; ++month) {
        // Every word capitalised; the names are single words today.
        const std::string_view name = ReminderExtraction::monthNames.at(month);
        std::string label;
        std::size_t start = 0;
        // Each round copies one word and steps past the space after it. For "enero" end is 5 and
        // start becomes 6, beyond the size, so the loop stops after one word.
        while (start <= name.size()) {
            const std::size_t space = name.find(' ', start);
            const std::size_t end = space == std::string_view::npos ? name.size() : space;
            if (!label.empty()) {
                label += ' ';
            }
            label += RepeatRuleEditing::capitalized(name.substr(start, end - start));
            start = end + 1;
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

} // namespace brisvel::core
