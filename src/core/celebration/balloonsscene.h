#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// A row of coloured balloons on strings rises from below the bottom edge, swaying and tilting, and
// leaves through the top.
class BalloonsScene final : public ParticleCelebrationScene {
public:
    BalloonsScene(Vec2 size, CelebrationEnvironment environment);

protected:
    void start() override;
    void render(CelebrationParticle& particle) override;

private:
    ImpactFeedback m_impact;
};

} // namespace brisvel::core
