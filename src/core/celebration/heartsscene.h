#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// A double heartbeat, then hearts pop up from below the bottom edge one after another, rise swaying,
// grow a little and fade.
class HeartsScene final : public ParticleCelebrationScene {
public:
    HeartsScene(Vec2 size, CelebrationEnvironment environment);

    // The heart's scale at an age within its lifetime: the pop times the growth.
    static double heartScale(double age, double lifetime);

protected:
    void start() override;
    void render(CelebrationParticle& particle) override;

private:
    ImpactFeedback m_impact;
};

} // namespace brisvel::core
