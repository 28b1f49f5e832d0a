#pragma once

#include "core/assistant/reminderextraction.h"
#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brisvel::core {

// The rules of the review's draft editor and its compact repeat editor: a draft stays consistent while it
// is edited. A new due date carries its time of day into the rule; a new or changed rule moves the due
// date onto the rule's first occurrence; an edit removes the notes it answers.
struct DraftEditing {
    using Draft = ReminderExtraction::Draft;
    using Frequency = RepeatRule::Frequency;

    static constexpr std::string_view kTitlePlaceholder = "Título";
    static constexpr std::string_view kPastWarning = "Ya pasó: sonará en cuanto lo guardes";
    static constexpr std::string_view kRepeatLabel = "Repetir";
    static constexpr std::string_view kMonthLabel = "Mes";
    static constexpr std::string_view kDayLabel = "Día";

    // The due date, with retry and completion cleared; the rule takes the date's time of day; the date
    // notes (missing or unrecognised date) go, the repeat note stays.
    static void setDueDate(Draft& draft, Date date, const Calendar& calendar);
    // The rule (or none); the due date moves onto the rule's first occurrence at or after it; the repeat
    // notes go.
    static void setRepeatRule(Draft& draft, const std::optional<RepeatRule>& rule, const Calendar& calendar);

    // A due date not after `now` has passed: the label turns red and the warning shows.
    static bool isPast(Date dueDate, Date now) { return !(now < dueDate); }

    // The compact editor's frequency menu: "Nunca" (none), "Cada hora" ... "Anual".
    static std::vector<std::pair<std::optional<Frequency>, std::string>> frequencyChoices();
    // A frequency builds a new rule from the due date, keeping only the old interval (1 without a rule);
    // none removes the rule.
    static std::optional<RepeatRule> ruleForFrequency(const std::optional<RepeatRule>& rule,
                                                      std::optional<Frequency> frequency, Date dueDate,
                                                      const Calendar& calendar);
    // What the field controls read while the rule is absent: a daily rule of interval 1 for the due date.
    static RepeatRule fieldSource(const std::optional<RepeatRule>& rule, Date dueDate,
                                  const Calendar& calendar);
    // What the monthly fields read: the rule, or a monthly rule of interval 1 for the due date.
    static RepeatRule monthlySource(const std::optional<RepeatRule>& rule, Date dueDate,
                                    const Calendar& calendar);
    // One field's edit: applied to a present rule, dropped while the rule is absent.
    template <class Edit>
    static std::optional<RepeatRule> editField(const std::optional<RepeatRule>& rule, Edit&& edit) {
        if (!rule) {
            return std::nullopt;
        }
        RepeatRule changed = *rule;
        std::forward<Edit>(edit)(changed);
        return changed;
    }
    // "Enero" ... "Diciembre", every word capitalised, for the months 1...12.
    static std::vector<std::string> yearlyMonthLabels();
};

} // namespace brisvel::core
