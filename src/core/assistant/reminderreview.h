#pragma once

#include "core/assistant/extractiondraft.h"
#include "core/foundation/calendar.h"
#include "core/foundation/date.h"
#include "core/foundation/uuid.h"
#include "core/models/reminder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// One assistant result under review: the drafts of one request, the text that was sent (the transcript,
// or the photo instructions as typed) and the number of photos sent (0 for a voice request).
struct ReminderReview {
    Uuid id;
    std::vector<ReminderExtraction::Draft> drafts;
    std::string sourceText;
    std::int64_t photoCount = 0;

    bool operator==(const ReminderReview&) const = default;
};

// The review screen's drafts and everything it derives from them: titles, headers, the source section,
// whether "Guardar" may run, and the finished reminders. Nothing is stored here; `save` hands the
// reminders back and the caller stores them.
class ReminderReviewState {
public:
    static constexpr std::string_view kSingleTitle = "Revisa el recordatorio";
    static constexpr std::string_view kTranscriptHeader = "Lo que dijiste";
    static constexpr std::string_view kEditText = "Editar el texto";
    static constexpr std::string_view kRedo = "Volver a hacer";
    static constexpr std::string_view kAddMore = "Agregar más";
    static constexpr std::string_view kSentHeader = "Lo que se envió";
    static constexpr std::string_view kSentFooter = "Para cambiarlo, vuelve atrás y procésalo de nuevo.";
    static constexpr std::string_view kEmptyTitle = "No se encontraron recordatorios";
    static constexpr std::string_view kEmptyDescription = "Vuelve para cambiar el texto o agrega uno a mano.";
    static constexpr std::string_view kRemove = "Quitar";
    static constexpr std::string_view kAddDraft = "Agregar otro recordatorio";
    static constexpr std::string_view kUntitledFooter =
        "Cada recordatorio necesita un título; escríbelo o quita el recordatorio.";
    static constexpr std::string_view kSave = "Guardar";

    // Which source section the screen shows.
    enum class SourceSection { transcript, sent, none };

    explicit ReminderReviewState(ReminderReview review);

    const ReminderReview& review() const { return m_review; }
    const std::vector<ReminderExtraction::Draft>& drafts() const { return m_drafts; }
    std::vector<ReminderExtraction::Draft>& drafts() { return m_drafts; }
    // The draft with this id, or null.
    ReminderExtraction::Draft* draft(const Uuid& id);

    // True at the first draft whose title is blank after trimming; false for none or an empty list.
    bool hasUntitledDraft() const;
    bool canSave() const { return !m_drafts.empty() && !hasUntitledDraft(); }
    // "Revisa el recordatorio" below two drafts, else "Revisa 3 recordatorios".
    std::string navigationTitle() const;
    // The 1-based position of the first draft with this id; 1 when none has it.
    std::size_t position(const Uuid& id) const;
    // "Recordatorio" below two drafts, else "Recordatorio 2 de 3".
    std::string header(const Uuid& id) const;
    // "Quitar el recordatorio 2".
    std::string removeAccessibleName(const Uuid& id) const;

    // With transcript actions always the transcript section; otherwise the "sent" section when the
    // trimmed text or the photo count gives it something to show.
    SourceSection sourceSection(bool hasTranscriptActions) const;
    // The source text trimmed.
    std::string trimmedSourceText() const;
    // "1 foto", "2 fotos"; absent without photos.
    std::optional<std::string> photoLabel() const;

    // Appends an untitled draft due at the next full hour after `now`, created `now`, without a rule.
    void addDraft(Date now, const Calendar& calendar);
    // Removes every draft with this id, keeping the order of the others.
    void removeDraft(const Uuid& id);
    // The drafts' reminders in order, titles trimmed, each created `now`; the notes are dropped.
    std::vector<Reminder> save(Date now) const;

private:
    ReminderReview m_review;
    std::vector<ReminderExtraction::Draft> m_drafts;
};

} // namespace brisvel::core
