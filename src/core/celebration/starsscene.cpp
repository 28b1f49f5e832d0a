/*
 * Plays a burst of gold from a point slightly above the centre: a soft flash, a ring of spinning
 * stars with glows and, unless motion is reduced, a spray of flickering glitter. start creates all
 * pieces at once, and the base class then moves them and calls render, which adds pop, twinkle and
 * flicker by kind. Each star's glow is a separate child of the scene that no particle list tracks,
 * so render has to move it along and didRemove has to take it away.
 */
#include "core/celebration/starsscene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::core {

namespace {

// One type covers all three pieces; `kind` selects the branch in render, and the glow stays null
// except for stars.
class StarPiece final : public CelebrationParticle {
public:
    enum class Kind { flash, star, glitter };
    using CelebrationParticle::CelebrationParticle;
    Kind kind = Kind::star;
    double twinkleRate = 0;
    double twinklePhase = 0;
    std::shared_ptr<SpriteNode> glow;
    double glowOpacity = 0;
};

} // namespace

// The parameter has been moved into the base by the time the haptics are built, so they read the
// environment through the accessor instead.
StarsScene::StarsScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::medium, this->environment()), m_twinkle(HapticStyle::light, this->environment()) {
}

void StarsScene::start() {
    const double W = size().x;
    const double H = size().y;
    const double s = sceneScale(size());
    const bool dark = darkAppearance();
    // Added light shows well on a dark background but washes out on a bright one, so light
    // appearance uses normal blending.
    const BlendMode blend = dark ? BlendMode::add : BlendMode::alpha;
    const Vec2 centre{0.5 * W, 0.56 * H};
    constexpr double pi = std::numbers::pi;

    m_impact.prepare();
    m_twinkle.prepare();
    m_impact.impactOccurred(0.85);
    // The two softer taps also count as pending actions, so the scene can't finish before they
    // have run.
    schedule(0.22, [this] { m_twinkle.impactOccurred(0.4); });
    schedule(0.4, [this] { m_twinkle.impactOccurred(0.3); });

    auto flashSprite =
        std::make_shared<SpriteNode>(TextureRef{TextureKind::softDot, 0}, Vec2{220 * s, 220 * s});
    flashSprite->color = goldColor();
    flashSprite->colorBlendFactor = 1;
    flashSprite->blendMode = blend;
    flashSprite->zPosition = -1;
    auto flash = std::make_unique<StarPiece>(flashSprite, centre, Vec2{}, 0.7);
    flash->kind = StarPiece::Kind::flash;
    flash->opacity = dark ? 0.6 : 0.45;
    add(std::move(flash));

    const int n = count(24, 10, 6);
    const auto& gold = goldPalette();
    for (int i = 0; i < n; ++i) {
        const double jitter = random(-0.14, 0.14);
        const double f = random(0.24, 0.52);
        // The factor 3.4 equals the star's drag, and a speed v under drag d covers v / d in total.
        // Leaving gravity aside, a star thus travels f x W sideways at most, 0.24 to 0.52 of the
        // width.
        double v = 3.4 * W * f;
        if (reducedMotion()) {
            v *= 0.7;
        }
        const double b = random(20, 40);
        TextureRef texture;
        if (!gold.empty()) {
            texture = {TextureKind::star, static_cast<int>(randomBelow(random(), gold.size()))};
        }
        auto sprite = std::make_shared<SpriteNode>(texture, Vec2{s * b, s * b});
        sprite->zPosition = random(0, 1);
        auto glow =
            std::make_shared<SpriteNode>(TextureRef{TextureKind::softDot, 0}, Vec2{2.6 * s * b, 2.6 * s * b});
        glow->color = goldColor();
        glow->colorBlendFactor = 1;
        glow->blendMode = blend;
        glow->zPosition = -0.5;
        glow->isHidden = true;
        // Added directly instead of through `add`, so the glow isn't integrated as a particle. It
        // starts hidden and render shows it together with its star.
        addChild(glow);
        // Stars are spread evenly around the circle and then nudged: 24 stars lie 15 degrees
        // apart, with a jitter of up to about 8 degrees either way.
        const double a = 2 * pi * i / n + jitter;
        auto star =
            std::make_unique<StarPiece>(sprite, centre, Vec2{v * std::cos(a), 1.25 * v * std::sin(a)}, 1.0);
        // A negative age delays the star by up to 0.04 s, so the burst doesn't leave as one rigid
        // ring.
        star->age = -random(0, 0.04);
        star->lifetime = random(1.3, 1.9);
        star->drag = 3.4;
        star->acceleration = {0, -150 * s};
        star->rotation = random(0, 2 * pi);
        star->spin = random(-4, 4);
        star->spinDrag = 1.2;
        star->fadeOut = 0.55;
        star->kind = StarPiece::Kind::star;
        star->twinkleRate = random(9, 15);
        star->twinklePhase = random(0, 2 * pi);
        star->glow = glow;
        star->glowOpacity = dark ? 0.55 : 0.28;
        add(std::move(star));
    }

    if (reducedMotion()) {
        return;
    }
    // Gives 36 pieces at full density and 22 in low power mode, as 21.6 rounds up.
    const int glitterCount = std::max(static_cast<int>(std::round(density() * 36)), 1);
    // A copy, so the cream tone can be appended without changing the shared palette.
    std::vector<CelebrationColor> colors = gold;
    if (dark) {
        colors.push_back(creamColor());
    }
    for (int i = 0; i < glitterCount; ++i) {
        const double theta = random(0, 2 * pi);
        const double f = random(0.15, 0.6);
        const double glitterSize = 3 * s * random(3, 5.5);
        auto sprite =
            std::make_shared<SpriteNode>(TextureRef{TextureKind::softDot, 0}, Vec2{glitterSize, glitterSize});
        sprite->color = colors.empty() ? goldColor() : randomElement(random(), colors);
        sprite->colorBlendFactor = 1;
        sprite->blendMode = blend;
        sprite->zPosition = random(0, 1);
        // Same reasoning as for the stars, with 2.6 matching the glitter's drag; vertical speed is
        // stretched by 1.2.
        const Vec2 velocity = Vec2{std::cos(theta), 1.2 * std::sin(theta)} * (2.6 * W * f);
        auto glitter = std::make_unique<StarPiece>(sprite, centre, velocity, 1.0);
        glitter->age = -random(0, 0.06);
        glitter->lifetime = random(0.6, 1.2);
        glitter->drag = 2.6;
        glitter->acceleration = {0, -220 * s};
        glitter->fadeOut = 0.4;
        glitter->kind = StarPiece::Kind::glitter;
        glitter->twinkleRate = random(14, 22);
        glitter->twinklePhase = random(0, 2 * pi);
        add(std::move(glitter));
    }
}

