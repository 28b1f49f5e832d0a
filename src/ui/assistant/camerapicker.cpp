/*
 * Shows a live camera preview in a window-modal dialog and reports the outcome once through a
 * callback: the photo, or an empty optional when cancelled. The camera starts in the constructor
 * and delivers frames, photos and errors by signal. A photo and a cancellation both end in
 * `finish`, which stops the camera. The camera is held by reference and must outlive the dialog.
 */
#include "ui/assistant/camerapicker.h"

#include "platform/assistant/cameracapture.h"
#include "ui/foundation/colorscheme.h"
#include "ui/look/editingstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace brisvel::ui {

CameraPicker::CameraPicker(platform::CameraCapture& camera,
                           std::function<void(std::optional<QImage>)> onFinish, QWidget* parent)
    : QDialog(parent), m_camera(camera), m_onFinish(std::move(onFinish)) {
    setObjectName(QStringLiteral("cameraPicker"));
    setWindowTitle(QStringLiteral("Cámara"));
    setWindowModality(Qt::WindowModal);
    resize(parent != nullptr ? parent->size() : QSize(440, 600));
    auto* layout = new QVBoxLayout(this);
    m_video = new QLabel(this);
    m_video->setObjectName(QStringLiteral("cameraPreview"));
    m_video->setMinimumSize(320, 240);
    m_video->setAlignment(Qt::AlignCenter);
    // Ignores the pixmap's size hint, so that frames scaled to the label can't in turn make the
    // layout grow.
    m_video->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_video->setStyleSheet(QStringLiteral("background: black;"));
    layout->addWidget(m_video, 1);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("cameraError"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    editingstyle::linkButton(cancel, ColorScheme::reminderTint());
    connect(cancel, &QPushButton::clicked, this, &CameraPicker::reject);
    m_shutter = new QPushButton(QStringLiteral("📷 Tomar foto"), this);
    m_shutter->setObjectName(QStringLiteral("cameraShutter"));
    m_shutter->setDefault(true);
    editingstyle::prominentButton(m_shutter, ColorScheme::reminderTint(), 44);
    connect(m_shutter, &QPushButton::clicked, this, [this] {
        m_error->hide();
        m_camera.capture();
    });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_shutter);
    layout->addLayout(buttons);

    connect(&m_camera, &platform::CameraCapture::captured, this,
            [this](const QImage& image) { finish(image); });
    connect(&m_camera, &platform::CameraCapture::frame, this, &CameraPicker::showFrame);
    // A failure leaves the dialog open, so the user can try the shutter again, which hides the
    // message, or cancel.
    connect(&m_camera, &platform::CameraCapture::failed, this, [this](const QString& message) {
        m_error->setText(message);
        m_error->show();
    });
    // Starts last, so that signals emitted during the start already find their handlers.
    m_camera.start();
}

CameraPicker::~CameraPicker() {
    // Covers destruction without an outcome: the camera stops, but the callback isn't called.
    if (!m_finished) {
        m_camera.stop();
    }
}

void CameraPicker::showFrame(const QImage& image) {
    if (image.isNull()) {
        return;
    }
    // Keeps the proportions: a 640x480 frame in a 400x500 label becomes 400x300.
    m_video->setPixmap(
        QPixmap::fromImage(image.scaled(m_video->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Overrides the dialog's own rejection, so Escape and closing the window report a cancellation
// just like the button.
void CameraPicker::reject() {
    finish(std::nullopt);
}

void CameraPicker::finish(std::optional<QImage> image) {
    if (m_finished) {
        return;
    }
    // Set before anything else, so a nested or later call returns at once. Disconnecting before
    // `stop` keeps late camera signals out.
    m_finished = true;
    m_camera.disconnect(this);
    m_camera.stop();
    // The qualified call avoids re-entering the override above. It also runs after a photo, so the
    // dialog's result code doesn't tell the outcomes apart; the callback does.
    QDialog::reject();
    if (m_onFinish) {
        m_onFinish(std::move(image));
    }
}

} // namespace brisvel::ui
