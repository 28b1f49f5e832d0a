/*
 * Shows a repeat rule as a scrollable form and turns each edit into a new rule. Handlers copy
 * m_rule, change the copy and pass it to write, which stores it, reports it and then renews what
 * is on screen. Most edits replace the whole form through rebuild, so the widgets hold no state
 * that must be kept in step with the rule; a time edit only refreshes the texts that depend on it.
 * The calendar is fetched again from m_time on each refresh, and reset loads a rule from outside
 * without reporting it.
 */
#include "ui/repeat/repeatruleeditorview.h"

#include "core/editing/repeatruleediting.h"
#include "core/list/datelabels.h"
#include "ui/look/editingstyle.h"
#include "ui/look/liststyle.h"
#include "ui/repeat/formrows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

using Editing = core::RepeatRuleEditing;

} // namespace

// The view keeps a reference to the calendar context and reads it on later rebuilds, so the
// context must outlive the view.
RepeatRuleEditorView::RepeatRuleEditorView(std::optional<core::RepeatRule> rule, core::Date dueDate,
                                           const core::CalendarContext& time, ChangeHandler onChange,
                                           QWidget* parent)
    : QWidget(parent), m_rule(std::move(rule)), m_dueDate(dueDate), m_time(time),
      m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("repeatRuleEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    // The content follows the viewport's width, which lets the summary label wrap; with the
    // horizontal bar off, the form scrolls only vertically.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    rebuild();
}

// Does not call m_onChange, so an owner can push its draft back without receiving an echo. It
// rebuilds even for an equal rule, because the due date may have changed and the time field and
// upcoming dates are computed from it.
void RepeatRuleEditorView::reset(std::optional<core::RepeatRule> rule, core::Date dueDate) {
    m_rule = std::move(rule);
    m_dueDate = dueDate;
    rebuild();
}

void RepeatRuleEditorView::choose(core::RepeatRule::Frequency frequency) {
    // The edit is made on a copy. Changing m_rule in place would make write see two equal rules
    // and return before reporting anything.
    std::optional<core::RepeatRule> next = m_rule;
    Editing::choose(next, frequency, m_dueDate, m_time.calendar());
    write(next);
}

void RepeatRuleEditorView::chooseNever() {
    write(std::nullopt);
}

// The single way for an edit to reach m_rule. An equal rule stops here, so repeated picks neither
// notify the owner nor rebuild the form. The new rule is stored before the handler runs, so rule()
// already returns it inside m_onChange. Pass rebuildForm as false when the widget being edited
// must survive the change.
void RepeatRuleEditorView::write(const std::optional<core::RepeatRule>& rule, bool rebuildForm) {
    if (rule == m_rule) {
        return;
    }
    m_rule = rule;
    if (m_onChange) {
        m_onChange(m_rule);
    }
    if (rebuildForm) {
        rebuild();
    } else {
        // A time being typed keeps its field; the texts that follow from it are refreshed.
        const core::Calendar calendar = m_time.calendar();
        // The label exists only while the form was built with a rule, hence the test for null.
        if (auto* summary = findChild<QLabel*>(QStringLiteral("ruleSummary")); summary && m_rule) {
            summary->setText(QString::fromStdString(m_rule->summary(calendar)));
        }
        if (auto* upcoming = findChild<QWidget*>(QStringLiteral("upcomingDates"))) {
            QWidget* parent = upcoming->parentWidget();
            QWidget* fresh = upcomingSection(parent, calendar);
            parent->layout()->replaceWidget(upcoming, fresh);
            upcoming->deleteLater();
        }
    }
}

// Builds a complete new form from m_rule and m_dueDate, swaps it into the scroll area and gives
// the focus back to the widget with the same object name. The names must therefore stay the same
// from one build to the next, or keyboard users lose their place after an edit.
void RepeatRuleEditorView::rebuild() {
    const core::Calendar calendar = m_time.calendar();
    const QString focused =
        focusWidget() != nullptr && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    // The frequency: every option listed, the chosen one marked.
    QWidget* choices = editingstyle::card(content);
    auto* group = new QButtonGroup(choices);
    // A choice is an optional frequency, and the empty one means no repetition. This lets the
    // comparison below mark the right option with or without a rule.
    const Editing::Choice current = Editing::choice(m_rule);
    for (const auto& [choice, label] : Editing::choices()) {
        auto* option = new QRadioButton(QString::fromStdString(label), choices);
        option->setObjectName(
            QStringLiteral("choice_") +
            (choice ? QString::fromLatin1(core::toRaw(*choice).data()) : QStringLiteral("never")));
        option->setChecked(choice == current);
        group->addButton(option);
        choices->layout()->addWidget(option);
        const Editing::Choice picked = choice;
        // clicked is used rather than toggled because it comes only from the user. Marking the
        // current option above, or the group unchecking the previous one, must not count as a
        // pick.
        connect(option, &QRadioButton::clicked, this, [this, picked] {
            if (picked) {
                choose(*picked);
            } else {
                chooseNever();
            }
        });
    }
    layout->addWidget(choices);

    if (m_rule) {
        layout->addWidget(ruleSection(content, calendar));
        layout->addWidget(upcomingSection(content, calendar));
    }
    // Takes up the spare height, so a short form stays at the top of a tall viewport.
    layout->addStretch(1);
    // setWidget would delete the previous form at once, yet rebuild often runs inside a signal
    // from one of that form's own widgets. Taking the form out first and using deleteLater keeps
    // the sender alive until its handler has returned.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(content);
    if (!focused.isEmpty()) {
        // The search starts at the new content, since a search from the view could cover widgets
        // of the same name that are still waiting for deletion. If the name is gone, as with a
        // field of the previous frequency, the focus is not restored.
        if (auto* again = content->findChild<QWidget*>(focused)) {
            again->setFocus();
        }
    }
}

