/*
 * Builds the monthly part of a repeat form: two segment buttons and, below them, either one combo
 * box for the day of the month or two for an n-th weekday. The widget edits its own copy of the
 * rule, m_rule, and hands the whole copy to m_onChange after a pick. Which fields appear is
 * settled once, in the constructor, so switching the segment changes the rule but not the widgets
 * here. To show the other fields, the owner has to build a new instance from the reported rule.
 */
#include "ui/repeat/monthlyrepeatfields.h"

#include "core/editing/repeatruleediting.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/repeat/formrows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

using Editing = core::RepeatRuleEditing;

} // namespace

// The handlers call onChange without testing it, so it must hold a callable.
MonthlyRepeatFields::MonthlyRepeatFields(const core::RepeatRule& rule, core::Date dueDate,
                                         const core::Calendar& calendar,
                                         std::function<void(const core::RepeatRule&)> onChange,
                                         QWidget* parent)
    : QWidget(parent), m_rule(rule), m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("monthlyRepeatFields"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // "Repetir el": a two-part segmented choice.
    auto* segments = new QWidget(this);
    auto* segmentsLayout = new QHBoxLayout(segments);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);
    // A button group is exclusive by default: checking one segment unchecks the other, and
    // clicking the checked one leaves it checked.
    auto* group = new QButtonGroup(segments);
    const bool usesWeekday = Editing::usesOrdinalWeekday(m_rule);
    const QColor tint = ListStyle::reminderTint();
    // false stands for the day of the month and true for the weekday, so the loop value can be
    // compared directly with usesWeekday.
    for (const bool option : {false, true}) {
        auto* button = new QPushButton(
            option ? QStringLiteral("Día de la semana") : QStringLiteral("Día del mes"), segments);
        button->setObjectName(option ? QStringLiteral("monthlyByWeekday") : QStringLiteral("monthlyByDay"));
        button->setCheckable(true);
        button->setChecked(option == usesWeekday);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        // %1 is the tint, shared by the border and the checked fill. %2 rounds only the outer
        // corners, left for the first button and right for the second, so the pair reads as one
        // control.
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { border: 1px solid %1; padding: 5px 10px; border-radius: 0; %2 }"
                "QPushButton:checked { background: %1; color: white; }"
                "QPushButton:disabled { border-color: palette(mid); color: palette(mid); }"
                "QPushButton:checked:disabled { background: palette(mid); color: palette(window); }"
                "QPushButton:focus { text-decoration: underline; }")
                .arg(tint.name(), option ? QStringLiteral("border-top-right-radius: 7px; "
                                                          "border-bottom-right-radius: 7px;")
                                         : QStringLiteral("border-top-left-radius: 7px; "
                                                          "border-bottom-left-radius: 7px;")));
        group->addButton(button);
        segmentsLayout->addWidget(button, 1);
        // The calendar is captured by value because the constructor's reference need not live
        // until a click. Clicking the mode already in force returns early, so the rule stays
        // untouched and nothing is reported.
        connect(button, &QPushButton::clicked, this, [this, option, dueDate, calendar] {
            if (option == Editing::usesOrdinalWeekday(m_rule)) {
                return;
            }
            Editing::setUsesOrdinalWeekday(m_rule, option, dueDate, calendar);
            m_onChange(m_rule);
        });
    }
    layout->addWidget(segments);

    if (!usesWeekday) {
        auto* day = optionCombo(
            QStringLiteral("monthlyDay"), QStringLiteral("Día del mes"), Editing::monthlyDayOptions(),
            Editing::monthlyDaySelection(m_rule),
            [this](std::int64_t value) {
                // Picking the entry already shown also gets here, since the combo's activated
                // signal fires on a repeated pick. RepeatRuleEditorView::write drops such a report
                // because the rule is equal.
                Editing::setMonthlyDay(m_rule, value);
                m_onChange(m_rule);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Día del mes"), day, this));
    } else {
        std::vector<std::pair<std::int64_t, std::string>> weekdays;
        // The calendar decides the order of the entries, while each entry carries its weekday
        // number as data. A pick therefore yields the weekday itself, whatever its position in the
        // list.
        for (const std::int64_t weekday : Editing::weekdayColumns(calendar)) {
            weekdays.emplace_back(
                weekday,
                Editing::capitalized(core::RepeatRule::weekdayNames[static_cast<std::size_t>(weekday)]));
        }
        auto* weekday = optionCombo(
            QStringLiteral("ordinalWeekday"), QStringLiteral("Día de la semana"), weekdays,
            m_rule.ordinalWeekday,
            [this](std::int64_t value) {
                // Both combos write into the same m_rule, so a weekday picked here is kept when
                // the ordinal is picked next.
                m_rule.ordinalWeekday = value;
                m_onChange(m_rule);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Día de la semana"), weekday, this));
        auto* ordinal = optionCombo(
            QStringLiteral("weekdayOrdinal"), QStringLiteral("Cuál del mes"), Editing::ordinalOptions(),
            m_rule.weekdayOrdinal,
            [this](std::int64_t value) {
                m_rule.weekdayOrdinal = value;
                m_onChange(m_rule);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Cuál del mes"), ordinal, this));
        // The note is worked out once from the rule given at construction. A new weekday or
        // ordinal changes it only when the widget is built again.
        if (const auto explanation =
                core::RepeatRule::fromEndExplanation(m_rule.weekdayOrdinal, m_rule.ordinalWeekday)) {
            auto* note = new QLabel(QString::fromStdString(*explanation), this);
            note->setObjectName(QStringLiteral("fromEndExplanation"));
            note->setWordWrap(true);
            note->setFont(ListStyle::fromApplication().footnote);
            editingstyle::secondaryLabel(note);
            layout->addWidget(note);
        }
    }
}

} // namespace brisvel::ui
