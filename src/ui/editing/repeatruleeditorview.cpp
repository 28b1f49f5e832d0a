/*
 * Shows a repeat rule as a form and turns the user's picks into a new rule for the caller. The
 * current rule and due date are the shared state: rebuild() lays out the form from them, and the
 * controls hand an edited rule to write(). That drops an unchanged rule, stores and reports a
 * changed one, and then builds the form again, so the fields shown follow the rule's frequency. A
 * typed time takes a lighter path that refreshes only the texts derived from it. reset() loads
 * another rule and date without reporting anything.
 */
#include "ui/editing/repeatruleeditorview.h"

#include "core/editing/repeatruleediting.h"
#include "core/list/datelabels.h"
#include "ui/list/editingstyle.h"
#include "ui/list/liststyle.h"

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

// A combo box of fixed options that shows `current` when it is one of them and no selection otherwise,
// and reports only the user's picks (a value it cannot show is never written back by itself).
QComboBox* optionCombo(const QString& name, const QString& accessible,
                       const std::vector<std::pair<std::int64_t, std::string>>& options,
                       std::optional<std::int64_t> current, std::function<void(std::int64_t)> onPick,
                       QWidget* parent) {
    // With a null parent the caller has to place the box under another widget; the callers here do
    // so through labelledRow().
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setAccessibleName(accessible);
    combo->setPlaceholderText(QStringLiteral("—"));
    combo->setMaxVisibleItems(12);
    {
        const QSignalBlocker blocker(combo);
        // Stays -1 when `current` is empty or missing from the options, and setting index -1
        // leaves the placeholder dash visible. With a day list ending at 30 and a stored 31, the
        // box shows the dash and the rule keeps 31 until the user picks something.
        int selected = -1;
        for (std::size_t i = 0; i < options.size(); ++i) {
            // The option's value travels as item data because it need not equal the row: in the
            // month list March sits at index 2 but carries 3.
            combo->addItem(QString::fromStdString(options[i].second),
                           QVariant::fromValue<qlonglong>(options[i].first));
            if (current && options[i].first == *current) {
                selected = static_cast<int>(i);
            }
        }
        // Set after filling, since inserting into an empty combo box can make Qt select the first
        // item on its own.
        combo->setCurrentIndex(selected);
    }
    // `activated` is emitted for user interaction, not for setCurrentIndex(). It also fires when
    // the same entry is picked again, which the equality test in write() then absorbs.
    QObject::connect(combo, &QComboBox::activated, combo, [combo, onPick](int index) {
        if (index >= 0) {
            onPick(combo->itemData(index).toLongLong());
        }
    });
    return combo;
}

// Puts a caption at the left and the control at the right edge. The row becomes the control's
// parent and so its owner, which is why callers may create the control without one.
QWidget* labelledRow(const QString& title, QWidget* control, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, row);
    label->setBuddy(control);
    layout->addWidget(label);
    layout->addStretch(1);
    control->setParent(row);
    layout->addWidget(control);
    return row;
}

// One round weekday toggle: the letter in a circle, filled with the app's tint when selected.
class WeekdayButton final : public QAbstractButton {
public:
    // The button may grow wider than its circle so that the weekdays share the row evenly, and the
    // whole width stays clickable. The fixed height and minimum width of 38 match the diameter
    // painted below, so the circle is not cut off.
    WeekdayButton(const QString& letter, QWidget* parent) : QAbstractButton(parent) {
        setText(letter);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(38);
        setMinimumWidth(38);
    }
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ListStyle style = ListStyle::fromApplication();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred horizontally in whatever width the layout gave: at a width of 60 the circle
        // starts at 60 / 2 - 19 = 11 and ends at 49.
        const QRectF circle(width() / 2.0 - 19, 0, 38, 38);
        QColor fill = style.secondary;
        fill.setAlphaF(0.15F);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? ListStyle::reminderTint() : fill);
        painter.drawEllipse(circle);
        if (hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            // A pen 2 wide straddles its path by 1 on each side, so insetting the path by 1 keeps
            // the focus ring inside the 38-pixel circle.
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        QFont font = style.subheadline;
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(isChecked() ? QColor(Qt::white) : style.primary);
        painter.drawText(circle, Qt::AlignCenter, text());
    }
};

} // namespace

