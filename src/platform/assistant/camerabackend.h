#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace brisvel::platform {

// The camera as the separately loaded camera module offers it (see ModuleCameraCapture): a plain
// interface with callbacks, so that no Qt meta-object crosses the module's edge. Every call and every
// callback happens on the UI thread.
class CameraBackend {
public:
    struct Callbacks {
        std::function<void(const QImage&)> frame;    // the live picture, frame by frame
        std::function<void(const QImage&)> captured; // the still image asked by `capture`
        std::function<void(const QString&)> failed;  // a Spanish message for the user
    };

    CameraBackend() = default;
    CameraBackend(const CameraBackend&) = delete;
    CameraBackend& operator=(const CameraBackend&) = delete;
    virtual ~CameraBackend() = default;

    // Where every report goes from now on.
    virtual void setCallbacks(Callbacks callbacks) = 0;
    // Whether a video input exists now.
    virtual bool hasCamera() const = 0;
    // Starts the default camera (stopping a running one).
    virtual void start() = 0;
    // Takes one still image of the running camera: `captured` or `failed` follows.
    virtual void capture() = 0;
    // Stops the camera; nothing more is reported.
    virtual void stop() = 0;
};

// The one function the camera module exports, by this name: a new backend the caller owns.
using CameraBackendFactory = CameraBackend* (*)();
inline constexpr const char* kCameraBackendFactoryName = "brisvel_create_camera_backend";

} // namespace brisvel::platform
