#pragma once

#include "core/celebration/celebrationrandom.h"
#include "core/celebration/scenenode.h"

#include <functional>
#include <memory>
#include <optional>

namespace brisvel::core {

// The haptic styles the scenes ask for. The desktop plays none; the requests stay in the timelines.
enum class HapticStyle { light, medium, soft, rigid };

// What a scene takes from its surroundings. Every member but the random source may be left empty.
struct CelebrationEnvironment {
    // Every random draw; required (the app passes the system's secure source, tests a seeded one).
    RandomSource* random = nullptr;
    // Low power mode, read at each configure; off when empty.
    std::function<bool()> lowPowerMode;
    // Runs a block later on the main loop (the finish callback goes through it); when empty the block
    // runs at once.
    std::function<void(std::function<void()>)> post;
    // Receives each haptic impact (style and intensity); nothing when empty.
    std::function<void(HapticStyle, double)> haptic;
};

// A haptic generator of one style; it only forwards impacts to the environment's sink.
class ImpactFeedback {
public:
    ImpactFeedback(HapticStyle style, const CelebrationEnvironment& environment)
        : m_style(style), m_environment(&environment) {}
    void prepare() {}
    void impactOccurred(double intensity) const {
        if (m_environment->haptic) {
            m_environment->haptic(m_style, intensity);
        }
    }

private:
    HapticStyle m_style;
    const CelebrationEnvironment* m_environment;
};

// The root of a celebration: a node with a size whose frame step the renderer's clock drives. A frame
// runs `update` with the monotonic time, then the actions of every node (with the real time elapsed),
// like a game loop. Scenes are owned through shared pointers; blocks posted for later hold them weakly.
class CelebrationScene : public SceneNode {
public:
    // Throws std::invalid_argument when the environment has no random source.
    CelebrationScene(Vec2 size, CelebrationEnvironment environment);
    ~CelebrationScene() override;

    Vec2 size() const { return m_size; }
    void setSize(Vec2 size);
    // Called once when the scene has nothing left to show.
    std::function<void()> onFinished;
    // Ignores sibling order when drawing (fireworks): the renderer may draw nodes of equal depth in any
    // order.
    virtual bool ignoresSiblingOrder() const { return false; }

    virtual void configure(bool reducedMotion, bool darkAppearance) = 0;
    // One frame at the given monotonic time in seconds.
    void frame(double currentTime);

    const CelebrationEnvironment& environment() const { return m_environment; }
    RandomSource& random() const { return *m_random; }

protected:
    virtual void update(double currentTime) = 0;
    virtual void didChangeSize() {}
    // Posts `block` to the main loop; it runs only while this scene still exists.
    void postWhileAlive(std::function<void()> block);

    double random(double lower, double upper) const { return randomClosed(*m_random, lower, upper); }
    double randomOpen(double lower, double upper) const { return randomHalfOpen(*m_random, lower, upper); }
    bool randomFlag() const { return randomBool(*m_random); }
    bool lowPowerMode() const { return m_environment.lowPowerMode && m_environment.lowPowerMode(); }

private:
    Vec2 m_size;
    CelebrationEnvironment m_environment;
    RandomSource* m_random;
    std::shared_ptr<int> m_alive;
    std::optional<double> m_lastActionTime;
};

// clamp(min(width, height) / 390, 0.8, 1.6): the size factor of every scene.
double sceneScale(Vec2 size);

} // namespace brisvel::core
