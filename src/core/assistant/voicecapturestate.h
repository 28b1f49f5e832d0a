#pragma once

#include "core/assistant/extractionrequest.h"
#include "core/assistant/reminderreview.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// The phases of a dictation the capture screens follow.
enum class DictationPhase { idle, recording, transcribing };

// The voice capture screen without its widgets: the transcript joined from every recording, the one
// extraction request with its cancellation, the review, the error and the text-editing sheet. The screen
// runs the dictation and the request; this decides what they change and what is shown.
class VoiceCaptureState {
public:
    static constexpr std::string_view kTitle = "Nuevo con la voz";
    static constexpr std::string_view kCancel = "Cancelar";
    static constexpr std::string_view kProcessing = "Creando recordatorios…";
    static constexpr std::string_view kErrorTitle = "No se pudieron crear los recordatorios";
    static constexpr std::string_view kRetry = "Reintentar";
    static constexpr std::string_view kEditText = "Editar el texto";
    static constexpr std::string_view kRecordAgain = "Volver a grabar";
    static constexpr std::string_view kHint =
        "Di uno o varios recordatorios, por ejemplo: «mañana a las 9 llamar al dentista y todos los lunes "
        "sacar la basura».";
    static constexpr std::string_view kEditPlaceholder = "Lo que dijiste";
    static constexpr std::string_view kEditFooter =
        "Al guardar, los recordatorios se vuelven a crear con este texto.";
    static constexpr std::string_view kDone = "Listo";

    // What the screen shows, the first that holds.
    enum class Content { review, setup, processing, error, recording };

    // A request to send: its number and the trimmed transcript.
    struct Request {
        std::uint64_t generation = 0;
        std::string text;
    };

    Content content(bool hasKey) const;
    // "Toca para hablar", "Escuchando…", "Convirtiendo a texto…".
    static std::string_view statusText(DictationPhase phase);

    const std::string& transcript() const { return m_transcript; }
    bool isProcessing() const { return m_request.isRunning(); }
    const std::optional<std::string>& processError() const { return m_processError; }
    const std::optional<ReminderReview>& review() const { return m_review; }
    bool isEditingText() const { return m_isEditingText; }
    const std::string& editedText() const { return m_editedText; }
    void setEditedText(std::string text) { m_editedText = std::move(text); }

    // Swiping the sheet away (Escape, the close button) is refused once a transcript exists or while
    // processing.
    bool isDismissBlocked() const { return !m_transcript.empty() || isProcessing(); }

    // A recording's text joined to the transcript (replacing a blank one) with one space, then processed.
    Request appendTranscript(std::string_view text);
    // Clears the review and the error and starts a request for the trimmed transcript.
    Request process();
    // The request's drafts: a new review with `reviewID`, unless the request was cancelled or superseded.
    void processSucceeded(std::uint64_t generation, std::vector<ReminderExtraction::Draft> drafts,
                          Uuid reviewID);
    // The request's failure text, unless it was cancelled or superseded.
    void processFailed(std::uint64_t generation, std::string message);
    // Cancels the running request: its result will only end the busy state.
    void cancelProcess() { m_request.cancel(); }

    // Opens the editing sheet with the transcript.
    void startEditing();
    // Closes the sheet without changes.
    void cancelEditing() { m_isEditingText = false; }
    // "Listo" is enabled while the edited text is not blank.
    bool canApplyEditedText() const;
    // Closes the sheet; a changed text (ignoring surrounding white space) replaces the transcript and is
    // processed; the same text leaves the review or the error as they are.
    std::optional<Request> applyEditedText();

    // "Agregar más": review and error cleared, transcript kept; the screen then starts recording.
    void recordMore();
    // "Volver a hacer", "Volver a grabar": the transcript emptied too.
    void recordAgain();

    // The screen went away: the dictation is discarded and the request cancelled, except while the
    // editing sheet covers it.
    bool cleansUpOnDisappear() const { return !m_isEditingText; }

private:
    std::string m_transcript;
    std::optional<std::string> m_processError;
    std::optional<ReminderReview> m_review;
    bool m_isEditingText = false;
    std::string m_editedText;
    std::string m_requestText;
    ExtractionRequest m_request;
};

} // namespace brisvel::core
