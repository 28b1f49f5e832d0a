/*
 * Holds at most one running show and replaces or removes it. `show` builds a scene and an overlay
 * for it, connects the callbacks, then starts the clock; a scene's end, a blocked app going
 * inactive and destruction all lead back to `dismiss`. The overlay is a child of the host window,
 * so the guarded pointer to it can turn null at any time and is tested before each use.
 */
#include "ui/celebration/celebrationpresenter.h"

#include "core/celebration/fireworksscene.h"
#include "core/celebration/makecelebrationscene.h"
#include "ui/celebration/celebrationoverlay.h"
#include "ui/celebration/celebrationtextures.h"
#include "ui/foundation/colorscheme.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace brisvel::ui {

CelebrationPresenter::CelebrationPresenter(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(dependencies) {}

CelebrationPresenter::~CelebrationPresenter() {
    dismiss();
}

void CelebrationPresenter::show(core::CompletionAnimation animation) {
    if (animation == core::CompletionAnimation::off) {
        return;
    }
    QWidget* host = m_dependencies.stage.hostWindow();
    if (host == nullptr) {
        return;
    }
    const bool reducedMotion = m_dependencies.stage.reducedMotion();
    const bool dark = isDarkPalette(host->palette());
    const core::FireworksInteraction mode = animation != core::CompletionAnimation::fireworks
                                                ? core::FireworksInteraction::allowsApp
                                                : m_dependencies.stage.fireworksInteraction();

    // The overlay test comes first: if the host was destroyed with its child, `m_animation` still
    // holds the old value and a new show must be built.
    if (m_overlay && m_animation == animation) {
        applyInteraction(mode);
        m_overlay->scene().configure(reducedMotion, dark);
        return;
    }
    dismiss();

    core::CelebrationEnvironment environment;
    environment.random = &m_dependencies.random;
    environment.lowPowerMode = [stage = &m_dependencies.stage] { return stage->lowPowerMode(); };
    // Queued on the presenter's own event loop, so a block runs after the current frame's code has
    // returned and is dropped if the presenter is gone.
    environment.post = [this](std::function<void()> block) {
        QMetaObject::invokeMethod(this, std::move(block), Qt::QueuedConnection);
    };
    auto scene = core::makeCelebrationScene(
        animation, {static_cast<double>(host->width()), static_cast<double>(host->height())},
        std::move(environment));
    if (!scene) {
        return;
    }
    auto* overlay = new CelebrationOverlay(host, scene, m_dependencies.textures);
    m_overlay = overlay;
    m_animation = animation;
    applyInteraction(mode);
    // A bare address, used just for comparison. Capturing the shared pointer in the scene's own
    // callback would keep the scene alive for good.
    const void* identity = scene.get();
    scene->onFinished = [self = QPointer<CelebrationPresenter>(this), identity] {
        if (self) {
            self->sceneFinished(identity);
        }
    };
    overlay->onTap = [self = QPointer<CelebrationPresenter>(this)] {
        if (self) {
            self->skip();
        }
    };
    double rate = m_dependencies.framesPerSecond;
    if (rate <= 0) {
        rate = host->screen() != nullptr ? host->screen()->refreshRate() : 60;
    }
    scene->configure(reducedMotion, dark);
    if (m_dependencies.runsClock) {
        overlay->startClock(rate);
    }
}

void CelebrationPresenter::dismiss() {
    if (m_overlay) {
        // The member is cleared before hiding, and deletion is deferred because this may run
        // inside the overlay's own tick or mouse press.
        CelebrationOverlay* overlay = m_overlay;
        m_overlay = nullptr;
        overlay->hide();
        overlay->deleteLater();
    }
    m_animation.reset();
}

void CelebrationPresenter::skip() {
    if (m_overlay && m_animation == core::CompletionAnimation::fireworks) {
        static_cast<core::FireworksScene&>(m_overlay->scene()).skip();
    }
}

void CelebrationPresenter::applyInteraction(core::FireworksInteraction mode) {
    if (m_overlay) {
        m_overlay->setInteraction(mode);
    }
}

void CelebrationPresenter::scenePhaseChanged(core::ScenePhase phase) {
    if (phase != core::ScenePhase::active && m_overlay && m_overlay->blocksApp()) {
        dismiss();
    }
}

void CelebrationPresenter::sceneFinished(const void* scene) {
    // A finish from a scene already replaced must not end its successor, so the addresses have to
    // match.
    if (m_overlay && &m_overlay->scene() == scene) {
        dismiss();
    }
}

} // namespace brisvel::ui
