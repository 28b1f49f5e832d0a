/*
 * Sets up an emoji shower in a single pass and leaves its motion to the particle base class.
 * Positions and pictures are both dealt from shuffled lists, which gives an even spread without a
 * visible order.
 */
#include "core/celebration/emojiscene.h"

#include <numbers>

namespace brisvel::core {

EmojiScene::EmojiScene(Vec2 size, CelebrationEnvironment environment)
    : ParticleCelebrationScene(size, std::move(environment)),
      m_impact(HapticStyle::light, this->environment()) {}

void EmojiScene::start() {
    const double W = size().x;
    const double H = size().y;
    const double s = sceneScale(size());
    m_impact.prepare();
    m_impact.impactOccurred(0.7);
    const int n = count(28, 10, 6);
    std::vector<double> slots;
    slots.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Gives each emoji its own nth of the width, kept off the borders: with n = 10, slot 3
        // lies between 0.31 and 0.39. Shuffling then breaks the left-to-right order.
        slots.push_back((random(0.1, 0.9) + i) / n);
    }
    shuffle(random(), slots);
    std::vector<int> textures;
    const int textureCount = static_cast<int>(celebrationEmoji().size());
    textures.reserve(static_cast<std::size_t>(textureCount));
    for (int i = 0; i < textureCount; ++i) {
        textures.push_back(i);
    }
    shuffle(random(), textures);
    const double m = 22 * s;
    for (int i = 0; i < n; ++i) {
        const double d = s * random(30, 46);
        auto sprite = std::make_shared<SpriteNode>(
            TextureRef{TextureKind::emoji, textures[static_cast<std::size_t>(i % textureCount)]},
            Vec2{d * 9 / 7, d * 9 / 7});
        sprite->zPosition = random(0, 1);
        const double x = m + slots[static_cast<std::size_t>(i)] * (W - 2 * m);
        const double y = H + d / 2 + s * random(0, 60);
        const double speed = s * random(60, 220);
        auto emoji = std::make_unique<CelebrationParticle>(sprite, Vec2{x, y}, Vec2{0, -speed}, 4.0);
        // Negative ages spread the starts over 0.85 s.
        emoji->age = -random(0, 0.85);
        emoji->acceleration = {0, -1.3 * H};
        emoji->drag = 1.5;
        emoji->rotation = random(-0.4, 0.4);
        emoji->spin = random(-1.6, 1.6);
        emoji->swayAmplitude = s * random(4, 14);
        emoji->swayRate = random(2, 3.5);
        emoji->swayPhase = random(0, 2 * std::numbers::pi);
        emoji->exitMargin = d;
        add(std::move(emoji));
    }
}

} // namespace brisvel::core
