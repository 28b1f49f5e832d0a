#pragma once

#include "core/celebration/scenenode.h"

#include <memory>
#include <optional>

namespace brisvel::core {

// One moving piece of a particle scene: its node, motion, lifetime, spin, fake 3-D flip, sway and
// fades. Scenes derive from it to carry companion nodes.
class CelebrationParticle {
public:
    CelebrationParticle(std::shared_ptr<SceneNode> sprite, Vec2 start, Vec2 startVelocity, double life)
        : node(std::move(sprite)), position(start), velocity(startVelocity), lifetime(life) {}
    virtual ~CelebrationParticle() = default;

    const std::shared_ptr<SceneNode> node;
    Vec2 position;
    Vec2 velocity;
    Vec2 acceleration;
    double drag = 0;
    double age = 0; // negative: still waiting, node hidden
    double lifetime;
    double rotation = 0;
    double spin = 0;
    double spinDrag = 0;
    double flipPhase = 0;
    double flipRate = 0;
    double swayAmplitude = 0;
    double swayRate = 0;
    double swayPhase = 0;
    double scale = 1;
    double opacity = 1;
    double fadeIn = 0;
    double fadeOut = 0;
    std::optional<double> exitMargin;

    // The fade factor in 0...1 from the fade-in after start and the fade-out before the end of life.
    double fade() const;
    // Writes position (with sway), rotation, scales (signed flip) and alpha to the node.
    void updateNode() const;
};

} // namespace brisvel::core
