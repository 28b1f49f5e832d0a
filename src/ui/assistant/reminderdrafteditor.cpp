/*
 * Edits one reminder draft through a title field, date and time pickers, a repeat editor and a
 * list of notes. The editor keeps its own copy of the draft, and each control leads to one of
 * three setters. A setter changes the copy, brings the dependent controls up to date and only then
 * calls changed, so the owner receives a finished draft. The clock time comes from outside through
 * setNow and affects only the date label and warning, not the draft.
 */
#include "ui/assistant/reminderdrafteditor.h"

#include "core/assistant/draftediting.h"
#include "core/list/datelabels.h"
#include "ui/look/liststyle.h"
#include "ui/repeat/compactrepeateditor.h"

#include <QAbstractTextDocumentLayout>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace brisvel::ui {

namespace {

using core::DraftEditing;

void setDraftTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// The calendar context is kept by reference and must outlive the editor; the draft is the editor's
// own, so the owner sees edits only through `onChange`.
ReminderDraftEditor::ReminderDraftEditor(Draft draft, core::Date now, const core::CalendarContext& time,
                                         std::function<void(const Draft&)> onChange, QWidget* parent)
    : QWidget(parent), m_draft(std::move(draft)), m_now(now), m_time(time), m_onChange(std::move(onChange)) {
    const ListStyle style = ListStyle::fromApplication();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_title = new QPlainTextEdit(this);
    m_title->setObjectName(QStringLiteral("draftTitle"));
    m_title->setPlaceholderText(QString::fromUtf8(DraftEditing::kTitlePlaceholder));
    m_title->setAccessibleName(QString::fromUtf8(DraftEditing::kTitlePlaceholder));
    m_title->setFont(style.headline);
    // Tab moves on to the next control instead of typing a tab into the title.
    m_title->setTabChangesFocus(true);
    m_title->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Filled before textChanged is connected, so showing the initial title is not reported as an
    // edit.
    m_title->setPlainText(QString::fromStdString(m_draft.reminder.title));
    connect(m_title, &QPlainTextEdit::textChanged, this, [this] { setTitle(m_title->toPlainText()); });
    // The layout's signal also covers a title that wraps differently after the width changes,
    // which textChanged would miss.
    connect(m_title->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ReminderDraftEditor::fitTitleHeight);
    layout->addWidget(m_title);

    auto* dateRow = new QWidget(this);
    auto* dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    auto* labels = new QWidget(dateRow);
    auto* labelsLayout = new QVBoxLayout(labels);
    labelsLayout->setContentsMargins(0, 0, 0, 0);
    labelsLayout->setSpacing(2);
    m_dateLabel = new QLabel(labels);
    m_dateLabel->setObjectName(QStringLiteral("draftDateLabel"));
    labelsLayout->addWidget(m_dateLabel);
    m_warning = new QLabel(QString::fromUtf8(DraftEditing::kPastWarning), labels);
    m_warning->setObjectName(QStringLiteral("draftPastWarning"));
    m_warning->setFont(style.caption);
    m_warning->setWordWrap(true);
    setDraftTextColor(m_warning, style.red);
    labelsLayout->addWidget(m_warning);
    dateLayout->addWidget(labels, 1);
    m_dueFields = DateTimeFields::make(QStringLiteral("draftDate"), QStringLiteral("draftTime"), dateRow);
    dateLayout->addWidget(m_dueFields.date);
    dateLayout->addWidget(m_dueFields.time);
    // The picked day and time become a date through the app's calendar, not the toolkit's local time.
    const auto picked = [this] {
        // When the fields yield no date in this calendar, the draft keeps the one it has.
        if (const auto date = m_dueFields.picked(m_time.calendar())) {
            setDueDate(*date);
        }
    };
    connect(m_dueFields.date, &QDateEdit::dateChanged, this, picked);
    connect(m_dueFields.time, &QTimeEdit::timeChanged, this, picked);
    layout->addWidget(dateRow);

    m_repeat = new CompactRepeatEditor(
        m_draft.reminder.repeatRule, m_draft.reminder.dueDate, m_time,
        [this](const std::optional<core::RepeatRule>& rule) { setRepeatRule(rule); }, this);
    layout->addWidget(m_repeat);

    m_notesLayout = new QVBoxLayout;
    m_notesLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_notesLayout);

