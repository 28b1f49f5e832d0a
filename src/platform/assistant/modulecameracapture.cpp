/*
 * Forwards camera calls to a backend from a library loaded on first need, and re-emits the
 * backend's callbacks as signals. `backend` does the loading and is the one place that decides
 * whether a camera module is there; `hasCamera`, `start` and `capture` go through it. `stop` and
 * the destructor look at `m_backend` directly, so that ending never loads the module.
 */
#include "platform/assistant/modulecameracapture.h"

#include "platform/assistant/camerabackend.h"
#include "platform/foundation/modulefile.h"

#include <QLibrary>

namespace brisvel::platform {

namespace {

const char* const kMissingCameraModule =
    "No se puede usar la cámara: falta el módulo de la cámara en esta instalación.";
const char* const kBrokenCameraModule =
    "No se puede usar la cámara: no se pudo cargar el módulo de la cámara (%1).";

} // namespace

ModuleCameraCapture::ModuleCameraCapture(QStringList folders, QObject* parent)
    : CameraCapture(parent), m_folders(std::move(folders)) {}

ModuleCameraCapture::~ModuleCameraCapture() {
    if (m_backend) {
        m_backend->stop();
    }
    // The library stays loaded: objects it made may still be queued for deletion.
    m_backend.reset();
}

QStringList ModuleCameraCapture::standardFolders() {
    return standardModuleFolders();
}

CameraBackend* ModuleCameraCapture::backend() const {
    if (m_tried) {
        return m_backend.get();
    }
    // Set before loading, so a failed attempt is remembered too: later calls get null and the same
    // `m_loadError` without searching the folders again.
    m_tried = true;
    ModuleFunction loaded = loadModuleFunction(m_folders, kModuleName, kCameraBackendFactoryName);
    m_loadError = loaded.problemText(kMissingCameraModule, kBrokenCameraModule);
    if (loaded.problem != ModuleFunction::Problem::none) {
        return nullptr;
    }
    m_library = std::move(loaded.library);
    // The cast is unchecked: the exported function must have exactly the signature of
    // `CameraBackendFactory`.
    m_backend.reset(reinterpret_cast<CameraBackendFactory>(loaded.function)());
    CameraBackend::Callbacks callbacks;
    // Loading can be triggered by the const `hasCamera`, but emitting signals needs a non-const
    // object. The raw pointer held by the callbacks stays valid because this object owns the
    // backend and stops it before going away.
    auto* self = const_cast<ModuleCameraCapture*>(this);
    callbacks.frame = [self](const QImage& image) { emit self->frame(image); };
    callbacks.captured = [self](const QImage& image) { emit self->captured(image); };
    callbacks.failed = [self](const QString& message) { emit self->failed(message); };
    m_backend->setCallbacks(std::move(callbacks));
    return m_backend.get();
}

bool ModuleCameraCapture::hasCamera() const {
    CameraBackend* camera = backend();
    // A module that failed to load counts as a camera, so the user can try it and `start` can
    // report the reason.
    return camera == nullptr || camera->hasCamera();
}

void ModuleCameraCapture::start() {
    CameraBackend* camera = backend();
    if (camera == nullptr) {
        emit failed(m_loadError);
        return;
    }
    camera->start();
}

void ModuleCameraCapture::capture() {
    if (CameraBackend* camera = backend()) {
        camera->capture();
    } else {
        emit failed(m_loadError);
    }
}

void ModuleCameraCapture::stop() {
    if (m_backend) {
        m_backend->stop();
    }
}

} // namespace brisvel::platform
