#pragma once

#include "core/celebration/particlecelebrationscene.h"

namespace brisvel::core {

// A rain of party emoji falls from above the top edge, each in its own strip, tilting and swaying.
class EmojiScene final : public ParticleCelebrationScene {
public:
    EmojiScene(Vec2 size, CelebrationEnvironment environment);

protected:
    void start() override;

private:
    ImpactFeedback m_impact;
};

} // namespace brisvel::core
