/*
 * Drives a particle scene from frame times: configure resets the flags and calls start, which
 * fills the scene through add and schedule, and update then moves, draws or removes the particles.
 * The scene is over once no particle, scheduled block or extra remains. That finish is posted
 * rather than called directly, so a configure arriving in between can still cancel it.
 */
#include "core/celebration/particlecelebrationscene.h"

#include "core/celebration/sceneaction.h"

#include <algorithm>
#include <cmath>

namespace brisvel::core {

ParticleCelebrationScene::ParticleCelebrationScene(Vec2 size, CelebrationEnvironment environment)
    : CelebrationScene(size, std::move(environment)) {}

// The flags and density must be set before start, because count reads them there. Pending actions
// are not reset, since blocks scheduled by an earlier volley will still count themselves down.
void ParticleCelebrationScene::configure(bool reducedMotion, bool darkAppearance) {
    m_reducedMotion = reducedMotion;
    m_darkAppearance = darkAppearance;
    m_density = lowPowerMode() ? 0.6 : 1.0;
    m_isFinishing = false;
    timeScale = 1;
    start();
}

// With base 24 and minimum 6 in low power mode, 24 x 0.6 = 14.4 gives 14.
int ParticleCelebrationScene::count(int base, int reduced, int minimum) const {
    const double raw = (m_reducedMotion ? reduced : base) * m_density;
    return std::max(static_cast<int>(std::round(raw)), minimum);
}

void ParticleCelebrationScene::add(std::unique_ptr<CelebrationParticle> particle) {
    particle->node->isHidden = true;
    addChild(particle->node);
    m_particles.push_back(std::move(particle));
}

void ParticleCelebrationScene::schedule(double delay, std::function<void()> block) {
    ++m_pendingActions;
    run(SceneAction::sequence(
        actionList(SceneAction::wait(delay), SceneAction::run([this, block = std::move(block)] {
                       --m_pendingActions;
                       if (block) {
                           block();
                       }
                   }))));
}

void ParticleCelebrationScene::update(double currentTime) {
    const double raw = m_lastUpdateTime ? currentTime - *m_lastUpdateTime : 0.0;
    m_lastUpdateTime = currentTime;
    // A first frame or a backward clock gives 0, and a stall of 0.5 s counts as 1/30 s, so
    // particles don't leap after a pause.
    const double dt = std::min(std::max(raw, 0.0), 1.0 / 30.0) * timeScale;
    if (dt > 0) {
        advanceParticles(dt);
        advanceExtras(dt);
    }
    checkFinished();
}

void ParticleCelebrationScene::advanceParticles(double dt) {
    const Vec2 bounds = size();
    std::size_t i = 0;
    while (i < m_particles.size()) {
        CelebrationParticle& p = *m_particles[i];
        p.age += dt;
        if (p.age < 0) {
            ++i;
            continue;
        }
        const double k = std::exp(-p.drag * dt);
        p.velocity = p.velocity * k + p.acceleration * dt;
        p.position += p.velocity * dt;
        if (p.spinDrag > 0) {
            p.spin *= std::exp(-p.spinDrag * dt);
        }
        p.rotation += p.spin * dt;
        p.flipPhase += p.flipRate * dt;

        bool dead = p.age >= p.lifetime;
        if (!dead && p.exitMargin) {
            const double m = *p.exitMargin;
            // Vertical exits also look at the direction, so a particle that starts below the
            // bottom edge and rises survives.
            dead = (p.position.y < -m && p.velocity.y <= 0) ||
                   (p.position.y > bounds.y + m && p.velocity.y >= 0) || p.position.x < -2 * m ||
                   p.position.x > bounds.x + 2 * m;
        }
        if (!dead) {
            p.node->isHidden = false;
            render(p);
            ++i;
            continue;
        }
        p.node->removeFromParent();
        didRemove(p);
        // Order doesn't matter in the list, so the last particle fills the gap; i stays put so
        // that it is processed in this frame too.
        std::swap(m_particles[i], m_particles.back());
        m_particles.pop_back();
    }
}

void ParticleCelebrationScene::checkFinished() {
    if (m_isFinishing || m_pendingActions != 0 || !m_particles.empty() || hasActiveExtras()) {
        return;
    }
    m_isFinishing = true;
    postWhileAlive([this] {
        if (m_isFinishing && onFinished) {
            onFinished();
        }
    });
}

} // namespace brisvel::core
