/*
 * Turns transcript changes into extraction requests and their answers into what the voice screen
 * shows. A new recording or a changed edited text ends in process, which hands the caller a
 * numbered request to send. The caller reports back with that number through processSucceeded or
 * processFailed, which store a review or an error. The content method then picks the view from
 * these, the key and the running state.
 */
#include "core/assistant/voicecapturestate.h"

#include "core/foundation/text.h"

namespace brisvel::core {

VoiceCaptureState::Content VoiceCaptureState::content(bool hasKey) const {
    if (m_review) {
        return Content::review;
    }
    // A finished review stays visible without a key, but a missing key hides progress and errors.
    if (!hasKey) {
        return Content::setup;
    }
    if (isProcessing()) {
        return Content::processing;
    }
    if (m_processError) {
        return Content::error;
    }
    return Content::recording;
}

std::string_view VoiceCaptureState::statusText(DictationPhase phase) {
    switch (phase) {
    case DictationPhase::recording:
        return "Escuchando…";
    case DictationPhase::transcribing:
        return "Convirtiendo a texto…";
    case DictationPhase::idle:
        break;
    }
    return "Haz clic para hablar";
}

VoiceCaptureState::Request VoiceCaptureState::appendTranscript(std::string_view text) {
    const std::string current = text::trimmed(m_transcript);
    // The new text is joined untrimmed; process trims only the copy it sends, so the stored
    // transcript can keep outer spaces.
    m_transcript = current.empty() ? std::string(text) : current + " " + std::string(text);
    return process();
}

VoiceCaptureState::Request VoiceCaptureState::process() {
    // Kept beside the request because the transcript may change before the answer arrives, and the
    // review must show the text that was sent.
    m_requestText = text::trimmed(m_transcript);
    // An old review would otherwise win in content and hide the progress of the new request.
    m_review.reset();
    m_processError.reset();
    return Request{m_request.start(), m_requestText};
}

void VoiceCaptureState::processSucceeded(std::uint64_t generation,
                                         std::vector<ReminderExtraction::Draft> drafts, Uuid reviewID) {
    const ExtractionRequest::Outcome outcome = m_request.accept(generation);
    if (outcome == ExtractionRequest::Outcome::apply) {
        m_review = ReminderReview{reviewID, std::move(drafts), m_requestText, 0};
    }
    // An answer that is not applied still ends its own request, while a stale one must leave the
    // newer request running.
    if (outcome != ExtractionRequest::Outcome::stale) {
        m_request.finish(generation);
    }
}

void VoiceCaptureState::processFailed(std::uint64_t generation, std::string message) {
    const ExtractionRequest::Outcome outcome = m_request.accept(generation);
    if (outcome == ExtractionRequest::Outcome::apply) {
        m_processError = std::move(message);
    }
    if (outcome != ExtractionRequest::Outcome::stale) {
        m_request.finish(generation);
    }
}

void VoiceCaptureState::startEditing() {
    m_editedText = m_transcript;
    m_isEditingText = true;
}

bool VoiceCaptureState::canApplyEditedText() const {
    return !text::isBlank(m_editedText);
}

std::optional<VoiceCaptureState::Request> VoiceCaptureState::applyEditedText() {
    if (!canApplyEditedText()) {
        return std::nullopt; // "Listo" is disabled: the sheet stays
    }
    m_isEditingText = false;
    std::string edited = text::trimmed(m_editedText);
    if (edited == text::trimmed(m_transcript)) {
        return std::nullopt;
    }
    m_transcript = std::move(edited);
    return process();
}

void VoiceCaptureState::recordMore() {
    m_review.reset();
    m_processError.reset();
}

void VoiceCaptureState::recordAgain() {
    m_transcript.clear();
    recordMore();
}

} // namespace brisvel::core
