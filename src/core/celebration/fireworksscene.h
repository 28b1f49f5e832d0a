#pragma once

#include "core/celebration/celebrationscene.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace brisvel::core {

// A short night-sky show: five to seven shells (two under reduced motion), each a rocket that rises,
// wobbles and sheds sparks, and bursts into coloured stars at a planned height; the last two of a full
// show are the finale. Rockets and stars live in flat lists with swap-remove, and dead sprites are
// hidden and kept in two pools for reuse.
class FireworksScene final : public CelebrationScene {
public:
    enum class ShellStyle { peony, chrysanthemum, ring, willow, crossette };

    struct Shell {
        ShellStyle style = ShellStyle::peony;
        CelebrationColor primary;
        CelebrationColor secondary;
        std::vector<CelebrationColor> colors;
        double radius = 0;
        bool hasPistil = false;
        bool crackles = false;
    };

    struct StarRecipe {
        double lifetimeMin = 0;
        double lifetimeMax = 0;
        double drag = 0;
        double gravity = 0;
        double size = 0;
        double tailFactor = 0;
        double maxTail = 0;
        bool whiteHot = false;
        std::optional<double> strobeFrom;
        double emberRate = 0;
        std::optional<std::pair<double, double>> splitAt;
        bool crackles = false;
    };

    struct Star {
        SpriteNode* head = nullptr;
        SpriteNode* tail = nullptr;
        Vec2 position;
        Vec2 velocity;
        double age = 0;
        double lifetime = 0;
        double drag = 0;
        double gravity = 0;
        double size = 0;
        CelebrationColor color;
        double brightness = 0;
        double tailFactor = 0;
        double maxTail = 0;
        bool whiteHot = false;
        double strobeFrom = 2;
        double strobeRate = 0;
        double strobePhase = 0;
        double emberRate = 0;
        double emberDebt = 0;
        std::optional<double> splitAt;
        bool crackles = false;
    };

    struct Rocket {
        SpriteNode* head = nullptr;
        Vec2 position;
        Vec2 velocity;
        double gravity = 0;
        double flightTime = 0;
        Shell shell;
        double age = 0;
        double emberDebt = 0;
        double wobbleRate = 0;
        double wobblePhase = 0;
        bool isFinale = false;
    };

    // One planned launch, as `configure` drew it.
    struct PlannedLaunch {
        double delay = 0;
        ShellStyle style = ShellStyle::peony;
        bool isFinale = false;
        double xFraction = 0;
        double heightFraction = 0;
        double flightTime = 0;
    };

    static constexpr std::size_t kEmberCap = 2600;

    FireworksScene(Vec2 size, CelebrationEnvironment environment);

    bool ignoresSiblingOrder() const override { return true; }
    // Starts (or restarts on top of what still flies) the show.
    void configure(bool reducedMotion, bool darkAppearance) override;
    // Hurries the show to its end: no more launches, rockets vanish, stars burn four times faster.
    void skip();

    const std::vector<Star>& stars() const { return m_stars; }
    const std::vector<Rocket>& rockets() const { return m_rockets; }
    const std::vector<PlannedLaunch>& lastPlan() const { return m_lastPlan; }
    SpriteNode& sky() const { return *m_sky; }
    int scheduledLaunches() const { return m_scheduledLaunches; }
    bool isFinishing() const { return m_isFinishing; }
    bool isSkipping() const { return m_isSkipping; }
    double density() const { return m_density; }
    std::size_t pooledSprites() const { return m_dotPool.size() + m_tailPool.size(); }

    static const std::vector<CelebrationColor>& fireworksPalette();
    static CelebrationColor willowColor();
    static CelebrationColor rocketColor();
    static CelebrationColor skyColor();
    static const StarRecipe& recipe(std::string_view name);

    // The parts of the show, public so tests can drive them one by one.
    Shell makeShell(ShellStyle style, bool isFinale, double scale, double maxRadius);
    void explode(const Shell& shell, Vec2 at, Vec2 velocity);
    void spawnStar(const StarRecipe& recipe, const CelebrationColor& color, Vec2 at, Vec2 velocity,
                   double brightness);
    void launchRocket(ShellStyle style, bool isFinale, double xFraction, double heightFraction,
                      double flightTime);
    int scaledCount(double base);
    std::vector<std::array<double, 3>> sphereDirections(int n);
    std::vector<std::array<double, 3>> ringDirections(int n);
    // The stars made during a frame, joining `stars` at its end.
    const std::vector<Star>& spawned() const { return m_spawned; }

protected:
    void update(double currentTime) override;
    void didChangeSize() override;

private:
    void scheduleLaunch(double delay, std::function<void()> launch);
    void updateRockets(double dt);
    void emitRocketSparks(const Rocket& rocket, Vec2 previous, double dt, double& emberDebt);
    void updateStars(double dt);
    void removeStar(std::size_t index);
    void checkFinished();
    void finishAfterFade();
    void burstBloom(const Shell& shell, Vec2 at);
    SpriteNode* takeDot();
    SpriteNode* takeTail();
    CelebrationColor randomPaletteColor(std::size_t* index = nullptr);
    CelebrationColor jitteredColor(const CelebrationColor& color);

    std::vector<Star> m_stars;
    std::vector<Rocket> m_rockets;
    std::vector<Star> m_spawned;
    std::vector<SpriteNode*> m_dotPool;
    std::vector<SpriteNode*> m_tailPool;
    std::shared_ptr<SpriteNode> m_sky;
    ImpactFeedback m_impact;
    int m_scheduledLaunches = 0;
    std::optional<double> m_lastUpdateTime;
    bool m_isFinishing = false;
    bool m_isSkipping = false;
    double m_density = 1;
    std::optional<ShellStyle> m_lastStyle;
    std::vector<PlannedLaunch> m_lastPlan;
};

} // namespace brisvel::core