// Needs a rule: m_rule is dereferenced without a test, and rebuild calls this only when one is
// there.
QWidget* RepeatRuleEditorView::ruleSection(QWidget* parent, const core::Calendar& calendar) {
    auto* section = new QWidget(parent);
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 8, 0, 0);
    sectionLayout->setSpacing(4);
    QWidget* card = editingstyle::card(section);
    // The cast is unchecked and relies on the card having a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    // This reference serves only while the section is being built. The handlers below run later
    // and read m_rule again instead of capturing it.
    const core::RepeatRule& rule = *m_rule;

    // "Cada N días" with − and +.
    auto* stepper = new QWidget(card);
    auto* stepperLayout = new QHBoxLayout(stepper);
    stepperLayout->setContentsMargins(0, 0, 0, 0);
    auto* stepperLabel = new QLabel(QString::fromStdString(Editing::stepperLabel(rule)), stepper);
    stepperLabel->setObjectName(QStringLiteral("intervalLabel"));
    stepperLayout->addWidget(stepperLabel, 1);
    for (const int delta : {-1, 1}) {
        auto* button = new QPushButton(delta < 0 ? QStringLiteral("−") : QStringLiteral("+"), stepper);
        button->setObjectName(delta < 0 ? QStringLiteral("intervalDown") : QStringLiteral("intervalUp"));
        button->setAccessibleName(delta < 0 ? QStringLiteral("Menos") : QStringLiteral("Más"));
        editingstyle::tintButton(button, ListStyle::fromApplication().secondary,
                                 ListStyle::fromApplication().primary, 30);
        button->setFixedWidth(44);
        // The state is computed for the current interval only; an accepted step goes through write
        // and rebuild, which compute it again for both buttons.
        button->setEnabled(Editing::canStep(rule.interval, delta));
        connect(button, &QPushButton::clicked, this, [this, delta] {
            // Checked again at the click, against the rule as it is then.
            if (!m_rule || !Editing::canStep(m_rule->interval, delta)) {
                return;
            }
            core::RepeatRule next = *m_rule;
            next.interval = Editing::steppedInterval(next.interval, delta);
            write(next);
        });
        stepperLayout->addWidget(button);
    }
    layout->addWidget(stepper);

    using F = core::RepeatRule::Frequency;
    switch (rule.frequency) {
    // The one frequency without a time row: an hourly rule gets a minute instead, from 0 to 59.
    case F::hourly: {
        std::vector<std::pair<std::int64_t, std::string>> minutes;
        for (std::int64_t minute = 0; minute < 60; ++minute) {
            minutes.emplace_back(minute, Editing::minuteLabel(minute));
        }
        layout->addWidget(fieldRow(QStringLiteral("hourlyMinute"), QStringLiteral("Minuto"), minutes,
                                   &core::RepeatRule::minute, card));
        break;
    }
    case F::daily:
        layout->addWidget(timeRow(card, calendar));
        break;
    case F::weekly:
        // The picker reports the complete set of days, which replaces the old set rather than
        // being merged into it.
        layout->addWidget(new WeekdayPicker(
            rule.weekdays, calendar,
            [this](const std::set<std::int64_t>& days) {
                core::RepeatRule next = *m_rule;
                next.weekdays = days;
                write(next);
            },
            card));
        layout->addWidget(timeRow(card, calendar));
        break;
    case F::monthly:
        // The fields work on their own copy of the rule. Reporting a change rebuilds the form, and
        // that creates the fresh instance needed to switch between day and weekday.
        layout->addWidget(new MonthlyRepeatFields(
            rule, m_dueDate, calendar, [this](const core::RepeatRule& edited) { write(edited); }, card));
        layout->addWidget(timeRow(card, calendar));
        break;
    case F::yearly: {
        std::vector<std::pair<std::int64_t, std::string>> months;
        for (std::int64_t month = 1; month <= 12; ++month) {
            // Months count from 1 and index the name table directly, so December reads entry 12.
            months.emplace_back(
                month, Editing::capitalized(core::RepeatRule::monthNames[static_cast<std::size_t>(month)]));
        }
        layout->addWidget(fieldRow(QStringLiteral("yearlyMonth"), QStringLiteral("Mes"), months,
                                   &core::RepeatRule::month, card));
        std::vector<std::pair<std::int64_t, std::string>> days;
        // The days offered depend on the rule's month. If the rule says day 31 and the count is
        // 30, the list ends at 30 and the combo shows no selection; dayOfMonth stays 31 until a
        // day is picked.
        for (std::int64_t day = 1; day <= Editing::yearlyDayCount(rule.month, calendar); ++day) {
            days.emplace_back(day, std::to_string(day));
        }
        layout->addWidget(fieldRow(QStringLiteral("yearlyDay"), QStringLiteral("Día"), days,
                                   &core::RepeatRule::dayOfMonth, card));
        layout->addWidget(timeRow(card, calendar));
        break;
    }
    }
    sectionLayout->addWidget(card);
    auto* summary = new QLabel(QString::fromStdString(rule.summary(calendar)), section);
    summary->setObjectName(QStringLiteral("ruleSummary"));
    summary->setWordWrap(true);
    summary->setFont(ListStyle::fromApplication().footnote);
    summary->setContentsMargins(ListStyle::fromApplication().padding, 0, 0, 0);
    editingstyle::secondaryLabel(summary);
    sectionLayout->addWidget(summary);
    return section;
}

