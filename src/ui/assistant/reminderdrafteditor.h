#pragma once

#include "core/assistant/extractiondraft.h"
#include "core/foundation/calendarcontext.h"
#include "core/foundation/date.h"
#include "ui/foundation/datetimefields.h"

#include <QWidget>
#include <functional>

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTimeEdit;
class QVBoxLayout;

namespace brisvel::ui {

class CompactRepeatEditor;

// One reviewed draft in place: its title, its due date and time (with the relative date in red and the
// warning "Ya pasó: sonará en cuanto lo guardes" once it is not after `now`), its repetition and the
// notes on what the assistant did not understand. Every edit keeps the draft consistent (the rule
// follows the time, the date follows the rule, answered notes go) and is handed to `onChange`.
class ReminderDraftEditor final : public QWidget {
    Q_OBJECT

public:
    using Draft = core::ReminderExtraction::Draft;

    ReminderDraftEditor(Draft draft, core::Date now, const core::CalendarContext& time,
                        std::function<void(const Draft&)> onChange, QWidget* parent = nullptr);

    const Draft& draft() const { return m_draft; }
    // The review's minute clock ticked: the date label and the warning follow.
    void setNow(core::Date now);

    // The edits behind the controls (also reached by tests and screenshots).
    void setTitle(const QString& title);
    void setDueDate(core::Date date);
    void setRepeatRule(const std::optional<core::RepeatRule>& rule);

    QPlainTextEdit* titleEdit() const { return m_title; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QLabel* pastWarning() const { return m_warning; }
    QDateEdit* dateEdit() const { return m_dueFields.date; }
    QTimeEdit* timeEdit() const { return m_dueFields.time; }
    CompactRepeatEditor* repeatEditor() const { return m_repeat; }
    // The texts of the notes shown, in order.
    QStringList noteTexts() const;

private:
    void changed();
    void refreshDate();
    void refreshNotes();
    void fitTitleHeight();

    Draft m_draft;
    core::Date m_now;
    const core::CalendarContext& m_time;
    std::function<void(const Draft&)> m_onChange;
    QPlainTextEdit* m_title = nullptr;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_warning = nullptr;
    DateTimeFields m_dueFields;
    CompactRepeatEditor* m_repeat = nullptr;
    QVBoxLayout* m_notesLayout = nullptr;
    QList<QLabel*> m_notes;
};

} // namespace brisvel::ui
