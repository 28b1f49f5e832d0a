#pragma once

#include "core/assistant/reminderreview.h"
#include "core/foundation/calendar.h"
#include "core/foundation/clock.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brisvel::ui {

class ReminderDraftEditor;

// The voice screen's hooks on its transcript: edit it by hand, record again, record more.
struct TranscriptActions {
    std::function<void()> onEdit;
    std::function<void()> onRedo;
    std::function<void()> onAddMore;
};

// The drafts of one assistant result under review: the source ("Lo que dijiste" with the transcript
// actions, or "Lo que se envió"), one editable section per draft, "Agregar otro recordatorio", and in
// its bar the title ("Revisa 2 recordatorios") and "Guardar", enabled while every draft has a title.
// "Guardar" hands the finished reminders to `onSave`; the screen stores and closes nothing itself. The
// drafts are checked against the clock at every minute, so a past-date warning appears while it is open.
class ReminderReviewView final : public QWidget {
    Q_OBJECT

public:
    struct Dependencies {
        const core::Clock* clock = nullptr; // required
        std::function<core::Calendar()> calendar;
    };

    ReminderReviewView(core::ReminderReview review, std::optional<TranscriptActions> transcriptActions,
                       std::function<void(const std::vector<core::Reminder>&)> onSave,
                       Dependencies dependencies, QWidget* parent = nullptr);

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
    std::optional<TranscriptActions> m_actions;
    std::function<void(const std::vector<core::Reminder>&)> m_onSave;
    Dependencies m_deps;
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