// Keeps its own copy of the selection and reports the whole set after a change, not the single
// day. The columns follow the order that weekdayColumns() gives for the calendar. `onChange` may
// be empty.
WeekdayPicker::WeekdayPicker(std::set<std::int64_t> selection, const core::Calendar& calendar,
                             std::function<void(const std::set<std::int64_t>&)> onChange, QWidget* parent)
    : QWidget(parent), m_selection(std::move(selection)), m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("weekdayPicker"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(4);
    for (const std::int64_t weekday : Editing::weekdayColumns(calendar)) {
        auto* button = new WeekdayButton(QString::fromStdString(Editing::weekdayLetter(weekday)), this);
        // The weekday number in the name makes it stable across rebuilds, so
        // RepeatRuleEditorView::rebuild() can give the keyboard focus back to the same day.
        button->setObjectName(QStringLiteral("weekday_%1").arg(weekday));
        button->setAccessibleName(
            QString::fromUtf8(core::RepeatRule::weekdayNames[static_cast<std::size_t>(weekday)].data()));
        button->setChecked(m_selection.contains(weekday));
        // The check state follows the selection, not the click.
        connect(button, &QAbstractButton::clicked, this, [this, weekday] { tapped(weekday); });
        layout->addWidget(button);
        m_buttons.emplace_back(weekday, button);
    }
}

// Returns null when no column was built for that weekday.
QAbstractButton* WeekdayPicker::button(std::int64_t weekday) const {
    for (const auto& [day, button] : m_buttons) {
        if (day == weekday) {
            return button;
        }
    }
    return nullptr;
}

// Qt has already flipped the clicked button when this runs. Rewriting all check marks from the
// selection undoes that flip if toggleWeekday() left the set as it was, and in that case nothing
// is reported.
void WeekdayPicker::tapped(std::int64_t weekday) {
    const bool changed = Editing::toggleWeekday(m_selection, weekday);
    for (const auto& [day, button] : m_buttons) {
        button->setChecked(m_selection.contains(day));
    }
    if (changed && m_onChange) {
        m_onChange(m_selection);
    }
}

