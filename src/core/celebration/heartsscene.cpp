/*
 * Sends a staggered burst of hearts up from below the bottom edge. start() sets up each particle's
 * motion and hands it to the base scene; render() then sizes it with heartScale() from its age and
 * lifetime.
 */
#include "core/celebration/heartsscene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::core {

HeartsScene::HeartsScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::medium, this->environment()) {}

void HeartsScene::start() {
    const double W = size().x;
    const double H = size().y;
    const double s = sceneScale(size());
    m_impact.prepare();
    m_impact.impactOccurred(0.8);
    schedule(0.14, [this] { m_impact.impactOccurred(0.55); });
    const int n = count(18, 7, 5);
    const auto textureCount = heartPalette().size();
    for (int i = 0; i < n; ++i) {
        const double b = random(30, 50);
        TextureRef texture;
        // An empty palette keeps the default texture, as there is no index to draw.
        if (textureCount > 0) {
            texture = {TextureKind::heart, static_cast<int>(randomBelow(random(), textureCount))};
        }
        auto sprite = std::make_shared<SpriteNode>(texture, Vec2{s * b, s * b});
        sprite->zPosition = random(0, 1);
        const double x = W * (0.5 + random(-0.24, 0.24));
        const double vx = W * random(-0.1, 0.1);
        const double vy = H * random(0.85, 1.25);
        auto heart = std::make_unique<CelebrationParticle>(sprite, Vec2{x, -16 * s}, Vec2{vx, vy}, 1.0);
        // Ages begin below zero to spread the hearts over about 0.7 seconds: with n 18, heart 9
        // starts between -0.35 and -0.39.
        heart->age = -(0.7 * i / n + random(0, 0.04));
        heart->lifetime = random(1.5, 2.1);
        heart->drag = 1.5;
        heart->swayAmplitude = s * random(10, 24);
        heart->swayRate = random(2.6, 4.2);
        heart->swayPhase = random(0, 2 * std::numbers::pi);
        heart->fadeOut = 0.7;
        add(std::move(heart));
    }
}

double HeartsScene::heartScale(double a, double lifetime) {
    double pop = 1;
    if (a < 0.16) {
        // Pops from 0.25 to 1.18 by age 0.16, then settles to 1 by 0.3.
        pop = 0.25 + 0.93 * (1 - std::pow(1 - a / 0.16, 3));
    } else if (a < 0.3) {
        pop = 1.18 - 0.18 * 0.5 * (1 - std::cos(std::numbers::pi * (a - 0.16) / 0.14));
    }
    const double q = a / lifetime;
    // Adds up to a quarter over the lifetime: age 1 of 2 gives 1.125. Ages at or below zero get no
    // growth.
    const double grow = q > 0 ? 1 + 0.25 * std::min(q, 1.0) : 1.0;
    return pop * grow;
}

void HeartsScene::render(CelebrationParticle& particle) {
    particle.updateNode();
    // Set after updateNode() so that this scale is the one that stands.
    particle.node->setScale(heartScale(particle.age, particle.lifetime));
}

} // namespace brisvel::core
