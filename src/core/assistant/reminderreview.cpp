/*
 * Holds the editable list of drafts behind a review screen, and derives its titles, labels and
 * final reminders from that list. Edits go through the draft list alone, while the source text and
 * photo count are read from the review as it was received. Drafts are found by id, and their
 * displayed numbers are recomputed from list order, so they shift after a removal.
 */
#include "core/assistant/reminderreview.h"

#include "core/foundation/text.h"

#include <algorithm>

namespace brisvel::core {

// The drafts are copied from the member, not from the parameter, which has been moved from by
// then; m_review must therefore stay declared before m_drafts.
ReminderReviewState::ReminderReviewState(ReminderReview review)
    : m_review(std::move(review)), m_drafts(m_review.drafts) {}

// The pointer leads into the list, so look it up again after addDraft or removeDraft, which can
// move or destroy the element. An unknown id gives null.
ReminderExtraction::Draft* ReminderReviewState::draft(const Uuid& id) {
    const auto found =
        std::find_if(m_drafts.begin(), m_drafts.end(),
                     [&id](const ReminderExtraction::Draft& draft) { return draft.id() == id; });
    return found == m_drafts.end() ? nullptr : &*found;
}

bool ReminderReviewState::hasUntitledDraft() const {
    return std::any_of(m_drafts.begin(), m_drafts.end(), [](const ReminderExtraction::Draft& draft) {
        return text::isBlank(draft.reminder.title);
    });
}

std::string ReminderReviewState::navigationTitle() const {
    if (m_drafts.size() < 2) {
        return std::string(kSingleTitle);
    }
    return "Revisa " + std::to_string(m_drafts.size()) + " recordatorios";
}

std::size_t ReminderReviewState::position(const Uuid& id) const {
    for (std::size_t index = 0; index < m_drafts.size(); ++index) {
        if (m_drafts[index].id() == id) {
            return index + 1;
        }
    }
    // An unknown id gets 1, the same number as the first draft.
    return 1;
}

std::string ReminderReviewState::header(const Uuid& id) const {
    if (m_drafts.size() < 2) {
        return "Recordatorio";
    }
    return "Recordatorio " + std::to_string(position(id)) + " de " + std::to_string(m_drafts.size());
}

std::string ReminderReviewState::removeAccessibleName(const Uuid& id) const {
    return "Quitar el recordatorio " + std::to_string(position(id));
}

ReminderReviewState::SourceSection ReminderReviewState::sourceSection(bool hasTranscriptActions) const {
    if (hasTranscriptActions) {
        return SourceSection::transcript;
    }
    // Text made only of whitespace counts as none, so it needs at least one photo to show the sent
    // section.
    if (!trimmedSourceText().empty() || m_review.photoCount > 0) {
        return SourceSection::sent;
    }
    return SourceSection::none;
}

std::string ReminderReviewState::trimmedSourceText() const {
    return text::trimmed(m_review.sourceText);
}

std::optional<std::string> ReminderReviewState::photoLabel() const {
    if (m_review.photoCount < 1) {
        return std::nullopt;
    }
    if (m_review.photoCount == 1) {
        return "1 foto";
    }
    return std::to_string(m_review.photoCount) + " fotos";
}

void ReminderReviewState::addDraft(Date now, const Calendar& calendar) {
    ReminderExtraction::Draft draft;
    draft.reminder.id = Uuid::random();
    draft.reminder.dueDate = nextFullHour(now, calendar);
    // Provisional, because save stamps its own time over it.
    draft.reminder.createdAt = now;
    m_drafts.push_back(std::move(draft));
}

void ReminderReviewState::removeDraft(const Uuid& id) {
    std::erase_if(m_drafts, [&id](const ReminderExtraction::Draft& draft) { return draft.id() == id; });
}

std::vector<Reminder> ReminderReviewState::save(Date now) const {
    std::vector<Reminder> reminders;
    reminders.reserve(m_drafts.size());
    for (const ReminderExtraction::Draft& draft : m_drafts) {
        // Works on a copy, so the drafts keep their untrimmed titles and saving again is possible.
        // Blank titles are not dropped but come out empty; hasUntitledDraft detects them
        // beforehand.
        Reminder reminder = draft.reminder;
        reminder.title = text::trimmed(reminder.title);
        reminder.createdAt = now;
        reminders.push_back(std::move(reminder));
    }
    return reminders;
}

} // namespace brisvel::core
