/*
 * Takes still pictures from the default camera and reports the outcome through the captured and
 * failed signals. start() builds a session, a camera and an image capture together, and stop()
 * takes all three down, so the pointers are either all set or all null. capture() needs an earlier
 * start() and a camera that has become ready.
 */
#include "platform/assistant/qtcameracapture.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>

namespace brisvel::platform {

namespace {

const char* const kCameraError = "No se pudo usar la cámara.";

} // namespace

QtCameraCapture::QtCameraCapture(QObject* parent) : CameraCapture(parent) {}

QtCameraCapture::~QtCameraCapture() {
    stop();
}

bool QtCameraCapture::hasCamera() const {
    return !QMediaDevices::videoInputs().isEmpty();
}

void QtCameraCapture::start(QVideoSink* sink) {
    // A second start replaces the running session instead of adding another camera beside it.
    stop();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        emit failed(QString::fromUtf8(kCameraError));
        return;
    }
    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = new QCamera(device, this);
    m_imageCapture = new QImageCapture(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_imageCapture);
    if (sink != nullptr) {
        m_session->setVideoSink(sink);
    }
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString&) {
        if (error != QCamera::NoError) {
            emit failed(QString::fromUtf8(kCameraError));
        }
    });
    connect(m_imageCapture, &QImageCapture::imageCaptured, this,
            [this](int, const QImage& image) { emit captured(image); });
    connect(
        m_imageCapture, &QImageCapture::errorOccurred, this,
        [this](int, QImageCapture::Error, const QString&) { emit failed(QString::fromUtf8(kCameraError)); });
    m_camera->start();
}

void QtCameraCapture::capture() {
    // Also reached when called too soon after start(), while the camera is still warming up: the
    // caller gets failed, and nothing is queued.
    if (m_imageCapture == nullptr || !m_imageCapture->isReadyForCapture()) {
        emit failed(QString::fromUtf8(kCameraError));
        return;
    }
    m_imageCapture->capture();
}

void QtCameraCapture::stop() {
    if (m_camera != nullptr) {
        // Disconnected before stopping, so the teardown itself cannot emit failed or captured.
        m_camera->disconnect(this);
        m_imageCapture->disconnect(this);
        m_camera->stop();
    }
    // The session refers to both objects below, so it goes first.
    m_session.reset();
    delete m_imageCapture;
    delete m_camera;
    m_imageCapture = nullptr;
    m_camera = nullptr;
}

} // namespace brisvel::platform
