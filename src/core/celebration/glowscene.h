#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// A ring of thirty rainbow lights runs clockwise around the edge of the screen, swells once, breathes
// and fades away after about two seconds. It spawns no particles: its waves are extras.
class GlowScene final : public ParticleCelebrationScene {
public:
    GlowScene(Vec2 size, CelebrationEnvironment environment);

    struct GlowLight {
        std::shared_ptr<SpriteNode> sprite;
        double start = 0;
        double speed = 0;
        double radius = 0;
        double breathRate = 0;
        double breathPhase = 0;
    };
    struct GlowWave {
        std::vector<GlowLight> lights;
        double opacity = 0;
        double age = 0;
        bool isDone = false;
    };
    const std::vector<GlowWave>& waves() const { return m_waves; }

    // A point on the screen border with quarter-circle corners of radius r, walked clockwise from the
    // middle of the top edge (phase 0; whole turns wrap), and the border's outward normal there.
    struct BorderPoint {
        Vec2 point;
        Vec2 normal;
    };
    static BorderPoint borderPoint(double width, double height, double r, double phase);

protected:
    void start() override;
    void advanceExtras(double dt) override;
    bool hasActiveExtras() const override { return !m_waves.empty(); }

private:
    ImpactFeedback m_impact;
    std::vector<GlowWave> m_waves;
};

} // namespace brisvel::core
