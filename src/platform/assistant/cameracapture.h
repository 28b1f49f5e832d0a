#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace brisvel::platform {

// The computer's camera for taking a photo: whether one exists, its live picture, one still image.
class CameraCapture : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether a video input exists now (asked each time: a camera may be plugged in later).
    virtual bool hasCamera() const = 0;
    // Starts the default camera; its live picture comes as `frame`.
    virtual void start() = 0;
    // Takes one still image of the running camera: `captured` or `failed` follows.
    virtual void capture() = 0;
    // Stops the camera; nothing more is reported.
    virtual void stop() = 0;

signals:
    // One picture of the running camera, for the preview.
    void frame(QImage image);
    void captured(QImage image);
    // A Spanish message for the user.
    void failed(QString message);
};

} // namespace brisvel::platform
