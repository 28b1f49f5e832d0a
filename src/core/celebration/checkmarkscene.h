#pragma once

#include "core/celebration/particlecelebrationscene.h"

#include <optional>

namespace brisvel::core {

// A green disc pops up above the centre, a white check draws itself on it, two rings ripple out,
// fourteen sparkles burst from the edge and the disc fades away.
class CheckmarkScene final : public ParticleCelebrationScene {
public:
    CheckmarkScene(Vec2 size, CelebrationEnvironment environment);

    // One mark per start of the animation.
    struct CheckMark {
        std::shared_ptr<SpriteNode> disc;
        std::shared_ptr<ShapeNode> check;
        std::vector<std::shared_ptr<ShapeNode>> rings;
        double radius = 0;
        double age = 0;
        double progress = 0;
        bool didSparkle = false;
        std::optional<double> fadeStart;
        bool isDone = false;
    };
    const std::vector<CheckMark>& marks() const { return m_marks; }

    // The check stroke drawn to `progress` (0...1) in the disc's coordinates (y up).
    static std::vector<Vec2> checkPath(double radius, double progress);

protected:
    void start() override;
    void advanceExtras(double dt) override;
    bool hasActiveExtras() const override { return !m_marks.empty(); }

private:
    void updateMark(CheckMark& mark);
    void sparkleBurst(const CheckMark& mark);

    ImpactFeedback m_impact;
    std::vector<CheckMark> m_marks;
};

} // namespace brisvel::core
