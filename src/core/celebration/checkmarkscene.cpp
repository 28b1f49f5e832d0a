/*
 * Plays a check mark as a function of its age. Each start adds a mark with its own nodes and sends
 * older ones into a quick fade, so several can overlap. Every step then ages the marks, recomputes
 * disc, stroke and rings from that age, and drops the marks that have faded out. Only the haptic
 * and the sparkles are one-time events, guarded by state kept in the mark.
 */
#include "core/celebration/checkmarkscene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brisvel::core {

// The constructor parameter hides the accessor and has already been moved from, so this-> is
// needed to reach the stored environment, whose address m_impact keeps.
CheckmarkScene::CheckmarkScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::rigid, this->environment()) {}

// Progress is measured along the length of both strokes, so the pen moves evenly round the corner.
// The strokes are about 0.403 r and 0.785 r long: at p = 0.5 the pen has covered 0.594 r, which is
// all of the first and 0.191 r of the second. The radius must be above zero, since the lengths are
// divisors.
std::vector<Vec2> CheckmarkScene::checkPath(double r, double p) {
    const Vec2 p0{-0.40 * r, 0.02 * r};
    const Vec2 p1{-0.12 * r, -0.27 * r};
    const Vec2 p2{0.42 * r, 0.30 * r};
    const double l1 = (p1 - p0).length();
    const double l2 = (p2 - p1).length();
    const double d = (l1 + l2) * p;
    std::vector<Vec2> path{p0};
    if (d <= l1) {
        path.push_back(p0 + (p1 - p0) * (d / l1));
    } else {
        path.push_back(p1);
        path.push_back(p1 + (p2 - p1) * ((d - l1) / l2));
    }
    return path;
}

void CheckmarkScene::start() {
    const double W = size().x;
    const double H = size().y;
    const double s = sceneScale(size());
    m_impact.prepare();
    // Marks already fading keep their own start time, and those past 0.95 are in their normal
    // fade, so neither jumps when a new mark appears.
    for (auto& mark : m_marks) {
        if (!mark.fadeStart && mark.age < 0.95) {
            mark.fadeStart = mark.age;
        }
    }
    const double r = 58 * s;
    CheckMark mark;
    mark.radius = r;
    mark.disc = std::make_shared<SpriteNode>(TextureRef{TextureKind::checkDisc, 0}, Vec2{2.8 * r, 2.8 * r});
    mark.disc->position = {W / 2, 0.55 * H};
    mark.disc->zPosition = 5;
    mark.disc->alpha = 0;
    mark.check = std::make_shared<ShapeNode>();
    mark.check->strokeColor = CelebrationColor::white(1);
    mark.check->lineWidth = 0.17 * r;
    mark.check->roundCaps = true;
    mark.disc->addChild(mark.check);
    addChild(mark.disc);
    const CelebrationColor ringColor = darkAppearance() ? checkGreenOnDark() : checkGreen();
    for (int i = 0; i < 2; ++i) {
        auto ring = std::make_shared<ShapeNode>();
        ring->circleRadius = r;
        ring->strokeColor = ringColor;
        ring->position = {W / 2, 0.55 * H};
        ring->zPosition = 4;
        ring->isHidden = true;
        addChild(ring);
        mark.rings.push_back(ring);
    }
    m_marks.push_back(std::move(mark));
}

void CheckmarkScene::advanceExtras(double dt) {
    for (auto& mark : m_marks) {
        mark.age += dt;
        updateMark(mark);
    }
    // The scene holds the nodes as children too, so erasing a mark alone would leave its disc and
    // rings on screen. The check goes with the disc, its parent.
    for (auto& mark : m_marks) {
        if (mark.isDone) {
            mark.disc->removeFromParent();
            for (auto& ring : mark.rings) {
                ring->removeFromParent();
            }
        }
    }
    std::erase_if(m_marks, [](const CheckMark& mark) { return mark.isDone; });
}

