#pragma once

#include "core/celebration/celebrationrandom.h"
#include "core/list/scenephase.h"
#include "core/models/appsettings.h"
#include "ui/celebration/celebrationoverlay.h"
#include "ui/celebration/celebrationstage.h"

#include <QObject>
#include <QPointer>
#include <optional>

class QWidget;

namespace brisvel::ui {

class CelebrationTextures;

// Plays the completion animations, one at a time, in an overlay over the app's topmost window. The
// same animation asked again while it plays reconfigures the running scene (another volley); another
// animation replaces it at once; "off" does nothing. Fireworks follow the stored interaction mode
// (blocking, tap to finish, or letting the app be used); a blocking show ends when the app leaves the
// active phase.
class CelebrationPresenter final : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        // The window to play over and the preferences that shape the animations.
        CelebrationStage& stage;
        core::RandomSource& random;
        CelebrationTextures& textures;
        double framesPerSecond = 0; // the host screen's refresh rate when 0
        // False: no frame clock runs; the caller steps the scene (tests).
        bool runsClock = true;
    };

    explicit CelebrationPresenter(Dependencies dependencies, QObject* parent = nullptr);
    ~CelebrationPresenter() override;

    void show(core::CompletionAnimation animation);
    void dismiss();
    // A tap in "tapToFinish": hurries fireworks; nothing for other animations.
    void skip();
    void applyInteraction(core::FireworksInteraction mode);
    // Leaving the active phase ends a blocking show.
    void scenePhaseChanged(core::ScenePhase phase);

    CelebrationOverlay* overlay() const { return m_overlay; }
    std::optional<core::CompletionAnimation> currentAnimation() const { return m_animation; }

private:
    void sceneFinished(const void* scene);

    Dependencies m_dependencies;
    QPointer<CelebrationOverlay> m_overlay;
    std::optional<core::CompletionAnimation> m_animation;
};

} // namespace brisvel::ui
