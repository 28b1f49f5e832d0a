/*
 * Fires two volleys of paper pieces and shades them by how they face the viewer. Both volleys are
 * spawned at once, and negative ages hold back the right one and stagger the pieces within each.
 * Each piece keeps a palette index, which render combines with the flip angle to pick a ready-made
 * shade, so no colours are mixed per frame.
 */
#include "core/celebration/confettiscene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::core {

namespace {

class ConfettiPiece final : public CelebrationParticle {
public:
    using CelebrationParticle::CelebrationParticle;
    std::size_t colorIndex = 0;
};

} // namespace

// m_impact keeps a pointer to the environment, so it needs the one stored in the base, not the
// moved-from parameter.
ConfettiScene::ConfettiScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::medium, this->environment()) {}

// Built once on first use. Rows follow the order of confettiPalette, so an index drawn from the
// palette is valid here as well.
const std::vector<std::vector<CelebrationColor>>& ConfettiScene::confettiShades() {
    static const std::vector<std::vector<CelebrationColor>> shades = [] {
        std::vector<std::vector<CelebrationColor>> result;
        const CelebrationColor black{0, 0, 0, 1};
        for (const auto& color : confettiPalette()) {
            std::vector<CelebrationColor> row;
            for (const double t : {0.42, 0.336, 0.252, 0.168, 0.084, 0.0}) {
                row.push_back(lerpColor(color, black, t));
            }
            result.push_back(std::move(row));
        }
        return result;
    }();
    return shades;
}

void ConfettiScene::start() {
    m_impact.prepare();
    const int n = count(90, 30, 10);
    const double k = reducedMotion() ? 0.85 : 1.0;
    // The left side fires at once at 0.9, the right 0.08 s later and softer. The same delay goes
    // to the pieces, which keeps the haptic and the burst together.
    for (const double side : {-1.0, 1.0}) {
        const double delay = side < 0 ? 0.0 : 0.08;
        const double intensity = side < 0 ? 0.9 : 0.75;
        schedule(delay, [this, intensity] { m_impact.impactOccurred(intensity); });
        for (int i = 0; i < n; ++i) {
            spawnPiece(side, delay, k);
        }
    }
}

void ConfettiScene::spawnPiece(double side, double delay, double speedFactor) {
    const double s = sceneScale(size());
    const double W = size().x;
    const double H = size().y;
    const double theta = random(48, 82) * std::numbers::pi / 180;
    const double m = random(1.6, 3.3);
    // One draw picks the shape: 58% short strips, 16% long strips, 16% dots and 10% curls. Dots
    // get no flip, as turning is left to the flat papers.
    const double u = randomOpen(0, 1);
    TextureRef texture{TextureKind::confettiStrip, 0};
    Vec2 base{10, 6};
    bool flips = true;
    if (u < 0.58) {
        base = {10, 6};
    } else if (u < 0.74) {
        base = {14, 4.5};
    } else if (u < 0.9) {
        texture = {TextureKind::confettiDot, 0};
        base = {7.5, 7.5};
        flips = false;
    } else {
        texture = {TextureKind::confettiCurl, 0};
        base = {16, 6.5};
    }
    // Draws are stored in named variables because C++ doesn't fix the order in which function
    // arguments are evaluated. With a seeded source, adding or moving a draw changes what follows
    // it.
    const double widthJitter = random(0.85, 1.2);
    const double heightJitter = random(0.85, 1.2);
    auto sprite =
        std::make_shared<SpriteNode>(texture, Vec2{base.x * s * widthJitter, base.y * s * heightJitter});
    sprite->colorBlendFactor = 1;
    sprite->zPosition = random(0, 1);
    const double x = side < 0 ? s * random(-10, 6) : W + s * random(-6, 10);
    const double y = s * random(-12, 0);
    const double stagger = random(0, 0.12);
    const double lifetime = random(2.5, 3.5);
    const auto colorIndex = static_cast<std::size_t>(randomBelow(random(), confettiPalette().size()));
    const double v = H * m * speedFactor;
    // The sign of -side aims each cannon inwards: the left one, side -1, gets a positive x
    // velocity. Angles of 48 to 82 degrees keep the shots steep.
    auto piece = std::make_unique<ConfettiPiece>(
        sprite, Vec2{x, y}, Vec2{-side * std::cos(theta) * v, std::sin(theta) * v}, lifetime);
    piece->colorIndex = colorIndex;
    // Both waits add up, so a right-hand piece starts between 0.08 and 0.2 s after the call.
    piece->age = -(stagger + delay);
    piece->drag = 3.0;
    piece->acceleration = {0, -0.55 * H};
    piece->fadeOut = 0.7;
    piece->rotation = random(0, 2 * std::numbers::pi);
    piece->spin = random(-4, 4);
    if (flips) {
        piece->flipPhase = random(0, 2 * std::numbers::pi);
        piece->flipRate = random(6, 15);
        if (!randomFlag()) {
            piece->flipRate = -piece->flipRate;
        }
    }
    piece->swayAmplitude = s * random(5, 16);
    piece->swayRate = random(2.5, 5);
    piece->swayPhase = random(0, 2 * std::numbers::pi);
    sprite->color = confettiShades()[colorIndex][5];
    add(std::move(piece));
}

void ConfettiScene::render(CelebrationParticle& particle) {
    particle.updateNode();
    auto* piece = dynamic_cast<ConfettiPiece*>(&particle);
    if (piece == nullptr || piece->node->kind() != SceneNode::Kind::sprite) {
        return;
    }
    // The front runs through all six shades. The back is limited to 0.8, so it doesn't reach the
    // pure colour: a cosine of -1 gives index 4, one of 0.5 gives round(2.5) = 3. A piece that
    // doesn't flip stays at 5.
    double f = piece->flipRate == 0 ? 1.0 : std::cos(piece->flipPhase);
    if (f < 0) {
        f = -0.8 * f;
    }
    const auto index = static_cast<std::size_t>(std::clamp(std::round(5 * f), 0.0, 5.0));
    static_cast<SpriteNode&>(*piece->node).color = confettiShades()[piece->colorIndex][index];
}

} // namespace brisvel::core