// Everything here follows from the age, so a long frame skips poses without shifting the timeline.
// Reduced motion drops the pop, rings and sparkles but still draws the check.
void CheckmarkScene::updateMark(CheckMark& mark) {
    const double t = mark.age;
    const double s = sceneScale(size());
    constexpr double pi = std::numbers::pi;
    double discAlpha = 0;
    double discScale = 1;
    if (reducedMotion()) {
        discAlpha = std::min(t / 0.18, 1.0);
    } else {
        discAlpha = std::min(t / 0.08, 1.0);
        // The pop joins up at its borders: 0.3 rises to 1.12 at 0.2 s, eases down to 0.96 at 0.32
        // s and settles at 1 at 0.44 s.
        if (t < 0.2) {
            discScale = 0.3 + 0.82 * (1 - std::pow(1 - t / 0.2, 3));
        } else if (t < 0.32) {
            discScale = 1.12 - 0.16 * (1 - std::cos(pi * (t - 0.2) / 0.12)) / 2;
        } else if (t < 0.44) {
            discScale = 0.96 + 0.04 * (1 - std::cos(pi * (t - 0.32) / 0.12)) / 2;
        }
    }

    // The stroke runs from 0.1 s to 0.38 s with a cubic ease at both ends; at 0.24 s u and p are
    // both 0.5.
    const double u = (t - 0.1) / 0.28;
    double p = 0;
    if (u <= 0) {
        p = 0;
    } else if (u >= 1) {
        p = 1;
    } else if (u < 0.5) {
        p = 4 * u * u * u;
    } else {
        p = 1 - std::pow(2 - 2 * u, 3) / 2;
    }
    // Once progress holds 1 this test fails from then on, which is what makes the impact fire a
    // single time per mark.
    if (p > 0 && p != mark.progress) {
        mark.progress = p;
        mark.check->polyline = checkPath(mark.radius, p);
        ++mark.check->pathVersion;
        if (p >= 1) {
            m_impact.impactOccurred(0.8);
        }
    }

    if (!reducedMotion()) {
        auto& ring0 = *mark.rings[0];
        const double b = (t - 0.2) / 0.55;
        if (b >= 0 && b <= 1) {
            ring0.isHidden = false;
            const double k = 1 + 1.3 * (1 - std::pow(1 - b, 3));
            ring0.setScale(k);
            // Dividing by k offsets the node's scale, so the stroke thins with b instead of
            // swelling as the ring grows.
            ring0.lineWidth = (1 - 0.7 * b) * 5 * s / k;
            ring0.alpha = 0.6 * (1 - b);
        } else {
            ring0.isHidden = true;
        }
        auto& ring1 = *mark.rings[1];
        const double e = (t - 0.3) / 0.5;
        if (e >= 0 && e <= 1) {
            ring1.isHidden = false;
            const double k = 1 + 0.8 * (1 - std::pow(1 - e, 3));
            ring1.setScale(k);
            ring1.lineWidth = (1 - 0.7 * e) * 3 * s / k;
            ring1.alpha = 0.45 * (1 - e);
        } else {
            ring1.isHidden = true;
        }
        if (!mark.didSparkle && t >= 0.36) {
            mark.didSparkle = true;
            sparkleBurst(mark);
        }
    }

    // A replaced mark fades from the age it had then and in 0.14 s: one replaced at 0.5 is done at
    // 0.64. Otherwise the fade runs from 0.95 to 1.25.
    const double fadeStart = mark.fadeStart ? *mark.fadeStart : 0.95;
    const double fadeDuration = mark.fadeStart ? 0.14 : 0.3;
    if (t > fadeStart) {
        const double f = std::clamp((t - fadeStart) / fadeDuration, 0.0, 1.0);
        discAlpha *= 1 - f * f * f;
        discScale *= 1 - 0.12 * f;
        if (f >= 1) {
            mark.isDone = true;
        }
    }
    mark.disc->setScale(discScale);
    mark.disc->alpha = discAlpha;
}

void CheckmarkScene::sparkleBurst(const CheckMark& mark) {
    const double s = sceneScale(size());
    const Vec2 c = mark.disc->position;
    const double r = mark.radius;
    const auto& palette = sparklePalette();
    for (int i = 0; i < 14; ++i) {
        const double sparkleSize = s * random(12, 20);
        auto sprite =
            std::make_shared<SpriteNode>(TextureRef{TextureKind::sparkle, 0}, Vec2{sparkleSize, sparkleSize});
        sprite->color = palette.empty() ? checkGreen() : randomElement(random(), palette);
        sprite->colorBlendFactor = 1;
        sprite->zPosition = 6;
        const double angle = 2 * std::numbers::pi * i / 14 + random(-0.15, 0.15);
        const double speed = s * random(45, 95);
        const Vec2 direction{std::cos(angle), std::sin(angle)};
        // The factor 5 matches the drag of 5: under exponential decay at that rate, a launch at 5
        // * speed covers about `speed` in total.
        auto particle = std::make_unique<CelebrationParticle>(sprite, c + direction * (1.02 * r),
                                                              direction * (5 * speed), random(0.45, 0.7));
        particle->drag = 5;
        particle->spin = random(-3, 3);
        particle->fadeOut = 0.3;
        add(std::move(particle));
    }
}

} // namespace brisvel::core
