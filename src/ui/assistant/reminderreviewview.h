#pragma once

#include "core/assistant/reminderreview.h"
#include "core/foundation/calendarcontext.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brisvel::ui {

class ReminderDraftEditor;

// What the voice screen does with its transcript from the review: edit it by hand, record again,
// record more.
class TranscriptActions {
public:
    virtual ~TranscriptActions() = default;
    virtual void startEditing() = 0;
    virtual void recordAgain() = 0;
    virtual void recordMore() = 0;
};

// The drafts of one assistant result under review: the source ("Lo que dijiste" with the transcript
// actions, or "Lo que se envió"), one editable section per draft, "Agregar otro recordatorio", and in
// its bar the title ("Revisa 2 recordatorios") and "Guardar", enabled while every draft has a title.
// "Guardar" hands the finished reminders to `onSave`; the screen stores and closes nothing itself. The
// drafts are checked against the clock at every minute, so a past-date warning appears while it is open.
class ReminderReviewView final : public QWidget {
    Q_OBJECT

public:
    // `transcriptActions` null: the source was sent, not dictated ("Lo que se envió", no actions).
    ReminderReviewView(core::ReminderReview review, TranscriptActions* transcriptActions,
                       std::function<void(const std::vector<core::Reminder>&)> onSave,
                       const core::CalendarContext& time, QWidget* parent = nullptr);

    const core::ReminderReviewState& state() const { return m_state; }
    // The button at the bar's leading edge (the caller's "Cancelar" or back); absent until set.
    void setLeadingButton(QPushButton* button);

    // The operations behind the controls.
    void addDraft();
    void removeDraft(const core::Uuid& id);
    void save();
    // The minute clock's tick (tests call it with any date).
    void setNow(core::Date now);

    QLabel* titleLabel() const { return m_title; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* addButton() const { return m_add; }
    QLabel* untitledFooter() const { return m_footer; }
    QWidget* emptyState() const { return m_empty; }
    QWidget* sourceSection() const { return m_source; }
    const std::vector<ReminderDraftEditor*>& editors() const { return m_editors; }
    // The header of a draft's section ("Recordatorio 2 de 3").
    QLabel* header(std::size_t index) const;
    QPushButton* removeButton(std::size_t index) const;

private:
    QWidget* buildSource(QWidget* parent);
    void rebuildDrafts();
    void refresh();
    void armMinuteTimer();

    core::ReminderReviewState m_state;
    TranscriptActions* m_actions;
    std::function<void(const std::vector<core::Reminder>&)> m_onSave;
    const core::CalendarContext& m_time;
    core::Date m_now;
    QTimer m_minuteTimer;
    QHBoxLayout* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_save = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_source = nullptr;
    QWidget* m_empty = nullptr;
    QVBoxLayout* m_draftsLayout = nullptr;
    QWidget* m_drafts = nullptr;
    QPushButton* m_add = nullptr;
    QLabel* m_footer = nullptr;
    std::vector<ReminderDraftEditor*> m_editors;
    std::vector<QLabel*> m_headers;
    std::vector<QPushButton*> m_removes;
};

} // namespace brisvel::ui
