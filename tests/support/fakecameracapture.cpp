/*
 * Reports the outcome before the call returns: the set image, or a failure.
 */
#include "support/fakecameracapture.h"

namespace brisvel::testing {

void FakeCameraCapture::capture() {
    if (image.isNull()) {
        emit failed(QStringLiteral("No se pudo usar la cámara."));
    } else {
        emit captured(image);
    }
}

} // namespace brisvel::testing
