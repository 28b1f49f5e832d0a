#pragma once

#include "core/editing/editordraft.h"
#include "core/foundation/calendarcontext.h"
#include "core/list/editortarget.h"
#include "core/models/appsettings.h"
#include "core/models/quickadjustgrid.h"
#include "ui/editing/checklistfullscreenview.h"
#include "ui/editing/checklistpickerview.h"
#include "ui/editing/noteeditorview.h"
#include "ui/foundation/datetimefields.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QVBoxLayout;

namespace brisvel::services {
class ReminderStore;
class SettingsStore;
} // namespace brisvel::services

namespace brisvel::ui {

class QuickAdjustGridView;
class RepeatRuleEditorView;
class SlideToConfirm;

// The sheet that creates a reminder or changes one. It works on a draft taken once when it opens: title,
// checklist, note, due date (with the quick-adjust grid), repeat rule, and for an existing reminder
// the slide that completes it and "Eliminar recordatorio". "Guardar" (Ctrl+Return) stores the draft;
// "Cancelar" (Escape) drops it. The note of an existing reminder, ticks auto-saved by the setting,
// deleting and moving into another checklist go to the store at once. The repeat editor and the note
// are pages pushed inside the sheet; the checklist picker and the full-screen checklist open over it.
class ReminderEditorView final : public QDialog {
    Q_OBJECT

public:
    struct Dependencies {
        services::ReminderStore& store;
        services::SettingsStore& settings;
        // "Now" and the calendar of every date the sheet shows or picks.
        const core::CalendarContext& time;
        // The completion animation after a slide; empty: none.
        std::function<void(core::CompletionAnimation)> celebrate = {};
        // The note page's dictation and assistant settings.
        NoteEditorView::Dependencies note;
    };
    enum class Page { form, repeat, note };

    ReminderEditorView(core::EditorTarget target, const std::optional<core::Reminder>& stored,
                       Dependencies dependencies, QWidget* parent = nullptr);
    ~ReminderEditorView() override;

    const core::EditorDraft& draft() const { return m_draft; }
    Page page() const { return m_page; }

    // The operations behind the controls (also reached by tests and the screenshots).
    bool save();
    void complete();
    void deleteReminder();
    // Moves the reminder into the chosen one's checklist; true when it moved (the editor then closes).
    bool addToChecklist(core::Uuid targetID);
    void updateNote(const QString& text);
    void applyQuickAdjust(const core::QuickAdjustGrid::Cell& cell);
    void setDueDate(core::Date date);
    void setTitle(const QString& title);
    void setChecklistEnabled(bool enabled);
    void addChecklistItem();
    void setChecklistItemTitle(core::Uuid itemID, const QString& title);
    void toggleChecklistItem(core::Uuid itemID);
    void setReordering(bool reordering);
    void openRepeatEditor();
    void openNoteEditor();
    void showForm();
    void openChecklistPicker();
    void openChecklistFullScreen();
    void confirmDelete();
    void markPending();

    // The controls.
    QPlainTextEdit* titleEdit() const { return m_title; }
    QPushButton* saveButton() const { return m_save; }
    // Why the reminder cannot be saved, under the title; shown after a save that the blank title stopped.
    QLabel* saveHint() const { return m_saveHint; }
    QPushButton* cancelButton() const { return m_cancel; }
    QCheckBox* checklistToggle() const { return m_checklistToggle; }
    QuickAdjustGridView* grid() const { return m_grid; }
    SlideToConfirm* slide() const { return m_slide; }
    QPushButton* addToChecklistButton() const { return m_addToChecklist; }
    QPushButton* reorderButton() const { return m_reorder; }
    QPushButton* fullScreenButton() const { return m_fullScreen; }
    QPushButton* markPendingButton() const { return m_markPending; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* noteLink() const { return m_noteLink; }
    QPushButton* repeatLink() const { return m_repeatLink; }
    QLabel* dueRelativeLabel() const { return m_dueRelative; }
    // The repeat page, built when first opened; null until then.
    RepeatRuleEditorView* repeatEditor() const { return m_repeatEditor; }
    QPlainTextEdit* noteEdit() const;
    NoteEditorView* noteEditor() const { return m_noteEditor; }
    ChecklistPickerView* checklistPicker() const { return m_picker; }
    ChecklistFullScreenView* checklistFullScreen() const { return m_fullScreenView; }
    QDialog* deleteConfirmation() const { return m_deleteDialog; }
    // The line edit of a checklist item.
    QWidget* checklistItemEdit(core::Uuid itemID) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void takePickedDate();
    void takeTypedDate();
    void buildForm(QWidget* form);
    // The form's sections, built and wired in the order they are shown (which is the tab order).
    void addTitleSection(QWidget* form, QVBoxLayout* layout);
    void addChecklistSection(QWidget* form, QVBoxLayout* layout);
    void addNoteSection(QWidget* form, QVBoxLayout* layout);
    void addDueSection(QWidget* form, QVBoxLayout* layout);
    QWidget* duePickerRow(QWidget* dueCard);
    void addRepeatSection(QWidget* form, QVBoxLayout* layout);
    void addIntoChecklistSection(QWidget* form, QVBoxLayout* layout);
    void addCompleteSection(QWidget* form, QVBoxLayout* layout);
    void rebuildChecklistRows();
    void refresh();
    void refreshDue();
    void autoSaveChecklist();
    void showPage(Page page);
    core::Calendar calendar() const { return m_deps.time.calendar(); }

    Dependencies m_deps;
    core::EditorDraft m_draft;
    Page m_page = Page::form;
    bool m_reordering = false;
    bool m_done = false;
    std::optional<core::Uuid> m_focusItem;

    QLabel* m_heading = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_back = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPlainTextEdit* m_title = nullptr;
    QLabel* m_saveHint = nullptr;
    QCheckBox* m_checklistToggle = nullptr;
    QWidget* m_checklistRows = nullptr;
    QVBoxLayout* m_checklistRowsLayout = nullptr;
    QPushButton* m_addItem = nullptr;
    QPushButton* m_reorder = nullptr;
    QPushButton* m_fullScreen = nullptr;
    QLabel* m_noteText = nullptr;
    QPushButton* m_noteLink = nullptr;
    QLabel* m_dueRelative = nullptr;
    QLabel* m_dueFull = nullptr;
    DateTimeFields m_dueFields;
    QuickAdjustGridView* m_grid = nullptr;
    QPushButton* m_repeatLink = nullptr;
    QLabel* m_repeatValue = nullptr;
    QWidget* m_addToChecklistCard = nullptr;
    QPushButton* m_addToChecklist = nullptr;
    QWidget* m_completeCard = nullptr;
    SlideToConfirm* m_slide = nullptr;
    QPushButton* m_markPending = nullptr;
    QPushButton* m_delete = nullptr;
    RepeatRuleEditorView* m_repeatEditor = nullptr;
    NoteEditorView* m_noteEditor = nullptr;
    QPointer<ChecklistPickerView> m_picker;
    QPointer<ChecklistFullScreenView> m_fullScreenView;
    QPointer<QDialog> m_deleteDialog;
};

} // namespace brisvel::ui