    // These need the label, warning, pickers and notes layout, so they run once all of them exist.
    refreshDate();
    refreshNotes();
    fitTitleHeight();
}

// Time passing is not an edit, so `onChange` is not called.
void ReminderDraftEditor::setNow(core::Date now) {
    m_now = now;
    refreshDate();
}

void ReminderDraftEditor::setTitle(const QString& title) {
    const std::string text = title.toStdString();
    // Setting the same title again ends here, without a report to the owner.
    if (text == m_draft.reminder.title) {
        return;
    }
    m_draft.reminder.title = text;
    // While the user types, the field already holds this text and is left alone, which keeps the
    // cursor in place. A title set from code differs, and the blocker stops textChanged from
    // leading back into this method. The layout's own signal is not blocked, so the height still
    // follows.
    if (m_title->toPlainText() != title) {
        const QSignalBlocker blocker(m_title);
        m_title->setPlainText(title);
    }
    changed();
}

void ReminderDraftEditor::setDueDate(core::Date date) {
    DraftEditing::setDueDate(m_draft, date, m_time.calendar());
    // Passed from the draft, not from the argument, because moving the date can change the rule
    // too. The notes are rebuilt for the same reason: the edit may have answered one.
    m_repeat->setRule(m_draft.reminder.repeatRule, m_draft.reminder.dueDate);
    refreshDate();
    refreshNotes();
    changed();
}

void ReminderDraftEditor::setRepeatRule(const std::optional<core::RepeatRule>& rule) {
    DraftEditing::setRepeatRule(m_draft, rule, m_time.calendar());
    // The new rule can move the due date, so the repeat editor gets both back even when the change
    // began there.
    m_repeat->setRule(m_draft.reminder.repeatRule, m_draft.reminder.dueDate);
    refreshDate();
    refreshNotes();
    changed();
}

QStringList ReminderDraftEditor::noteTexts() const {
    QStringList texts;
    for (const QLabel* label : m_notes) {
        // The property holds the message without the warning sign that the label shows before it.
        texts << label->property("noteText").toString();
    }
    return texts;
}

void ReminderDraftEditor::changed() {
    if (m_onChange) {
        m_onChange(m_draft);
    }
}

// The relative date in red once the due date is not after `now`, with the warning; the pickers show the
// due date in the app's calendar.
void ReminderDraftEditor::refreshDate() {
    const core::Calendar calendar = m_time.calendar();
    const ListStyle style = ListStyle::fromApplication();
    const core::Date due = m_draft.reminder.dueDate;
    const bool past = DraftEditing::isPast(due, m_now);
    m_dateLabel->setText(QString::fromStdString(core::relativeDateText(due, m_now, calendar)));
    setDraftTextColor(m_dateLabel, past ? style.red : style.primary);
    m_warning->setVisible(past);
    m_dueFields.show(due, calendar);
}

void ReminderDraftEditor::refreshNotes() {
    for (QLabel* label : m_notes) {
        label->deleteLater();
    }
    // The old labels live until the event loop deletes them; emptying the list now keeps noteTexts
    // from returning them.
    m_notes.clear();
    const ListStyle style = ListStyle::fromApplication();
    for (const Draft::Note& note : m_draft.notes) {
        const QString text = QString::fromStdString(note.message());
        auto* label = new QLabel(QStringLiteral("⚠ ") + text, this);
        label->setProperty("noteText", text);
        label->setObjectName(QStringLiteral("draftNote"));
        label->setWordWrap(true);
        label->setFont(style.footnote);
        setDraftTextColor(label, style.orange);
        m_notesLayout->addWidget(label);
        m_notes << label;
    }
}

// The title field grows with its text instead of scrolling.
void ReminderDraftEditor::fitTitleHeight() {
    // A plain text edit's document measures its height in lines, not pixels, so it is multiplied
    // by the line spacing below: 3 lines at 20 pixels take 60, plus the frame.
    const int documentHeight = static_cast<int>(m_title->document()->size().height());
    const int lineHeight = m_title->fontMetrics().lineSpacing();
    const QMargins margins = m_title->contentsMargins();
    const int frame = 2 * m_title->frameWidth() + margins.top() + margins.bottom() +
                      2 * static_cast<int>(m_title->document()->documentMargin());
    // An empty document still gets the height of one line.
    m_title->setFixedHeight(std::max(documentHeight * lineHeight, lineHeight) + frame);
}

} // namespace brisvel::ui