// The member pointer lets one function serve the minute, month and day rows: it reads the current
// value through it here and writes the picked value through it in the handler.
QWidget* RepeatRuleEditorView::fieldRow(const QString& name, const QString& title,
                                        const std::vector<std::pair<std::int64_t, std::string>>& options,
                                        std::int64_t core::RepeatRule::*field, QWidget* parent) {
    auto* combo = optionCombo(
        name, title, options, (*m_rule).*field,
        [this, field](std::int64_t value) {
            core::RepeatRule next = *m_rule;
            next.*field = value;
            write(next);
        },
        nullptr);
    return labelledRow(title, combo, parent);
}

QWidget* RepeatRuleEditorView::timeRow(QWidget* parent, const core::Calendar& calendar) {
    auto* edit = new QTimeEdit();
    edit->setObjectName(QStringLiteral("ruleTime"));
    edit->setAccessibleName(QStringLiteral("Hora"));
    edit->setDisplayFormat(QStringLiteral("H:mm"));
    const core::DateComponents shown = calendar.components(Editing::timeDate(m_rule, m_dueDate, calendar));
    {
        // Filling in the time is not an edit: signals are blocked, and the handler is connected
        // only afterwards. A missing hour or minute shows as 0.
        const QSignalBlocker blocker(edit);
        edit->setTime(
            QTime(static_cast<int>(shown.hour.value_or(0)), static_cast<int>(shown.minute.value_or(0))));
    }
    // timeChanged can fire after each typed digit or arrow step. Passing false to write keeps this
    // field, with its cursor and focus, while the user is still typing.
    connect(edit, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        std::optional<core::RepeatRule> next = m_rule;
        Editing::setTime(next, core::TimeOfDay{time.hour(), time.minute()});
        write(next, false);
    });
    return labelledRow(QStringLiteral("Hora"), edit, parent);
}

// Lists the due date first, then the dates computed from the rule. The object name set here is how
// write finds the section to replace it after a time edit.
QWidget* RepeatRuleEditorView::upcomingSection(QWidget* parent, const core::Calendar& calendar) {
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("upcomingDates"));
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 8, 0, 0);
    sectionLayout->setSpacing(4);
    sectionLayout->addWidget(editingstyle::sectionHeader(QStringLiteral("Próximas fechas"), section));
    QWidget* card = editingstyle::card(section);
    auto* now = new QWidget(card);
    auto* nowLayout = new QHBoxLayout(now);
    nowLayout->setContentsMargins(0, 0, 0, 0);
    nowLayout->addWidget(new QLabel(QStringLiteral("Ahora"), now));
    nowLayout->addStretch(1);
    auto* nowValue =
        new QLabel(QString::fromStdString(core::relativeDateText(m_dueDate, m_time.now(), calendar)), now);
    nowValue->setObjectName(QStringLiteral("upcomingNow"));
    editingstyle::secondaryLabel(nowValue);
    nowLayout->addWidget(nowValue);
    card->layout()->addWidget(now);
    // Without a rule the card holds only the due date row.
    if (m_rule) {
        int index = 0;
        for (const core::Date date : Editing::upcomingDates(*m_rule, m_dueDate, calendar)) {
            auto* row = new QLabel(QString::fromStdString(core::fullDateTimeText(date)), card);
            // Rows are numbered from 0, so four dates give upcoming_0 to upcoming_3.
            row->setObjectName(QStringLiteral("upcoming_%1").arg(index++));
            card->layout()->addWidget(row);
        }
    }
    sectionLayout->addWidget(card);
    return section;
}

} // namespace brisvel::ui
