/*
 * Edits a repeat rule in a few compact rows: a frequency box that stays, and below it rows that
 * depend on the frequency. A change by the user doesn't touch the stored rule; it makes an edited
 * copy and hands it to the change handler through write. The owner passes the accepted rule back
 * with setRule, and until then further edits start from the old one. setRule rebuilds the rows
 * when the frequency differs and otherwise only refreshes their values, so a row isn't replaced
 * while it is being used.
 */
#include "ui/repeat/compactrepeateditor.h"

#include "core/assistant/draftediting.h"
#include "core/editing/repeatruleediting.h"
#include "ui/look/editingstyle.h"
#include "ui/repeat/formrows.h"
#include "ui/repeat/monthlyrepeatfields.h"
#include "ui/repeat/weekdaypicker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace brisvel::ui {

using core::DraftEditing;
using Frequency = core::RepeatRule::Frequency;

CompactRepeatEditor::CompactRepeatEditor(std::optional<core::RepeatRule> rule, core::Date dueDate,
                                         const core::CalendarContext& time, ChangeHandler onChange,
                                         QWidget* parent)
    : QWidget(parent), m_rule(std::move(rule)), m_dueDate(dueDate), m_time(time),
      m_onChange(std::move(onChange)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_frequency = new QComboBox(this);
    m_frequency->setObjectName(QStringLiteral("repeatFrequency"));
    m_frequency->setAccessibleName(QString::fromUtf8(DraftEditing::kRepeatLabel));
    for (const auto& [choice, title] : DraftEditing::frequencyChoices()) {
        // The item's data is 0 for no repetition and the enum value plus one otherwise, so a
        // frequency of value 0 can't be mistaken for none. rebuildFields uses the same number as
        // the item's index, so the choices must come with "none" first and then in the order of
        // the enum.
        m_frequency->addItem(QString::fromStdString(title), choice ? static_cast<int>(*choice) + 1 : 0);
    }
    // activated comes only from the user's choice, not from setCurrentIndex. Like the other
    // handlers here, this one ends with write, since the owner may call setRule from inside it and
    // replace the rows.
    connect(m_frequency, &QComboBox::activated, this, [this](int index) {
        const int value = m_frequency->itemData(index).toInt();
        const std::optional<Frequency> frequency =
            value == 0 ? std::nullopt : std::optional<Frequency>(static_cast<Frequency>(value - 1));
        write(DraftEditing::ruleForFrequency(m_rule, frequency, m_dueDate, m_time.calendar()));
    });
    layout->addWidget(
        labelledRow(QStringLiteral("🔁 ") + QString::fromUtf8(DraftEditing::kRepeatLabel), m_frequency, this));
    // Gives the changing rows a fixed place, whichever widget currently holds them.
    m_fieldsLayout = new QVBoxLayout;
    m_fieldsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_fieldsLayout);
    rebuildFields();
}

void CompactRepeatEditor::setRule(std::optional<core::RepeatRule> rule, core::Date dueDate) {
    m_rule = std::move(rule);
    m_dueDate = dueDate;
    const std::optional<Frequency> frequency =
        m_rule ? std::optional<Frequency>(m_rule->frequency) : std::nullopt;
    // Two empty values compare equal, so going from no rule to no rule rebuilds nothing. A rule
    // that appears or disappears counts as a change of frequency.
    if (m_builtFor != frequency) {
        rebuildFields();
    } else {
        refreshTexts();
    }
}

// An empty rule means no repetition and is passed on like any other value.
void CompactRepeatEditor::write(const std::optional<core::RepeatRule>& rule) {
    if (m_onChange) {
        m_onChange(rule);
    }
}