// Edits its own copy of the rule and passes the complete rule to `onChange`, which must be
// callable because it is invoked without a test. Which fields exist is decided once, here:
// switching the segment does not swap them in place but relies on the owner building a new
// instance, as RepeatRuleEditorView does through write().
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
    // The group is exclusive by default, so clicking the segment that is already checked leaves it
    // checked.
    auto* group = new QButtonGroup(segments);
    const bool usesWeekday = Editing::usesOrdinalWeekday(m_rule);
    const QColor tint = ListStyle::reminderTint();
    for (const bool option : {false, true}) {
        auto* button = new QPushButton(
            option ? QStringLiteral("Día de la semana") : QStringLiteral("Día del mes"), segments);
        button->setObjectName(option ? QStringLiteral("monthlyByWeekday") : QStringLiteral("monthlyByDay"));
        button->setCheckable(true);
        button->setChecked(option == usesWeekday);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; padding: 5px 10px; border-radius: 0; %2 }"
                           "QPushButton:checked { background: %1; color: white; }"
                           "QPushButton:focus { text-decoration: underline; }")
                .arg(tint.name(), option ? QStringLiteral("border-top-right-radius: 7px; "
                                                          "border-bottom-right-radius: 7px;")
                                         : QStringLiteral("border-top-left-radius: 7px; "
                                                          "border-bottom-left-radius: 7px;")));
        group->addButton(button);
        segmentsLayout->addWidget(button, 1);
        connect(button, &QPushButton::clicked, this, [this, option, dueDate, calendar] {
            // Compares with the rule, not with the button, whose check state has already changed
            // by now. A click on the active segment therefore leaves the chosen day or weekday
            // alone.
            if (option == Editing::usesOrdinalWeekday(m_rule)) {
                return;
            }
            Editing::setUsesOrdinalWeekday(m_rule, option, dueDate, calendar);
            m_onChange(m_rule);
        });
    }
    layout->addWidget(segments);

    // One of two sets of fields: a single day of the month, or a weekday together with its
    // position in the month.
    if (!usesWeekday) {
        auto* day = optionCombo(
            QStringLiteral("monthlyDay"), QStringLiteral("Día del mes"), Editing::monthlyDayOptions(),
            Editing::monthlyDaySelection(m_rule),
            [this](std::int64_t value) {
                Editing::setMonthlyDay(m_rule, value);
                m_onChange(m_rule);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Día del mes"), day, this));
    } else {
        // Listed in the calendar's column order, as in WeekdayPicker, while each entry keeps its
        // weekday number as the value, so the order on screen does not affect what is stored.
        std::vector<std::pair<std::int64_t, std::string>> weekdays;
        for (const std::int64_t weekday : Editing::weekdayColumns(calendar)) {
            weekdays.emplace_back(
                weekday,
                Editing::capitalized(core::RepeatRule::weekdayNames[static_cast<std::size_t>(weekday)]));
        }
        auto* weekday = optionCombo(
            QStringLiteral("ordinalWeekday"), QStringLiteral("Día de la semana"), weekdays,
            m_rule.ordinalWeekday,
            [this](std::int64_t value) {
                // Replaces just the weekday; the position in the month stays, and the other box
                // does the reverse.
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
        // The note appears only for combinations that yield an explanation. It is computed once
        // per instance, so it too depends on the rebuild that follows a pick.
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

// `calendar` is called already during construction and must not be empty. `clock` is not owned and
// must outlive the editor, because the upcoming dates read it whenever a rule is set. `onChange`
// may be empty, and building the first form does not call it.
RepeatRuleEditorView::RepeatRuleEditorView(std::optional<core::RepeatRule> rule, core::Date dueDate,
                                           std::function<core::Calendar()> calendar, const core::Clock* clock,
                                           ChangeHandler onChange, QWidget* parent)
    : QWidget(parent), m_rule(std::move(rule)), m_dueDate(dueDate), m_calendar(std::move(calendar)),
      m_clock(clock), m_onChange(std::move(onChange)) {
    setObjectName(QStringLiteral("repeatRuleEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    rebuild();
}

// Rebuilds even when the rule is equal, since the due date alone changes the upcoming dates and
// can change the time shown.
void RepeatRuleEditorView::reset(std::optional<core::RepeatRule> rule, core::Date dueDate) {
    m_rule = std::move(rule);
    m_dueDate = dueDate;
    rebuild();
}

// Works on a copy because write() detects a change by comparing with m_rule; editing m_rule in
// place would make the two equal and the change would never be reported.
void RepeatRuleEditorView::choose(core::RepeatRule::Frequency frequency) {
    std::optional<core::RepeatRule> next = m_rule;
    Editing::choose(next, frequency, m_dueDate, m_calendar());
    write(next);
}

// An empty optional stands for no repetition; the rebuilt form then consists of the frequency
// choices alone.
void RepeatRuleEditorView::chooseNever() {
    write(std::nullopt);
}

// The single way in for the user's changes. `rebuildForm` is false only for the time field, which
// must survive its own edits.
void RepeatRuleEditorView::write(const std::optional<core::RepeatRule>& rule, bool rebuildForm) {
    if (rule == m_rule) {
        return;
    }
    // Stored before the handler runs, so code called from it already finds the new rule here.
    m_rule = rule;
    if (m_onChange) {
        m_onChange(m_rule);
    }
    if (rebuildForm) {
        rebuild();
    } else {
        // A time being typed keeps its field; the texts that follow from it are refreshed.
        const core::Calendar calendar = m_calendar();
        // Looked up by name because these widgets are replaced on each rebuild and no member
        // points to them.
        if (auto* summary = findChild<QLabel*>(QStringLiteral("ruleSummary")); summary && m_rule) {
            summary->setText(QString::fromStdString(m_rule->summary(calendar)));
        }
        // Built anew as a whole and put into the same place in the layout, as its rows depend on
        // the dates that the new rule yields.
        if (auto* upcoming = findChild<QWidget*>(QStringLiteral("upcomingDates"))) {
            QWidget* parent = upcoming->parentWidget();
            QWidget* fresh = upcomingSection(parent, calendar);
            parent->layout()->replaceWidget(upcoming, fresh);
            upcoming->deleteLater();
        }
    }
}

// Assembles a complete new page beside the old one, then swaps them in the scroll area, which must
// already exist.
void RepeatRuleEditorView::rebuild() {
    const core::Calendar calendar = m_calendar();
    // Remembers the focused control by object name, since the widget itself is about to go. After
    // pressing + the name is "intervalUp", and the new + button receives the focus, so keyboard
    // stepping can continue. Renaming a control or leaving it unnamed loses this.
    const QString focused =
        focusWidget() != nullptr && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(8);

    // The frequency: every option listed, the chosen one marked.
    QWidget* choices = editingstyle::card(content);
    auto* group = new QButtonGroup(choices);
    const Editing::Choice current = Editing::choice(m_rule);
    for (const auto& [choice, label] : Editing::choices()) {
        auto* option = new QRadioButton(QString::fromStdString(label), choices);
        option->setObjectName(
            QStringLiteral("choice_") +
            (choice ? QString::fromLatin1(core::toRaw(*choice).data()) : QStringLiteral("never")));
        option->setChecked(choice == current);
        group->addButton(option);
        choices->layout()->addWidget(option);
        // A plain copy for the lambda, because structured bindings cannot be captured before
        // C++20.
        const Editing::Choice picked = choice;
        // `clicked` rather than `toggled`: selecting one option also unchecks another, and that
        // second change must not be taken as a choice.
        connect(option, &QRadioButton::clicked, this, [this, picked] {
            if (picked) {
                choose(*picked);
            } else {
                chooseNever();
            }
        });
    }
    layout->addWidget(choices);

    // ruleSection() dereferences the rule, so it may be called only when there is one.
    if (m_rule) {
        layout->addWidget(ruleSection(content, calendar));
        layout->addWidget(upcomingSection(content, calendar));
    }
    layout->addStretch(1);
    // Deletion is deferred because a rebuild usually starts inside a signal of a control on the
    // old page; deleting it at once would destroy the sender while it is still emitting.
    // takeWidget() also detaches the page, so later findChild() calls do not meet the old labels.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // The scroll area takes ownership of the page, which was created without a parent.
    m_scroll->setWidget(content);
    if (!focused.isEmpty()) {
        if (auto* again = content->findChild<QWidget*>(focused)) {
            again->setFocus();
        }
    }
}

// Needs a rule to be set. Lays out the interval stepper, then the fields that the frequency calls
// for, and the summary under the card.
QWidget* RepeatRuleEditorView::ruleSection(QWidget* parent, const core::Calendar& calendar) {
    auto* section = new QWidget(parent);
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 8, 0, 0);
    sectionLayout->setSpacing(4);
    QWidget* card = editingstyle::card(section);
    // The cast is unchecked and relies on editingstyle::card() giving its widget a QVBoxLayout.
    auto* layout = static_cast<QVBoxLayout*>(card->layout());
    // Used only while building. The click handlers for the stepper, weekdays, month and day copy
    // m_rule when they run, since a typed time can change the rule while these controls stay in
    // place.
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
        // The limits are judged for each direction, so a button is disabled at its own end while
        // the other still works. A step rebuilds the form and thereby updates both.
        button->setEnabled(Editing::canStep(rule.interval, delta));
        connect(button, &QPushButton::clicked, this, [this, delta] {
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
    // Hourly rules get a minute instead of a time row, because the hour is not fixed; the other
    // frequencies all end with timeRow().
    switch (rule.frequency) {
    case F::hourly: {
        std::vector<std::pair<std::int64_t, std::string>> minutes;
        for (std::int64_t minute = 0; minute < 60; ++minute) {
            minutes.emplace_back(minute, Editing::minuteLabel(minute));
        }
        auto* combo = optionCombo(
            QStringLiteral("hourlyMinute"), QStringLiteral("Minuto"), minutes, rule.minute,
            [this](std::int64_t value) {
                core::RepeatRule next = *m_rule;
                next.minute = value;
                write(next);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Minuto"), combo, card));
        break;
    }
    case F::daily:
        layout->addWidget(timeRow(card, calendar));
        break;
    case F::weekly:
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
        layout->addWidget(new MonthlyRepeatFields(
            rule, m_dueDate, calendar, [this](const core::RepeatRule& edited) { write(edited); }, card));
        layout->addWidget(timeRow(card, calendar));
        break;
    case F::yearly: {
        std::vector<std::pair<std::int64_t, std::string>> months;
        for (std::int64_t month = 1; month <= 12; ++month) {
            // The names are indexed directly by month number, so the table must be valid from 1 to
            // 12 and not start with January at 0.
            months.emplace_back(
                month, Editing::capitalized(core::RepeatRule::monthNames[static_cast<std::size_t>(month)]));
        }
        auto* month = optionCombo(
            QStringLiteral("yearlyMonth"), QStringLiteral("Mes"), months, rule.month,
            [this](std::int64_t value) {
                core::RepeatRule next = *m_rule;
                next.month = value;
                write(next);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Mes"), month, card));
        std::vector<std::pair<std::int64_t, std::string>> days;
        // The length of the list depends on the month in the rule. Picking another month goes
        // through write() and a rebuild, which computes the list again.
        for (std::int64_t day = 1; day <= Editing::yearlyDayCount(rule.month, calendar); ++day) {
            days.emplace_back(day, std::to_string(day));
        }
        auto* day = optionCombo(
            QStringLiteral("yearlyDay"), QStringLiteral("Día"), days, rule.dayOfMonth,
            [this](std::int64_t value) {
                core::RepeatRule next = *m_rule;
                next.dayOfMonth = value;
                write(next);
            },
            nullptr);
        layout->addWidget(labelledRow(QStringLiteral("Día"), day, card));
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

// The time shown comes from timeDate(), which takes both the rule and the due date; a missing hour
// or minute counts as 0. Connecting after the time is set keeps the building of the form from
// counting as an edit.
QWidget* RepeatRuleEditorView::timeRow(QWidget* parent, const core::Calendar& calendar) {
    auto* edit = new QTimeEdit();
    edit->setObjectName(QStringLiteral("ruleTime"));
    edit->setAccessibleName(QStringLiteral("Hora"));
    edit->setDisplayFormat(QStringLiteral("H:mm"));
    const core::DateComponents shown = calendar.components(Editing::timeDate(m_rule, m_dueDate, calendar));
    {
        const QSignalBlocker blocker(edit);
        edit->setTime(
            QTime(static_cast<int>(shown.hour.value_or(0)), static_cast<int>(shown.minute.value_or(0))));
    }
    // Fires while the user is still typing: going from 8:30 to 9:45 can report 9:30 on the way.
    // Rebuilding at that moment would replace the field under the cursor, hence the false passed
    // to write().
    connect(edit, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        std::optional<core::RepeatRule> next = m_rule;
        Editing::setTime(next, core::TimeOfDay{time.hour(), time.minute()});
        write(next, false);
    });
    return labelledRow(QStringLiteral("Hora"), edit, parent);
}

// Used both by rebuild() and by the light path of write(), which finds the section by its object
// name.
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
    // The row labelled "Ahora" shows the reminder's current due date, worded relative to the
    // clock's time, not the time itself. It stays the same while the rule is edited, because
    // write() does not touch m_dueDate.
    auto* nowValue =
        new QLabel(QString::fromStdString(core::relativeDateText(m_dueDate, m_clock->now(), calendar)), now);
    nowValue->setObjectName(QStringLiteral("upcomingNow"));
    editingstyle::secondaryLabel(nowValue);
    nowLayout->addWidget(nowValue);
    card->layout()->addWidget(now);
    if (m_rule) {
        int index = 0;
        // Calculated from the due date, not from the clock. The rows are named from upcoming_0 in
        // the order returned.
        for (const core::Date date : Editing::upcomingDates(*m_rule, m_dueDate, calendar)) {
            auto* row = new QLabel(QString::fromStdString(core::fullDateTimeText(date)), card);
            row->setObjectName(QStringLiteral("upcoming_%1").arg(index++));
            card->layout()->addWidget(row);
        }
    }
    sectionLayout->addWidget(card);
    return section;
}

} // namespace brisvel::ui
