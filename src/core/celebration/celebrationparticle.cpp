/*
 * Derives the visible state of a particle's node from its motion values, leaving those values
 * untouched.
 */
#include "core/celebration/celebrationparticle.h"

#include <algorithm>
#include <cmath>

namespace brisvel::core {

double CelebrationParticle::fade() const {
    // A waiting particle counts as age 0, so with a fade-in it is fully transparent.
    const double a = std::max(age, 0.0);
    double f = fadeIn > 0 ? std::min(a / fadeIn, 1.0) : 1.0;
    if (fadeOut > 0) {
        // With lifetime 8 and fadeOut 2, age 7 gives 0.5. The smaller fade wins where both
        // overlap.
        f = std::min(f, (lifetime - a) / fadeOut);
    }
    return std::clamp(f, 0.0, 1.0);
}

void CelebrationParticle::updateNode() const {
    // Sway is added only to the node, so it never builds up in the particle's position.
    node->position = {position.x + swayAmplitude * std::sin(swayRate * age + swayPhase), position.y};
    node->zRotation = rotation;
    node->xScale = flipRate != 0 ? scale * std::cos(flipPhase) : scale;
    node->yScale = scale;
    node->alpha = opacity * fade();
}

} // namespace brisvel::core
