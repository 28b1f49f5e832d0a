#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// A golden flash blooms at the upper middle, a ring of golden stars bursts out of it, popping in,
// twinkling and trailing a glow, with a spray of glitter around them.
class StarsScene final : public ParticleCelebrationScene {
public:
    StarsScene(Vec2 size, CelebrationEnvironment environment);

protected:
    void start() override;
    void render(CelebrationParticle& particle) override;
    void didRemove(CelebrationParticle& particle) override;

private:
    ImpactFeedback m_impact;
    ImpactFeedback m_twinkle;
};

} // namespace brisvel::core
