#pragma once

#include "core/celebration/celebrationparticle.h"
#include "core/celebration/celebrationscene.h"

#include <memory>
#include <vector>

namespace brisvel::core {

// The common ground of the eight particle celebrations: a subclass describes its spawn plan (`start`)
// and, where it needs to, a per-frame touch-up; this base integrates the particles every frame,
// removes them when their lifetime is over or they left the screen, runs delayed spawns, and reports
// once, through the main loop, that nothing is left.
class ParticleCelebrationScene : public CelebrationScene {
public:
    ParticleCelebrationScene(Vec2 size, CelebrationEnvironment environment);

    // Stores the flags, reads low power mode, cancels a queued finish and starts a new volley on top
    // of whatever is still moving.
    void configure(bool reducedMotion, bool darkAppearance) override;

    const std::vector<std::unique_ptr<CelebrationParticle>>& particles() const { return m_particles; }
    bool reducedMotion() const { return m_reducedMotion; }
    bool darkAppearance() const { return m_darkAppearance; }
    double density() const { return m_density; }
    int pendingActions() const { return m_pendingActions; }
    bool isFinishing() const { return m_isFinishing; }
    double timeScale = 1;

    // (reducedMotion ? reduced : base) x density, rounded half away from zero, at least `minimum`.
    int count(int base, int reduced, int minimum) const;

protected:
    void update(double currentTime) override;
    virtual void start() {}
    // Adds the particle hidden; it shows once its age reaches 0.
    void add(std::unique_ptr<CelebrationParticle> particle);
    // Runs `block` after `delay` seconds as an action of the scene.
    void schedule(double delay, std::function<void()> block);
    virtual void render(CelebrationParticle& particle) { particle.updateNode(); }
    virtual void didRemove(CelebrationParticle&) {}
    virtual void advanceExtras(double) {}
    virtual bool hasActiveExtras() const { return false; }
    void advanceParticles(double dt);
    void checkFinished();

private:
    std::vector<std::unique_ptr<CelebrationParticle>> m_particles;
    bool m_reducedMotion = false;
    bool m_darkAppearance = false;
    double m_density = 1;
    int m_pendingActions = 0;
    std::optional<double> m_lastUpdateTime;
    bool m_isFinishing = false;
};

} // namespace brisvel::core
