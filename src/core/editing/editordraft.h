#pragma once

#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/list/editortarget.h"
#include "core/models/checklistitem.h"
#include "core/models/reminder.h"

#include <optional>
#include <string>
#include <vector>

namespace brisvel::core {

// The items in order with their titles trimmed, leaving out every item whose trimmed title is empty; ids
// and ticks stay.
std::vector<ChecklistItem> cleanedChecklist(const std::vector<ChecklistItem>& items);

// The reminder editor's rules over its draft: what the form shows and what "Guardar", the slide and the
// checklist auto-save hand to the store. The draft is taken once and never refreshed from the store.
class EditorDraft {
public:
    // What "Guardar" asks of the store.
    enum class SaveOperation { add, update };

    // For `edit` with the stored reminder: that reminder unchanged. For `new`, or an `edit` whose reminder
    // was not found: a fresh reminder due at the next full hour, created now.
    EditorDraft(EditorTarget target, const std::optional<Reminder>& stored, Date now,
                const Calendar& calendar);

    const EditorTarget& target() const { return m_target; }
    const Reminder& reminder() const { return m_draft; }
    Reminder& reminder() { return m_draft; }

    std::string trimmedTitle() const;
    std::string trimmedNote() const;
    // "Guardar", the slide and "Agregar a una lista con casillas…" need a title that is not blank.
    bool canSave() const { return !trimmedTitle().empty(); }
    // At least one checklist item with a non-blank title ("Ver en pantalla completa").
    bool hasFilledItem() const;

    // "Nuevo recordatorio" or "Editar recordatorio".
    std::string navigationTitle() const;
    // "Desliza para completar esta vez" for a repeating draft, else "Desliza para completar".
    std::string slideTitle() const;
    // "Agregar nota" while the trimmed note is empty, else "Editar nota".
    std::string noteLinkTitle() const;
    // The reorder button shows while reordering, or with at least two items.
    bool showsReorderButton(bool reordering) const;
    // "Agregar a una lista con casillas…": an existing reminder without a checklist.
    bool showsAddToChecklist() const;
    // Complete and delete: an existing reminder.
    bool showsCompleteAndDelete() const { return !m_target.isNew(); }

    // Sets the due date and makes the draft open and pending again (retry and completion cleared).
    void setDueDate(Date date);
    // On: an empty checklist unless one is there. Off: no checklist at all.
    void setChecklistEnabled(bool enabled);
    // Appends a blank unticked item; the id of the item to focus (the new one), none without a checklist.
    std::optional<Uuid> addChecklistItem();
    // Flips the item's tick; false when no item has the id.
    bool toggleChecklistItem(Uuid itemID);
    // "Marcar como pendiente": the completion is cleared, in the draft only.
    void markPending() { m_draft.completedAt.reset(); }
    // Completes the draft at `now` (a repeating draft moves to its next occurrence).
    void complete(Date now, const Calendar& calendar) { m_draft.complete(now, calendar); }

    // The copy "Guardar" stores: trimmed title and note, cleaned checklist. None for a blank title.
    std::optional<Reminder> savedReminder() const;
    // An `edit` target updates, unless its reminder is gone meanwhile: then the draft is added, so the
    // user's edits are not dropped. A `new` target adds.
    SaveOperation saveOperation(bool storedReminderExists) const;
    // The checklist an auto-save stores after a tick: the cleaned checklist, only with the setting on, for
    // an existing reminder with a checklist.
    std::optional<std::vector<ChecklistItem>> autoSavedChecklist(bool autoSavesChecklist) const;

    // A due date at or before `now` shows red.
    bool dueDateIsPast(Date now) const { return !(now < m_draft.dueDate); }

private:
    EditorTarget m_target;
    Reminder m_draft;
};

} // namespace brisvel::core
