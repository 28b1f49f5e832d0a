#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// Two cannons fire confetti from the bottom corners towards the middle; the pieces flutter down and
// darken and brighten as they turn over.
class ConfettiScene final : public ParticleCelebrationScene {
public:
    ConfettiScene(Vec2 size, CelebrationEnvironment environment);

    // For every palette colour, six shades from darkest (towards black by 0.42) to the colour itself.
    static const std::vector<std::vector<CelebrationColor>>& confettiShades();

protected:
    void start() override;
    void render(CelebrationParticle& particle) override;

private:
    void spawnPiece(double side, double delay, double speedFactor);

    ImpactFeedback m_impact;
};

} // namespace brisvel::core
