#pragma once

#include "platform/assistant/cameracapture.h"

#include <QPointer>
#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;

namespace brisvel::platform {

// The camera through Qt Multimedia: the default video input in a capture session, a still-image capture
// and the preview in the given sink. The camera runs only between `start` and `stop`.
class QtCameraCapture final : public CameraCapture {
    Q_OBJECT

public:
    explicit QtCameraCapture(QObject* parent = nullptr);
    ~QtCameraCapture() override;

    bool hasCamera() const override;
    void start(QVideoSink* sink) override;
    void capture() override;
    void stop() override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    QCamera* m_camera = nullptr;
    QImageCapture* m_imageCapture = nullptr;
};

} // namespace brisvel::platform