// The rows below "Repetir", built for the rule's frequency. The old rows may be the sender of the
// change that led here, so they are deleted later.
void CompactRepeatEditor::rebuildFields() {
    if (m_fields != nullptr) {
        // Hidden at once, because the old rows live until control returns to the event loop and
        // would otherwise still take up room beside the new ones.
        m_fields->hide();
        m_fields->deleteLater();
    }
    m_fields = new QWidget(this);
    // These pointed into the rows being dropped. refreshTexts also reads null as "this row doesn't
    // exist", so each must be cleared before the early return below.
    m_interval = nullptr;
    m_intervalLabel = nullptr;
    m_summary = nullptr;
    m_weekdays = nullptr;
    m_month = nullptr;
    m_day = nullptr;
    m_builtFor = m_rule ? std::optional<Frequency>(m_rule->frequency) : std::nullopt;
    m_fieldsLayout->addWidget(m_fields);
    {
        // Shows the rule's frequency without sending signals, so that setting it from code isn't
        // taken for an edit.
        const QSignalBlocker blocker(m_frequency);
        m_frequency->setCurrentIndex(m_rule ? static_cast<int>(m_rule->frequency) + 1 : 0);
    }
    if (!m_rule) {
        m_fields->hide();
        return;
    }
    const core::Calendar calendar = m_time.calendar();
    auto* layout = new QVBoxLayout(m_fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_interval = new QSpinBox(m_fields);
    m_interval->setObjectName(QStringLiteral("repeatInterval"));
    // The range comes before the value; otherwise the spin box would limit the value to its
    // default range of 0 to 99.
    m_interval->setRange(static_cast<int>(core::RepeatRuleEditing::kMinInterval),
                         static_cast<int>(core::RepeatRuleEditing::kMaxInterval));
    m_interval->setValue(static_cast<int>(m_rule->interval));
    m_intervalLabel = new QLabel(m_fields);
    m_interval->setAccessibleName(QStringLiteral("Intervalo"));
    auto* intervalRow = new QWidget(m_fields);
    auto* intervalLayout = new QHBoxLayout(intervalRow);
    intervalLayout->setContentsMargins(0, 0, 0, 0);
    intervalLayout->addWidget(m_intervalLabel);
    intervalLayout->addStretch(1);
    intervalLayout->addWidget(m_interval);
    m_intervalLabel->setBuddy(m_interval);
    layout->addWidget(intervalRow);
    // Connected after the first setValue, so building the row reports no change. The handler reads
    // m_rule when it runs and so edits the rule of that moment, not the one the row was built
    // with.
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int value) {
        write(DraftEditing::editField(m_rule, [value](core::RepeatRule& rule) { rule.interval = value; }));
    });

    switch (m_rule->frequency) {
    case Frequency::hourly:
    case Frequency::daily:
        break;
    case Frequency::weekly:
        m_weekdays = new WeekdayPicker(
            DraftEditing::fieldSource(m_rule, m_dueDate, calendar).weekdays, calendar,
            [this](const std::set<std::int64_t>& days) {
                write(DraftEditing::editField(m_rule,
                                              [&days](core::RepeatRule& rule) { rule.weekdays = days; }));
            },
            m_fields);
        m_weekdays->setContentsMargins(0, 4, 0, 4);
        layout->addWidget(m_weekdays);
        break;
    case Frequency::monthly:
        layout->addWidget(new MonthlyRepeatFields(
            DraftEditing::monthlySource(m_rule, m_dueDate, calendar), m_dueDate, calendar,
            [this](const core::RepeatRule& picked) {
                // Only the monthly fields come from there; the interval and time stay the current ones.
                write(DraftEditing::editField(m_rule, [&picked](core::RepeatRule& rule) {
                    rule.dayOfMonth = picked.dayOfMonth;
                    rule.lastDayOfMonth = picked.lastDayOfMonth;
                    rule.weekdayOrdinal = picked.weekdayOrdinal;
                    rule.ordinalWeekday = picked.ordinalWeekday;
                }));
            },
            m_fields));
        break;
    case Frequency::yearly: {
        m_month = new QComboBox(m_fields);
        m_month->setObjectName(QStringLiteral("yearlyMonth"));
        m_month->setAccessibleName(QString::fromUtf8(DraftEditing::kMonthLabel));
        const std::vector<std::string> months = DraftEditing::yearlyMonthLabels();
        for (std::size_t index = 0; index < months.size(); ++index) {
            // The data is the month's number from 1, while the index counts from 0: March is 3 at
            // index 2.
            m_month->addItem(QString::fromStdString(months[index]), static_cast<int>(index + 1));
        }
        m_month->setCurrentIndex(static_cast<int>(m_rule->month) - 1);
        connect(m_month, &QComboBox::activated, this, [this](int index) {
            const int month = m_month->itemData(index).toInt();
            write(DraftEditing::editField(m_rule, [month](core::RepeatRule& rule) { rule.month = month; }));
        });
        layout->addWidget(labelledRow(QString::fromUtf8(DraftEditing::kMonthLabel), m_month, m_fields));
        // Left empty here; refreshTexts fills it, because the number of days depends on the month.
        m_day = new QComboBox(m_fields);
        m_day->setObjectName(QStringLiteral("yearlyDay"));
        m_day->setAccessibleName(QString::fromUtf8(DraftEditing::kDayLabel));
        connect(m_day, &QComboBox::activated, this, [this](int index) {
            const int day = m_day->itemData(index).toInt();
            write(DraftEditing::editField(m_rule, [day](core::RepeatRule& rule) { rule.dayOfMonth = day; }));
        });
        layout->addWidget(labelledRow(QString::fromUtf8(DraftEditing::kDayLabel), m_day, m_fields));
        break;
    }
    }

    m_summary = new QLabel(m_fields);
    m_summary->setObjectName(QStringLiteral("repeatSummary"));
    m_summary->setWordWrap(true);
    QFont caption = m_summary->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_summary->setFont(caption);
    editingstyle::secondaryLabel(m_summary);
    layout->addWidget(m_summary);
    // Comes last, since it writes to the widgets created above.
    refreshTexts();
}

// The texts and values that follow the rule without rebuilding its rows.
void CompactRepeatEditor::refreshTexts() {
    if (!m_rule || m_interval == nullptr) {
        return;
    }
    const core::Calendar calendar = m_time.calendar();
    {
        // The spin box reports changes made by code too, so without the blocker a rule arriving
        // through setRule could be sent straight back to the owner as a new edit.
        const QSignalBlocker blocker(m_interval);
        m_interval->setValue(static_cast<int>(m_rule->interval));
    }
    m_intervalLabel->setText(QString::fromStdString(core::RepeatRuleEditing::stepperLabel(*m_rule)));
    // Both boxes exist only for a yearly rule.
    if (m_month != nullptr && m_day != nullptr) {
        {
            const QSignalBlocker blocker(m_month);
            m_month->setCurrentIndex(static_cast<int>(m_rule->month) - 1);
        }
        // Stays in force to the end of this block, covering the clearing, the refilling and the
        // selection.
        const QSignalBlocker blocker(m_day);
        m_day->clear();
        const std::int64_t days = core::RepeatRuleEditing::yearlyDayCount(m_rule->month, calendar);
        for (std::int64_t day = 1; day <= days; ++day) {
            m_day->addItem(QString::number(day), static_cast<int>(day));
        }
        // Day 30 of 30 selects index 29. A day outside the month, such as 31 of 30, selects
        // nothing rather than showing a day that the rule doesn't have.
        m_day->setCurrentIndex(m_rule->dayOfMonth >= 1 && m_rule->dayOfMonth <= days
                                   ? static_cast<int>(m_rule->dayOfMonth) - 1
                                   : -1);
    }
    m_summary->setText(QString::fromStdString(m_rule->summary(calendar)));
}

} // namespace brisvel::ui
