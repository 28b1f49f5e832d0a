/*
 * Draws a glow that hugs the screen border for 1.9 seconds. start() builds one wave of thirty
 * sprites and leaves them transparent; advanceExtras() ages each wave, then places, sizes and
 * fades its lights through borderPoint(). Finished waves are detached and erased there, which is
 * what turns hasActiveExtras() false.
 */
#include "core/celebration/glowscene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::core {

// The parameter has already been moved into the base when m_impact is built, so the environment is
// read back through the accessor.
GlowScene::GlowScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::soft, this->environment()) {}

void GlowScene::start() {
    const double s = sceneScale(size());
    m_impact.prepare();
    m_impact.impactOccurred(0.6);
    const double p0 = randomOpen(0, 1);
    GlowWave wave;
    for (int i = 0; i < 30; ++i) {
        auto sprite = std::make_shared<SpriteNode>(TextureRef{TextureKind::softDot, 0}, Vec2{1, 1});
        sprite->color = rainbowColor(i / 30.0);
        sprite->colorBlendFactor = 1;
        sprite->blendMode = darkAppearance() ? BlendMode::add : BlendMode::alpha;
        sprite->zPosition = random(0, 1);
        sprite->alpha = 0;
        addChild(sprite);
        GlowLight light;
        light.sprite = sprite;
        // Lights sit 1/30 of the border apart, about 0.033, so a jitter of at most 0.008 each way
        // cannot swap neighbours at the start.
        const double jitter = random(-0.008, 0.008);
        // Under reduced motion the lights stay where they are but still swell, breathe and fade.
        light.speed = reducedMotion() ? 0 : random(0.17, 0.22);
        light.radius = s * random(44, 66);
        light.breathRate = random(2, 3.5);
        light.breathPhase = random(0, 2 * std::numbers::pi);
        light.start = p0 + i / 30.0 + jitter;
        wave.lights.push_back(std::move(light));
    }
    wave.opacity = darkAppearance() ? 0.6 : 0.5;
    m_waves.push_back(std::move(wave));
}

void GlowScene::advanceExtras(double dt) {
    const double W = size().x;
    const double H = size().y;
    const double m = std::clamp(std::min(W, H) * 0.12, 38.0, 64.0);
    for (auto& wave : m_waves) {
        wave.age += dt;
        const double age = wave.age;
        double e = 1;
        if (age < 0.3) {
            e = 1 - std::pow(1 - age / 0.3, 3);
        } else if (age >= 1.1) {
            // Cosine fade from age 1.1 to 1.9: at 1.5, t is 0.5 and e is 0.5. The clamp keeps a
            // late frame from bringing the light back.
            const double t = std::max(std::min((age - 1.1) / 0.8, 1.0), 0.0);
            e = 1 - 0.5 * (1 - std::cos(std::numbers::pi * t));
        }
        // The swell is a bell curve peaking at 1.3 times the radius at age 0.28.
        const double g = 1 + 0.3 * std::exp(-std::pow((age - 0.28) / 0.14, 2));
        for (auto& light : wave.lights) {
            const double r =
                g * light.radius * (1 + 0.12 * std::sin(age * light.breathRate + light.breathPhase));
            const BorderPoint border = borderPoint(W, H, m, light.start + age * light.speed);
            light.sprite->position = border.point + border.normal * (0.3 * r);
            light.sprite->size = {4.8 * r, 2 * r};
            // The sprite's long side is its x axis, so a quarter turn from the normal lays it
            // along the edge.
            light.sprite->zRotation = std::atan2(border.normal.y, border.normal.x) + std::numbers::pi / 2;
            light.sprite->alpha = e * wave.opacity;
        }
        if (age >= 1.9) {
            wave.isDone = true;
        }
    }
    // Sprites must leave the scene before the erase, which only drops the wave's own pointers to
    // them.
    for (auto& wave : m_waves) {
        if (wave.isDone) {
            for (auto& light : wave.lights) {
                light.sprite->removeFromParent();
            }
        }
    }
    std::erase_if(m_waves, [](const GlowWave& wave) { return wave.isDone; });
}

GlowScene::BorderPoint GlowScene::borderPoint(double W, double H, double r, double phase) {
    const double sw = std::max(W - 2 * r, 0.0);
    const double sh = std::max(H - 2 * r, 0.0);
    const double q = std::numbers::pi * r / 2;
    const double L = 2 * sw + 2 * sh + 4 * q;
    // Subtracting the floor also wraps negative phases. For 400 by 800 with r 48, phase 0.25 gives
    // d near 579; taking off 152 of top edge and 75 of corner leaves 352, the middle of the right
    // edge.
    double d = (phase - std::floor(phase)) * L;
    const auto corner = [r](Vec2 centre, double a) {
        const Vec2 normal{std::cos(a), std::sin(a)};
        return BorderPoint{centre + normal * r, normal};
    };
    if (d <= sw / 2) {
        return {{W / 2 + d, H}, {0, 1}};
    }
    d -= sw / 2;
    if (d <= q) {
        return corner({W - r, H - r}, std::numbers::pi / 2 - d / r);
    }
    d -= q;
    if (d <= sh) {
        return {{W, H - r - d}, {1, 0}};
    }
    d -= sh;
    if (d <= q) {
        return corner({W - r, r}, -d / r);
    }
    d -= q;
    if (d <= sw) {
        return {{W - r - d, 0}, {0, -1}};
    }
    d -= sw;
    if (d <= q) {
        return corner({r, r}, -std::numbers::pi / 2 - d / r);
    }
    d -= q;
    if (d <= sh) {
        return {{0, r + d}, {-1, 0}};
    }
    d -= sh;
    if (d <= q) {
        return corner({r, H - r}, std::numbers::pi - d / r);
    }
    d -= q;
    // What remains is the left half of the top edge, ending at W / 2 where phase 0 began.
    return {{r + d, H}, {0, 1}};
}

} // namespace brisvel::core
