#pragma once

#include "platform/assistant/cameracapture.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

namespace brisvel::platform {

class CameraBackend;

// The camera of the camera module (Qt Multimedia and the sound and video libraries it brings), loaded
// the first time the camera is asked about, not at start. The module is looked for in the folders
// given, in order. When it cannot be loaded the camera is offered all the same, and starting it
// reports why in Spanish, so that the user learns that the installation lacks it.
class ModuleCameraCapture final : public CameraCapture {
    Q_OBJECT

public:
    static constexpr const char* kModuleName = "brisvel-camera";

    explicit ModuleCameraCapture(QStringList folders, QObject* parent = nullptr);
    ~ModuleCameraCapture() override;

    // The folders of this installation: next to the executable (a build tree), then the app's library
    // folder of the install layout.
    static QStringList standardFolders();

    bool hasCamera() const override;
    void start() override;
    void capture() override;
    void stop() override;

    // Why the module could not be loaded (empty when it was, or was not tried yet).
    const QString& loadError() const { return m_loadError; }

private:
    CameraBackend* backend() const;

    QStringList m_folders;
    mutable bool m_tried = false;
    mutable QString m_loadError;
    mutable std::shared_ptr<QLibrary> m_library;
    mutable std::unique_ptr<CameraBackend> m_backend;
};

} // namespace brisvel::platform
