#pragma once

#include "platform/assistant/cameracapture.h"

namespace brisvel::testing {

// A camera for screen tests: present or not as set; `capture` reports the set image (or a failure).
class FakeCameraCapture final : public platform::CameraCapture {
    Q_OBJECT

public:
    using CameraCapture::CameraCapture;

    bool present = true;
    QImage image; // what `capture` reports; a null image reports a failure
    bool running = false;
    int starts = 0;

    bool hasCamera() const override { return present; }
    void start() override {
        running = true;
        ++starts;
    }
    void capture() override;
    void stop() override { running = false; }
};

} // namespace brisvel::testing
