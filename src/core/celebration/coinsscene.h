#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// A fountain of spinning gold coins shoots up from the bottom centre, each flipping edge-on and back,
// darkening as it turns and catching one glint, then falls out through the bottom.
class CoinsScene final : public ParticleCelebrationScene {
public:
    CoinsScene(Vec2 size, CelebrationEnvironment environment);

protected:
    void start() override;
    void render(CelebrationParticle& particle) override;
    void didRemove(CelebrationParticle& particle) override;

private:
    ImpactFeedback m_impact;
};

} // namespace brisvel::core
