// The camera from its module: found in the folders given, loaded on first need, and a clear Spanish
// message when the installation lacks it.
#include "platform/assistant/modulecameracapture.h"
#include "support/unloadablemodule.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using brisvel::platform::ModuleCameraCapture;

TEST(ModuleCameraCapture, loadsTheModuleFromTheFirstFolderThatHasItOnlyWhenFirstAsked) {
    QTemporaryDir empty;
    ModuleCameraCapture camera({empty.path(), QStringLiteral(BRISVEL_CAMERA_MODULE_DIR)});
    EXPECT_TRUE(camera.loadError().isEmpty());
    // No camera in the test environment; what matters is that the module answered.
    static_cast<void>(camera.hasCamera());
    EXPECT_TRUE(camera.loadError().isEmpty()) << camera.loadError().toStdString();
    QSignalSpy failed(&camera, &ModuleCameraCapture::failed);
    camera.capture(); // nothing running: the module's own failure
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("No se pudo usar la cámara."));
    camera.stop();
}

TEST(ModuleCameraCapture, aMissingOrBrokenModuleIsOfferedAndSaysWhyWhenStarted) {
    const brisvel::testing::UnloadableModuleFolders folders(QStringLiteral("brisvel-camera.so"));
    ASSERT_TRUE(folders.ready());
    for (const auto& c : folders.cases(
             QStringLiteral("No se puede usar la cámara: falta el módulo de la cámara en esta instalación."),
             QStringLiteral("No se puede usar la cámara: no se pudo cargar el módulo de la cámara"),
             QStringLiteral(BRISVEL_CAMERA_MODULE_DIR))) {
        ModuleCameraCapture camera(c.folders);
        EXPECT_TRUE(camera.hasCamera()); // offered, so that the user learns why it cannot be used
        QSignalSpy failed(&camera, &ModuleCameraCapture::failed);
        camera.start();
        camera.capture();
        ASSERT_EQ(failed.size(), 2);
        EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(c.message))
            << failed.at(0).at(0).toString().toStdString();
        EXPECT_EQ(camera.loadError(), failed.at(0).at(0).toString());
        camera.stop();
    }
}
