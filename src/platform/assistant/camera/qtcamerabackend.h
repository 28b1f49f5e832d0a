#pragma once

#include "platform/assistant/camerabackend.h"

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QObject;
class QVideoSink;

namespace brisvel::platform {

// The camera through Qt Multimedia: the default video input in a capture session, a still-image capture
// and a video sink whose frames become the preview's pictures. The camera runs only between `start` and
// `stop`. Lives in the camera module, so the app loads Qt Multimedia only when a photo is first taken.
class QtCameraBackend final : public CameraBackend {
public:
    QtCameraBackend();
    ~QtCameraBackend() override;

    void setCallbacks(Callbacks callbacks) override;
    bool hasCamera() const override;
    void start() override;
    void capture() override;
    void stop() override;

private:
    void fail();

    Callbacks m_callbacks;
    // Parent of the running camera's objects: deleting it ends every report of that run.
    std::unique_ptr<QObject> m_run;
    std::unique_ptr<QMediaCaptureSession> m_session;
    QCamera* m_camera = nullptr;
    QImageCapture* m_imageCapture = nullptr;
    QVideoSink* m_sink = nullptr;
};

} // namespace brisvel::platform
