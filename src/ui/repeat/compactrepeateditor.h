#pragma once

#include "core/foundation/calendarcontext.h"
#include "core/foundation/date.h"
#include "core/models/repeatrule.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace brisvel::ui {

class WeekdayPicker;

// The repeat rule of a reviewed draft in a few rows: "Repetir" ("Nunca" ... "Anual"); while a rule is
// there, the interval stepper ("Cada 3 semanas"), the fields of its frequency (weekdays, the monthly
// fields, or month and day) and the rule's summary. Every change is handed to `onChange`; the owner
// writes it into the draft and hands the result back with `setRule`.
class CompactRepeatEditor final : public QWidget {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(const std::optional<core::RepeatRule>&)>;

    CompactRepeatEditor(std::optional<core::RepeatRule> rule, core::Date dueDate,
                        const core::CalendarContext& time, ChangeHandler onChange, QWidget* parent = nullptr);

    const std::optional<core::RepeatRule>& rule() const { return m_rule; }
    // Shows the draft's rule and due date after a change.
    void setRule(std::optional<core::RepeatRule> rule, core::Date dueDate);

    QComboBox* frequencyCombo() const { return m_frequency; }
    // Null while no rule is shown.
    QSpinBox* intervalStepper() const { return m_interval; }
    QLabel* intervalLabel() const { return m_intervalLabel; }
    QLabel* summaryLabel() const { return m_summary; }
    WeekdayPicker* weekdayPicker() const { return m_weekdays; }
    QComboBox* monthCombo() const { return m_month; }
    QComboBox* dayCombo() const { return m_day; }

private:
    void rebuildFields();
    void refreshTexts();
    void write(const std::optional<core::RepeatRule>& rule);

    std::optional<core::RepeatRule> m_rule;
    core::Date m_dueDate;
    const core::CalendarContext& m_time;
    ChangeHandler m_onChange;
    // What the fields were built for: no rule, or the rule's frequency.
    std::optional<std::optional<core::RepeatRule::Frequency>> m_builtFor;
    QComboBox* m_frequency = nullptr;
    QVBoxLayout* m_fieldsLayout = nullptr;
    QWidget* m_fields = nullptr;
    QSpinBox* m_interval = nullptr;
    QLabel* m_intervalLabel = nullptr;
    QLabel* m_summary = nullptr;
    WeekdayPicker* m_weekdays = nullptr;
    QComboBox* m_month = nullptr;
    QComboBox* m_day = nullptr;
};

} // namespace brisvel::ui
