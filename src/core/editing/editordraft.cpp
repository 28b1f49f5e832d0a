/*
 * Keeps a working copy of one reminder while it is edited and derives the form's labels, the
 * visible buttons and the values to store from it. The constructor takes the stored reminder or
 * starts a fresh one, and the setters change only this draft. Text stays in the draft as typed:
 * savedReminder and autoSavedChecklist trim it in the copies they return, and saveOperation tells
 * whether a save adds or updates.
 */
#include "core/editing/editordraft.h"

#include "core/foundation/text.h"

#include <algorithm>

namespace brisvel::core {

std::vector<ChecklistItem> cleanedChecklist(const std::vector<ChecklistItem>& items) {
    std::vector<ChecklistItem> cleaned;
    cleaned.reserve(items.size());
    for (const ChecklistItem& item : items) {
        std::string title = text::trimmed(item.title);
        if (!title.empty()) {
            cleaned.push_back(ChecklistItem{item.id, std::move(title), item.isDone});
        }
    }
    return cleaned;
}

EditorDraft::EditorDraft(EditorTarget target, const std::optional<Reminder>& stored, Date now,
                         const Calendar& calendar)
    : m_target(target) {
    // A stored reminder handed in with a `new` target is ignored. An `edit` without one falls
    // through and gets a new id, but m_target stays an edit, so the form still shows its edit
    // titles.
    if (stored && !target.isNew()) {
        m_draft = *stored;
        return;
    }
    m_draft.id = Uuid::random();
    m_draft.dueDate = nextFullHour(now, calendar);
    m_draft.createdAt = now;
}

std::string EditorDraft::trimmedTitle() const {
    return text::trimmed(m_draft.title);
}

std::string EditorDraft::trimmedNote() const {
    return text::trimmed(m_draft.note);
}

bool EditorDraft::hasFilledItem() const {
    if (!m_draft.checklist) {
        return false;
    }
    // Titles are trimmed for the test because new items start blank and stay in the draft until it
    // is cleaned.
    return std::any_of(m_draft.checklist->begin(), m_draft.checklist->end(),
                       [](const ChecklistItem& item) { return !text::trimmed(item.title).empty(); });
}

std::string EditorDraft::navigationTitle() const {
    return m_target.isNew() ? "Nuevo recordatorio" : "Editar recordatorio";
}

std::string EditorDraft::slideTitle() const {
    return m_draft.repeatRule ? "Desliza para completar esta vez" : "Desliza para completar";
}

std::string EditorDraft::noteLinkTitle() const {
    return trimmedNote().empty() ? "Agregar nota" : "Editar nota";
}

bool EditorDraft::showsReorderButton(bool reordering) const {
    return reordering || (m_draft.checklist && m_draft.checklist->size() >= 2);
}

bool EditorDraft::showsAddToChecklist() const {
    return !m_target.isNew() && !m_draft.checklist;
}

void EditorDraft::setDueDate(Date date) {
    m_draft.dueDate = date;
    m_draft.retryFrom.reset();
    m_draft.completedAt.reset();
}

void EditorDraft::setChecklistEnabled(bool enabled) {
    if (!enabled) {
        // The items are gone from the draft: switching off and on again gives an empty checklist.
        m_draft.checklist.reset();
    } else if (!m_draft.checklist) {
        // Reached only without a checklist, since emplace would replace existing items with an
        // empty list.
        m_draft.checklist.emplace();
    }
}

std::optional<Uuid> EditorDraft::addChecklistItem() {
    m_draft.addChecklistItem("");
    // back() needs a non-empty list, so this check has to come first.
    if (!m_draft.checklist || m_draft.checklist->empty()) {
        return std::nullopt;
    }
    return m_draft.checklist->back().id;
}

bool EditorDraft::toggleChecklistItem(Uuid itemID) {
    if (!m_draft.checklist) {
        return false;
    }
    for (ChecklistItem& item : *m_draft.checklist) {
        if (item.id == itemID) {
            item.isDone = !item.isDone;
            return true;
        }
    }
    return false;
}

std::optional<Reminder> EditorDraft::savedReminder() const {
    std::string title = trimmedTitle();
    if (title.empty()) {
        return std::nullopt;
    }
    Reminder copy = m_draft;
    copy.title = std::move(title);
    if (copy.checklist) {
        // A checklist of blank items only is saved as an empty checklist, not as none.
        copy.checklist = cleanedChecklist(*copy.checklist);
    }
    copy.note = trimmedNote();
    return copy;
}

EditorDraft::SaveOperation EditorDraft::saveOperation(bool storedReminderExists) const {
    // Only an edit whose reminder is still stored updates; the other three combinations add.
    return !m_target.isNew() && storedReminderExists ? SaveOperation::update : SaveOperation::add;
}

std::optional<std::vector<ChecklistItem>> EditorDraft::autoSavedChecklist(bool autoSavesChecklist) const {
    if (!autoSavesChecklist || m_target.isNew() || !m_draft.checklist) {
        return std::nullopt;
    }
    // An empty result differs from none: it means a checklist is there, but without a filled item.
    return cleanedChecklist(*m_draft.checklist);
}

} // namespace brisvel::core
