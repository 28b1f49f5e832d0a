/*
 * Fills the scene once with balloons and then poses each one as it is rendered. At the start every
 * balloon gets its own size, speed, sway and delay, with larger ones in front and faster. Its
 * string is a child of the balloon sprite and so moves with it; rendering adds only the tilt of
 * both.
 */
#include "core/celebration/balloonsscene.h"

#include <cmath>
#include <numbers>

namespace brisvel::core {

namespace {

constexpr int kBalloonTextures = 8;

class Balloon final : public CelebrationParticle {
public:
    using CelebrationParticle::CelebrationParticle;
    // Also a child of the balloon's node; kept here so that render can turn it directly.
    std::shared_ptr<SpriteNode> string;
    double unit = 1;
};

} // namespace

// The parameter has been moved into the base by the time m_impact is built, so the environment is
// read back through the accessor.
BalloonsScene::BalloonsScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::soft, this->environment()) {}

void BalloonsScene::start() {
    const double s = sceneScale(size());
    const double W = size().x;
    const double H = size().y;
    m_impact.prepare();
    m_impact.impactOccurred(0.7);

    const int n = count(10, 4, 3);
    std::vector<double> slots;
    slots.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // One slot per balloon with a gap to its neighbours: for n = 4, slot 1 lies between 0.2875
        // and 0.4625 of the width.
        slots.push_back((random(0.15, 0.85) + i) / n);
    }
    // Without the shuffle the balloons would set off from left to right, since the delay grows
    // with j.
    shuffle(random(), slots);
    std::vector<int> textures;
    textures.reserve(kBalloonTextures);
    for (int i = 0; i < kBalloonTextures; ++i) {
        textures.push_back(i);
    }
    shuffle(random(), textures);
    const CelebrationColor stringColor = CelebrationColor::white(darkAppearance() ? 0.8 : 0.55);

    for (int j = 0; j < n; ++j) {
        const double width = s * random(56, 86);
        const double height = width * 83.8 / 64;
        // Maps widths of 56 to 86 to a depth of 0 to 1, so 71 gives 0.5; the depth sets both the
        // drawing order and the rise.
        const double z = (width / s - 56) / 30;
        double rise = H * (0.5 + 0.3 * z + random(-0.04, 0.04));
        if (reducedMotion()) {
            rise *= 0.8;
        }
        const double stringLength = s * random(70, 105);

        // Going through the shuffled list gives the first eight balloons different textures before
        // one repeats.
        auto sprite = std::make_shared<SpriteNode>(
            TextureRef{TextureKind::balloon, textures[static_cast<std::size_t>(j % kBalloonTextures)]},
            Vec2{width, height});
        sprite->zPosition = z;
        auto string = std::make_shared<SpriteNode>(TextureRef{TextureKind::balloonString, 0},
                                                   Vec2{12 * s, stringLength});
        string->anchorPoint = {0.5, 1};
        // The string hangs from its top end, one unit inside the balloon's lower edge so that no
        // gap shows.
        string->position = {0, -height / 2 + 1};
        string->color = stringColor;
        string->colorBlendFactor = 1;
        string->alpha = 0.85;
        string->zPosition = -0.01;
        sprite->addChild(string);

        // The top of the balloon starts at or below the bottom edge, so none pops into view.
        const Vec2 start{28 * s + slots[static_cast<std::size_t>(j)] * (W - 56 * s),
                         -height / 2 - s * random(0, 40)};
        // Starts at 55 percent of rise, the speed at which a linear drag of 1.8 would balance the
        // acceleration set below.
        auto balloon = std::make_unique<Balloon>(sprite, start, Vec2{0, 0.55 * rise}, 8.0);
        balloon->acceleration = {0, 1.8 * rise};
        balloon->drag = 1.8;
        // A negative age is a wait: balloon 4 sets off after 0.2 to 0.5.
        balloon->age = -(0.05 * j + random(0, 0.3));
        balloon->swayAmplitude = s * random(10, 22);
        balloon->swayRate = random(1.6, 2.6);
        balloon->swayPhase = random(0, 2 * std::numbers::pi);
        // Counts the string as well, so a balloon is not taken as gone while its string still
        // shows.
        balloon->exitMargin = height / 2 + stringLength;
        balloon->string = string;
        balloon->unit = s;
        add(std::move(balloon));
    }
}

void BalloonsScene::render(CelebrationParticle& particle) {
    // Must run first: it writes the node's rotation and would wipe out the tilt.
    particle.updateNode();
    if (auto* balloon = dynamic_cast<Balloon*>(&particle)) {
        // The cosine is the rate of change of the sine sway in updateNode, so the balloon leans
        // most while crossing the middle. A scaled amplitude of 16 gives a tilt of at most 1, thus
        // 0.13 radians.
        const double tilt = balloon->swayAmplitude *
                            std::cos(balloon->swayRate * balloon->age + balloon->swayPhase) /
                            (16 * balloon->unit);
        balloon->node->zRotation = -0.13 * tilt;
        balloon->string->zRotation = 0.07 * tilt;
    }
}

} // namespace brisvel::core