void StarsScene::render(CelebrationParticle& particle) {
    // Runs first, so that the scale and alpha chosen below have the last word.
    particle.updateNode();
    auto* piece = dynamic_cast<StarPiece*>(&particle);
    if (piece == nullptr) {
        return;
    }
    const double a = piece->age;
    const double q = a / piece->lifetime;
    SceneNode& node = *piece->node;
    switch (piece->kind) {
    case StarPiece::Kind::flash: {
        // r falls from 1 to 0 over the lifetime. The flash grows quickly from 0.5 to 1.2 and then
        // slows, while its opacity drops evenly; at half its life it has scale 1.11 and half the
        // opacity.
        const double r = q > 0 ? 1 - std::min(q, 1.0) : 1.0;
        node.setScale(0.5 + 0.7 * (1 - r * r * r));
        node.alpha = r * piece->opacity;
        break;
    }
    case StarPiece::Kind::star: {
        double pop = 1;
        // The pop shoots from 0.2 to 1.15 in 0.16 s, then eases back to 1 by 0.3 s. The pieces
        // meet at 1.15 and at 1, so the size doesn't jump.
        if (a < 0.16) {
            pop = 0.2 + 0.95 * (1 - std::pow(1 - a / 0.16, 3));
        } else if (a < 0.3) {
            pop = 1.15 - 0.15 * 0.5 * (1 - std::cos(std::numbers::pi * (a - 0.16) / 0.14));
        }
        node.setScale(pop * (1 + 0.12 * std::sin(a * piece->twinkleRate + piece->twinklePhase)));
        if (piece->glow) {
            piece->glow->isHidden = false;
            piece->glow->position = node.position;
            // The glow follows the pop but not the twinkle, so it stays calm while the star's size
            // swings by 12 percent.
            piece->glow->setScale(pop);
            piece->glow->alpha =
                piece->glowOpacity * piece->fade() * (0.75 + 0.25 * std::sin(a * piece->twinkleRate * 0.7));
        }
        break;
    }
    case StarPiece::Kind::glitter:
        // The threshold below 0 keeps a piece bright for a little over half of each cycle and dim
        // for the rest.
        node.alpha =
            piece->fade() * (std::sin(a * piece->twinkleRate + piece->twinklePhase) > -0.2 ? 1.0 : 0.15);
        break;
    }
}

// The scene's child list also holds the glow, so without this it would stay on screen after its
// star is gone.
void StarsScene::didRemove(CelebrationParticle& particle) {
    if (auto* piece = dynamic_cast<StarPiece*>(&particle); piece != nullptr && piece->glow) {
        piece->glow->removeFromParent();
    }
}

} // namespace brisvel::core
