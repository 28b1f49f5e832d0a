/*
 * Runs the default video input and turns its frames, still images and errors into calls of the
 * stored callbacks. `start` builds a new camera, image capture and sink under one parent object
 * for each run; `stop` silences that set at once and lets it be freed later. The three raw
 * pointers are set and cleared together, so a null `m_camera` means that no run exists.
 */
#include "platform/assistant/camera/qtcamerabackend.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace brisvel::platform {

namespace {

const char* const kCameraError = "No se pudo usar la cámara.";

} // namespace

QtCameraBackend::QtCameraBackend() = default;

QtCameraBackend::~QtCameraBackend() {
    stop();
}

bool QtCameraBackend::hasCamera() const {
    return !QMediaDevices::videoInputs().isEmpty();
}

// Each report calls a copy of its callback, which may replace the callbacks.
void QtCameraBackend::fail() {
    if (const auto failed = m_callbacks.failed) {
        failed(QString::fromUtf8(kCameraError));
    }
}

void QtCameraBackend::setCallbacks(Callbacks callbacks) {
    m_callbacks = std::move(callbacks);
}

void QtCameraBackend::start() {
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        fail();
        return;
    }
    m_run = std::make_unique<QObject>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = new QCamera(device, m_run.get());
    m_imageCapture = new QImageCapture(m_run.get());
    m_sink = new QVideoSink(m_run.get());
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    m_session->setVideoSink(m_sink);
    // The parent is also the context of the connections below: once it is deleted, none of these
    // lambdas, which hold `this`, can run.
    QObject* run = m_run.get();
    QObject::connect(m_camera, &QCamera::errorOccurred, run, [this](QCamera::Error error, const QString&) {
        if (error != QCamera::NoError) {
            fail();
        }
    });
    QObject::connect(m_imageCapture, &QImageCapture::imageCaptured, run, [this](int, const QImage& image) {
        if (const auto captured = m_callbacks.captured) {
            captured(image);
        }
    });
    QObject::connect(m_imageCapture, &QImageCapture::errorOccurred, run,
                     [this](int, QImageCapture::Error, const QString&) { fail(); });
    QObject::connect(m_sink, &QVideoSink::videoFrameChanged, run, [this](const QVideoFrame& frame) {
        // An invalid frame has no picture to convert, and without a listener the costly conversion
        // is skipped.
        if (const auto shown = m_callbacks.frame; shown && frame.isValid()) {
            shown(frame.toImage());
        }
    });
    m_camera->start();
}

void QtCameraBackend::capture() {
    // A capture asked before the camera is ready, or while another still is being taken, is
    // reported as a failure and not queued.
    if (m_imageCapture == nullptr || !m_imageCapture->isReadyForCapture()) {
        fail();
        return;
    }
    m_imageCapture->capture();
}

void QtCameraBackend::stop() {
    // The three objects outlive this call, so their signals are cut here; otherwise a late frame
    // or error would still reach the callbacks.
    if (m_camera != nullptr) {
        m_camera->stop();
        m_camera->disconnect();
        m_imageCapture->disconnect();
        m_sink->disconnect();
    }
    m_session.reset();
    // The camera, the capture and the sink go once the event loop turns: `stop` may be called from one of
    // their own reports.
    if (m_run) {
        // Giving up ownership first lets a following `start` create its own parent while this one
        // still waits for deletion.
        m_run.release()->deleteLater();
    }
    m_camera = nullptr;
    m_imageCapture = nullptr;
    m_sink = nullptr;
}

} // namespace brisvel::platform

// The module's entry point (see kCameraBackendFactoryName).
extern "C" __attribute__((visibility("default"))) brisvel::platform::CameraBackend*
brisvel_create_camera_backend() {
    return new brisvel::platform::QtCameraBackend();
}
