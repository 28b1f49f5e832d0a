/*
 * Holds the photo screen's rules: how many photos fit, when controls work, and what a finished
 * request may change. process() takes a snapshot of the input and returns it with a generation
 * number; the screen sends it and reports back through processSucceeded or processFailed with that
 * same number. The number is how a late reply to an abandoned request is told apart from the
 * current one. The dictation's state lives outside, so the checks that depend on it take it as an
 * argument.
 */
#include "core/assistant/photocapturestate.h"

#include "core/foundation/text.h"

#include <algorithm>

namespace brisvel::core {

std::string PhotoCaptureState::photosFooter() {
    return "Hasta " + std::to_string(kPhotoLimit) +
           " fotos: notas, listas, citas, recibos, invitaciones o capturas de pantalla.";
}

bool PhotoCaptureState::addPhoto(CapturedPhoto photo) {
    if (m_photos.size() >= kPhotoLimit) {
        return false;
    }
    m_photos.push_back(std::move(photo));
    return true;
}

void PhotoCaptureState::removePhoto(const Uuid& id) {
    std::erase_if(m_photos, [&id](const CapturedPhoto& photo) { return photo.id == id; });
}

void PhotoCaptureState::appendDictation(std::string_view text) {
    const std::string current = text::trimmed(m_instructions);
    // Blank instructions are replaced, so the text does not start with a space: "  " plus "lunes"
    // gives "lunes", and "sólo " plus "lunes" gives "sólo lunes".
    m_instructions = current.empty() ? std::string(text) : current + " " + std::string(text);
}

bool PhotoCaptureState::addControlsEnabled(bool dictationIdle) const {
    return !isProcessing() && !m_isLoadingPhotos && dictationIdle;
}

std::string_view PhotoCaptureState::cameraButtonLabel() const {
    return m_photos.empty() ? kTakePhoto : kTakeAnotherPhoto;
}

bool PhotoCaptureState::canProcess(bool dictationIdle) const {
    return !m_photos.empty() && !m_isLoadingPhotos && dictationIdle;
}

bool PhotoCaptureState::isDismissBlocked(bool dictationIdle) const {
    return !m_photos.empty() || !m_instructions.empty() || !dictationIdle || isProcessing();
}

PhotoCaptureState::Request PhotoCaptureState::process() {
    Request request;
    request.text = m_instructions;
    for (const CapturedPhoto& photo : m_photos) {
        request.photos.push_back(photo.jpeg);
    }
    m_processError.reset();
    // Kept apart from m_instructions and m_photos, which can change while the request runs, so
    // that the review describes what was sent.
    m_requestText = request.text;
    m_requestPhotoCount = static_cast<std::int64_t>(request.photos.size());
    request.generation = m_request.start();
    return request;
}

void PhotoCaptureState::processSucceeded(std::uint64_t generation,
                                         std::vector<ReminderExtraction::Draft> drafts, Uuid reviewID) {
    const ExtractionRequest::Outcome outcome = m_request.accept(generation);
    if (outcome == ExtractionRequest::Outcome::apply) {
        m_review = ReminderReview{reviewID, std::move(drafts), m_requestText, m_requestPhotoCount};
    }
    // A stale reply must leave the request alone, as a newer one may be running. Any other outcome
    // ends it, even when the drafts were not applied.
    if (outcome != ExtractionRequest::Outcome::stale) {
        m_request.finish(generation);
    }
}

void PhotoCaptureState::processFailed(std::uint64_t generation, std::string message) {
    const ExtractionRequest::Outcome outcome = m_request.accept(generation);
    if (outcome == ExtractionRequest::Outcome::apply) {
        m_processError = std::move(message);
    }
    if (outcome != ExtractionRequest::Outcome::stale) {
        m_request.finish(generation);
    }
}

} // namespace brisvel::core
