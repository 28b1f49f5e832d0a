#pragma once

#include "core/foundation/uuid.h"
#include "ui/assistant/camerapicker.h"
#include "ui/assistant/capturesheet.h"
#include "ui/assistant/photofileloader.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <memory>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace brisvel::core {
class PhotoCaptureState;
}

namespace brisvel::ui {

class DictationRow;
class ProcessButton;

// "Nuevo con una foto": up to three photos from the camera or from image files, optional instructions,
// and "Crear recordatorios", which sends them to the assistant; the drafts are reviewed on a page pushed
// inside the sheet, and saving there stores them and closes the sheet. Without a key only the setup
// prompt shows. While anything would be lost, Escape and the close button do not close the sheet.
class PhotoCaptureView final : public CaptureSheet {
    Q_OBJECT

public:
    PhotoCaptureView(CaptureDependencies dependencies, QWidget* parent = nullptr);
    ~PhotoCaptureView() override;

    const core::PhotoCaptureState& state() const { return *m_state; }

    // The operations behind the controls (also reached by tests and screenshots).
    void openCamera();
    void handleCameraResult(const std::optional<QImage>& image);
    void chooseImages();
    // Loads the chosen files off the main thread and adds those that fit.
    void loadFiles(const QStringList& paths);
    void removePhoto(const core::Uuid& id);
    void appendDictation(const QString& text);
    void process();
    // The dictation of the instructions is running or transcribing (its row reports it).
    void setDictationIdle(bool idle);

    QPushButton* cameraButton() const { return m_camera; }
    QPushButton* chooseButton() const { return m_choose; }
    ProcessButton* processButton() const { return m_process; }
    DictationRow* dictationRow() const { return m_dictationRow; }
    QPlainTextEdit* instructionsEdit() const { return m_instructions; }
    QLabel* loadingRow() const { return m_loading; }
    QLabel* skippedLabel() const { return m_skipped; }
    QLabel* errorLabel() const { return m_error; }
    QLabel* footerLabel() const { return m_footer; }
    QWidget* setupPrompt() const { return m_setup; }
    QWidget* form() const { return m_form; }
    CameraPicker* cameraPicker() const { return m_cameraPicker; }
    // The remove buttons of the thumbnails, in the grid's order.
    QList<QPushButton*> removeButtons() const;

    void processSucceeded(std::uint64_t generation, CaptureDependencies::Drafts drafts) override;
    void processFailed(std::uint64_t generation, const QString& message) override;

signals:
    // The state changed (tests wait on it).
    void changed();

private:
    QWidget* buildForm(QWidget* parent);
    void addLoaded(const LoadedPhoto& photo);
    void filesLoaded(std::uint64_t generation, const std::vector<LoadedPhoto>& photos);
    void rebuildThumbnails();
    void showReview();
    void refresh() override;
    void cleanUp() override;
    bool isDismissBlocked() const override;
    bool hasKey() const;

    std::unique_ptr<core::PhotoCaptureState> m_state; // behind a pointer: the drafts need the reminder type
    bool m_dictationIdle = true;
    std::uint64_t m_loadGeneration = 0;
    QHash<QString, QPixmap> m_previews; // by photo id
    QPointer<CameraPicker> m_cameraPicker;
    QWidget* m_setup = nullptr;
    QWidget* m_form = nullptr;
    QWidget* m_thumbnails = nullptr;
    QHBoxLayout* m_thumbnailsLayout = nullptr;
    QWidget* m_addRow = nullptr;
    QPushButton* m_camera = nullptr;
    QPushButton* m_choose = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_skipped = nullptr;
    QLabel* m_footer = nullptr;
    QPlainTextEdit* m_instructions = nullptr;
    QLabel* m_error = nullptr;
    ProcessButton* m_process = nullptr;
    DictationRow* m_dictationRow = nullptr;
};

} // namespace brisvel::ui
