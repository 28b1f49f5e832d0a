#pragma once

#include "core/assistant/extractionrequest.h"
#include "core/assistant/reminderreview.h"
#include "core/foundation/uuid.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brisvel::core {

// One photo of the grid: the JPEG bytes that will be sent.
struct CapturedPhoto {
    Uuid id;
    std::string jpeg;
    bool operator==(const CapturedPhoto&) const = default;
};

// The photo capture screen without its widgets: the photos (at most three), the instructions, the one
// extraction request with its cancellation, the error and the review; which controls are shown and
// enabled. The screen loads the images and runs the dictation and the request.
class PhotoCaptureState {
public:
    static constexpr std::size_t kPhotoLimit = 3;
    static constexpr std::string_view kTitle = "Nuevo con una foto";
    static constexpr std::string_view kPhotosHeader = "Fotos";
    static constexpr std::string_view kTakePhoto = "Tomar foto";
    static constexpr std::string_view kTakeAnotherPhoto = "Tomar otra foto";
    static constexpr std::string_view kChooseImages = "Elegir imágenes…";
    static constexpr std::string_view kLoadingPhotos = "Cargando fotos…";
    static constexpr std::string_view kRemovePhoto = "Quitar foto";
    static constexpr std::string_view kInstructionsHeader = "Indicaciones (opcional)";
    static constexpr std::string_view kInstructionsFooter =
        "Escribe o dicta qué recordar. Sin indicaciones se crea un recordatorio por cada tarea, cita o "
        "fecha límite que aparezca.";
    static constexpr std::string_view kInstructionsPlaceholder =
        "Por ejemplo: «sólo lo del viernes» o «avísame un día antes»";
    static constexpr std::string_view kDictateInstructions = "Dictar indicaciones";

    // "Hasta 3 fotos: notas, listas, citas, recibos, invitaciones o capturas de pantalla."
    static std::string photosFooter();

    struct Request {
        std::uint64_t generation = 0;
        std::string text;                // the instructions as typed
        std::vector<std::string> photos; // JPEG bytes in the grid's order
    };

    const std::vector<CapturedPhoto>& photos() const { return m_photos; }
    std::size_t remainingPhotos() const { return kPhotoLimit - std::min(m_photos.size(), kPhotoLimit); }
    // Appends a photo while fewer than three are there; false when it is dropped.
    bool addPhoto(CapturedPhoto photo);
    // Removes every photo with this id, keeping the order of the others.
    void removePhoto(const Uuid& id);

    bool isLoadingPhotos() const { return m_isLoadingPhotos; }
    void setLoadingPhotos(bool loading) { m_isLoadingPhotos = loading; }
    bool isShowingCamera() const { return m_showCamera; }
    void setShowingCamera(bool showing) { m_showCamera = showing; }

    const std::string& instructions() const { return m_instructions; }
    void setInstructions(std::string text) { m_instructions = std::move(text); }
    // Dictated text joined to the trimmed instructions with one space, or in place of blank ones.
    void appendDictation(std::string_view text);

    // The add controls ("Tomar foto", "Elegir imágenes…") are shown below three photos...
    bool showsAddControls() const { return m_photos.size() < kPhotoLimit; }
    // ...and enabled while nothing is processing or loading and the dictation is idle.
    bool addControlsEnabled(bool dictationIdle) const;
    // "Tomar foto" without photos, "Tomar otra foto" with some.
    std::string_view cameraButtonLabel() const;
    // "Crear recordatorios" needs a photo, no loading and an idle dictation.
    bool canProcess(bool dictationIdle) const;
    // Closing the sheet by Escape or its close button is refused while there is anything to lose.
    bool isDismissBlocked(bool dictationIdle) const;

    bool isProcessing() const { return m_request.isRunning(); }
    const std::optional<std::string>& processError() const { return m_processError; }
    const std::optional<ReminderReview>& review() const { return m_review; }
    // Going back from the review clears it; photos and instructions stay.
    void clearReview() { m_review.reset(); }

    // Clears the error and starts a request with the instructions and every photo; the review stays.
    Request process();
    void processSucceeded(std::uint64_t generation, std::vector<ReminderExtraction::Draft> drafts,
                          Uuid reviewID);
    void processFailed(std::uint64_t generation, std::string message);
    void cancelProcess() { m_request.cancel(); }

    // The screen went away: the dictation is discarded and the request cancelled, except behind the
    // camera.
    bool cleansUpOnDisappear() const { return !m_showCamera; }

private:
    std::vector<CapturedPhoto> m_photos;
    bool m_isLoadingPhotos = false;
    bool m_showCamera = false;
    std::string m_instructions;
    std::optional<std::string> m_processError;
    std::optional<ReminderReview> m_review;
    std::string m_requestText;
    std::int64_t m_requestPhotoCount = 0;
    ExtractionRequest m_request;
};

} // namespace brisvel::core
