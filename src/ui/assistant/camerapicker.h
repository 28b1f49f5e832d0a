#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace brisvel::platform {
class CameraCapture;
}

namespace brisvel::ui {

// The camera over the photo screen: the live picture, "Tomar foto" and "Cancelar". `onFinish` gets the
// photo taken, or nothing when the user cancels; the camera runs only while this is open.
class CameraPicker final : public QDialog {
    Q_OBJECT

public:
    CameraPicker(platform::CameraCapture& camera, std::function<void(std::optional<QImage>)> onFinish,
                 QWidget* parent = nullptr);
    ~CameraPicker() override;

    QPushButton* shutterButton() const { return m_shutter; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* preview() const { return m_video; }
    void reject() override;

private:
    void finish(std::optional<QImage> image);
    void showFrame(const QImage& image);

    platform::CameraCapture& m_camera;
    std::function<void(std::optional<QImage>)> m_onFinish;
    QLabel* m_video = nullptr; // the live picture, scaled to fit
    QPushButton* m_shutter = nullptr;
    QLabel* m_error = nullptr;
    bool m_finished = false;
};

} // namespace brisvel::ui
