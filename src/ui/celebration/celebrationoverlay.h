#pragma once

#include "core/celebration/celebrationscene.h"
#include "core/models/appsettings.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace brisvel::ui {

class CelebrationTextures;

// The celebration's overlay: a child widget covering its host window (kept at the host's size and on
// top of its siblings), drawing one scene. Its frame clock is a precise timer at the screen's refresh
// rate reading a monotonic clock, so the show runs (and ends) whether or not the overlay is exposed.
// Mouse input passes through, except in the fireworks' blocking modes; a press in "tapToFinish" calls
// `onTap`. It never takes the keyboard focus.
class CelebrationOverlay final : public QWidget {
    Q_OBJECT

public:
    CelebrationOverlay(QWidget* host, std::shared_ptr<core::CelebrationScene> scene,
                       CelebrationTextures& textures);
    ~CelebrationOverlay() override;

    core::CelebrationScene& scene() const { return *m_scene; }
    std::shared_ptr<core::CelebrationScene> sharedScene() const { return m_scene; }
    core::FireworksInteraction interaction() const { return m_interaction; }
    void setInteraction(core::FireworksInteraction interaction);
    bool blocksApp() const { return m_interaction != core::FireworksInteraction::allowsApp; }
    std::function<void()> onTap;

    // Starts the frame clock at the given rate (frames per second).
    void startClock(double framesPerSecond);
    // One frame now (the clock's tick): the scene steps, then the overlay repaints.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitHost();

    std::shared_ptr<core::CelebrationScene> m_scene;
    CelebrationTextures& m_textures;
    core::FireworksInteraction m_interaction = core::FireworksInteraction::allowsApp;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace brisvel::ui
