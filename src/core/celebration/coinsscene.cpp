/*
 * Launches a staggered volley of coins and fakes their turning in 2D. All coins are built in one
 * go, with a negative age standing for the wait before launch. After that render turns the flip
 * phase into width, shading and a timed glint on each step. The glint lives beside the coin in the
 * scene rather than under it, so it is placed and removed separately.
 */
#include "core/celebration/coinsscene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::core {

namespace {

// Adds what render needs beyond the plain particle. The shade is a child of the coin's sprite, the
// glint a child of the scene; glintTime is an age, so the launch delay doesn't use it up.
class Coin final : public CelebrationParticle {
public:
    using CelebrationParticle::CelebrationParticle;
    std::shared_ptr<SpriteNode> shade;
    std::shared_ptr<SpriteNode> glint;
    double glintTime = 0;
    double diameter = 0;
};

} // namespace

CoinsScene::CoinsScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::rigid, this->environment()) {}

void CoinsScene::start() {
    const double W = size().x;
    const double H = size().y;
    const double s = sceneScale(size());
    m_impact.prepare();
    const int n = count(30, 12, 6);
    const double spread = reducedMotion() ? 0.4 : 0.55;
    const double g = 2.4 * H;
    for (int i = 0; i < n; ++i) {
        const double delay = spread * i / n + random(0, 0.03);
        if (i % 5 == 0) {
            // One coin in five brings a haptic, timed with its own launch delay; its strength is
            // drawn when it fires.
            schedule(delay, [this] { m_impact.impactOccurred(random(0.45, 0.7)); });
        }
        const double f = reducedMotion() ? random(0.35, 0.6) : random(0.42, 0.8);
        const double D = s * random(32, 44);
        auto sprite = std::make_shared<SpriteNode>(TextureRef{TextureKind::coinFace, 0}, Vec2{D, D});
        sprite->zPosition = random(0, 1);
        auto shade = std::make_shared<SpriteNode>(TextureRef{TextureKind::coinEdge, 0}, Vec2{D, D});
        shade->alpha = 0;
        sprite->addChild(shade);
        auto glint =
            std::make_shared<SpriteNode>(TextureRef{TextureKind::sparkle, 0}, Vec2{0.95 * D, 0.95 * D});
        glint->blendMode = darkAppearance() ? BlendMode::add : BlendMode::alpha;
        glint->zPosition = 2;
        glint->isHidden = true;
        addChild(glint);

        const double x = W / 2 + s * random(-14, 14);
        const double vx = W * random(-0.38, 0.38);
        // The launch speed is sqrt(2 g h), with h the climb from -20 s to the peak at H * f. For H
        // = 800, s = 1 and f = 0.5, g is 1920 and h is 420, so the coin leaves at about 1270 and
        // peaks at y = 400.
        auto coin = std::make_unique<Coin>(sprite, Vec2{x, -20 * s},
                                           Vec2{vx, std::sqrt(2 * g * (20 * s + H * f))}, 3.0);
        coin->acceleration = {0, -g};
        coin->age = -delay;
        coin->exitMargin = D;
        coin->flipPhase = random(0, 2 * std::numbers::pi);
        coin->flipRate = random(9, 18);
        if (!randomFlag()) {
            coin->flipRate = -coin->flipRate;
        }
        coin->rotation = random(-0.35, 0.35);
        coin->spin = random(-1.2, 1.2);
        coin->glintTime = random(0.25, 0.85);
        coin->diameter = D;
        coin->shade = shade;
        coin->glint = glint;
        add(std::move(coin));
    }
}

void CoinsScene::render(CelebrationParticle& particle) {
    // This has to come first, so that the squashed width set below is the value that stands.
    particle.updateNode();
    auto* coin = dynamic_cast<Coin*>(&particle);
    if (coin == nullptr) {
        return;
    }
    // a is 1 face-on and 0 edge-on. The width stops at 0.12 so the coin doesn't vanish at the
    // edge, while the shade deepens to 0.55.
    const double a = std::abs(std::cos(coin->flipPhase));
    SceneNode& sprite = *coin->node;
    sprite.xScale = coin->scale * std::max(a, 0.12);
    coin->shade->alpha = 0.55 * std::pow(1 - a, 1.3);
    const double d = coin->age - coin->glintTime;
    if (d >= 0 && d <= 0.32) {
        // k swells from 0 to 1 and back over 0.32 s, peaking at 0.16 s, so the glint has no
        // visible jump at either end.
        const double k = std::sin(std::numbers::pi * d / 0.32);
        coin->glint->isHidden = false;
        coin->glint->position = {sprite.position.x - 0.2 * coin->diameter * sprite.xScale,
                                 sprite.position.y + 0.2 * coin->diameter};
        coin->glint->setScale(0.3 + 0.8 * k);
        coin->glint->alpha = k;
        coin->glint->zRotation = 4 * d;
    } else {
        coin->glint->isHidden = true;
    }
}

// The glint isn't under the coin's sprite, so it would stay in the scene if it weren't detached
// here.
void CoinsScene::didRemove(CelebrationParticle& particle) {
    if (auto* coin = dynamic_cast<Coin*>(&particle)) {
        coin->glint->removeFromParent();
    }
}

} // namespace brisvel::core
