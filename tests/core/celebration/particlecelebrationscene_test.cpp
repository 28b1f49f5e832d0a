/*
 * Tests the shared base of the particle scenes with a probe whose particles and delayed blocks
 * each test supplies. Configuring runs the plan, the first frame sets the clock, and later frames
 * age, move, show and remove particles. Once no particle and no scheduled block is left, the scene
 * queues its finish on the main loop, where a new configure can still cancel it.
 */
#include "celebrationharness.h"
#include "core/celebration/particlecelebrationscene.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::core::testing::CelebrationHarness;

namespace {

// A particle scene whose spawn plan the test writes.
class ProbeScene final : public ParticleCelebrationScene {
public:
    using ParticleCelebrationScene::ParticleCelebrationScene;
    // Set this before configure(), which calls start() and thereby runs the plan.
    std::function<void(ProbeScene&)> plan;
    void addParticle(std::unique_ptr<CelebrationParticle> p) { add(std::move(p)); }
    void scheduleBlock(double delay, std::function<void()> block) { schedule(delay, std::move(block)); }

protected:
    void start() override {
        if (plan) {
            plan(*this);
        }
    }
};

// The optional `node` receives a shared pointer to the sprite, so a test can still watch it after
// the particle has been moved into the scene.
std::unique_ptr<CelebrationParticle> particle(Vec2 position, Vec2 velocity, double lifetime,
                                              std::shared_ptr<SpriteNode>* node = nullptr) {
    auto sprite = std::make_shared<SpriteNode>();
    if (node != nullptr) {
        *node = sprite;
    }
    return std::make_unique<CelebrationParticle>(sprite, position, velocity, lifetime);
}

struct ProbeFixture : ::testing::Test {
    CelebrationHarness harness;
    std::shared_ptr<ProbeScene> scene = std::make_shared<ProbeScene>(Vec2{400, 800}, harness.environment());
    // The probe isn't built through the harness's make(), so the finish counter has to be
    // connected by hand.
    ProbeFixture() {
        scene->onFinished = [this] { ++harness.finishedCount; };
    }
};

} // namespace

TEST_F(ProbeFixture, emptyScene_finishesOnItsFirstFrameThroughTheMainLoop) {
    scene->configure(false, false);
    // Calls the scene directly because the harness's frame() would also drain the queue and hide
    // the gap between posting and running the finish.
    scene->frame(10);
    EXPECT_TRUE(scene->isFinishing());
    EXPECT_EQ(harness.finishedCount, 0); // posted, not yet run
    harness.drain();
    EXPECT_EQ(harness.finishedCount, 1);
}

TEST_F(ProbeFixture, configureBetweenQueueAndDelivery_suppressesThatFinish) {
    scene->configure(false, false);
    scene->frame(0);
    // The old finish is already in the queue, so draining still runs its block. It must notice the
    // new start and report nothing.
    scene->configure(false, false);
    harness.drain();
    EXPECT_EQ(harness.finishedCount, 0);
}

TEST_F(ProbeFixture, longFrameGap_movesOneThirtiethOnly_waitingParticleStaysHidden) {
    std::shared_ptr<SpriteNode> moving;
    std::shared_ptr<SpriteNode> waiting;
    scene->plan = [&](ProbeScene& s) {
        s.addParticle(particle({0, 0}, {30, 0}, 10, &moving));
        auto late = particle({5, 5}, {30, 0}, 10, &waiting);
        // A negative age is a delay: this particle appears after 0.3 s of scene time.
        late->age = -0.3;
        s.addParticle(std::move(late));
    };
    scene->configure(false, false);
    scene->frame(1.0);
    // Half a second has passed, but a step is capped at 1/30 s, so a stall doesn't make particles
    // jump.
    scene->frame(1.5);
    EXPECT_EQ(scene->particles().size(), 2u);
    EXPECT_NEAR(moving->position.x, 1.0, 1e-9); // 30 pt/s x 1/30 s
    EXPECT_TRUE(waiting->isHidden);
    EXPECT_EQ(waiting->position, (Vec2{0, 0})); // never rendered yet
    for (int i = 1; i <= 9; ++i) {
        scene->frame(1.5 + i / 30.0);
    }
    // Age -0.3 + 10/30 > 0: shown at its start moved by one step.
    EXPECT_FALSE(waiting->isHidden);
    // Ten steps of 1/30 s bring the age to 0.0333 s, and only that part counts as movement: 5 + 30
    // x 0.0333 = 6.
    EXPECT_NEAR(waiting->position.x, 5 + 30 * (10 / 30.0 - 0.3), 1e-6);
}

TEST_F(ProbeFixture, exitMarginRules) {
    struct Case {
        Vec2 position;
        Vec2 velocity;
        bool dies;
    };
    const double m = 20;
    // The y axis points up. Vertically a particle dies one margin outside if it is moving further
    // away; sideways it takes two margins, whatever the velocity. With a margin of 20, x = -21
    // survives and x = -41 doesn't.
    const std::vector<Case> cases{
        {{200, 800 + 21}, {0, 1}, true},   // rose out above
        {{200, 800 + 21}, {0, -1}, false}, // above but coming back
        {{200, -21}, {0, -1}, true},       // fell out below
        {{200, -21}, {0, 1}, false},       // below but rising
        {{-2 * m - 1, 400}, {0, 5}, true}, // left sideways
        {{-m - 1, 400}, {0, 0}, false},    // only one margin out
        {{400 + 2 * m + 1, 400}, {0, 0}, true},
    };
    for (const auto& c : cases) {
        auto fresh = std::make_shared<ProbeScene>(Vec2{400, 800}, harness.environment());
        fresh->plan = [&](ProbeScene& s) {
            // Velocity is applied for one tiny step; place it so it stays where it is.
            auto p = particle(c.position, c.velocity, 10);
            p->exitMargin = m;
            s.addParticle(std::move(p));
        };
        fresh->configure(false, false);
        fresh->frame(0);
        // The first frame only sets the clock, so a second one is needed to apply the exit rule.
        // In 1 ms the fastest case moves 0.005 points, too little to cross a limit.
        fresh->frame(0.001);
        EXPECT_EQ(fresh->particles().empty(), c.dies) << c.position.x << "," << c.position.y;
    }
}

TEST(CelebrationParticle, fadeInAndOut) {
    CelebrationParticle p(std::make_shared<SpriteNode>(), {}, {}, 2);
    p.fadeIn = 0.2;
    p.fadeOut = 0.5;
    // With a lifetime of 2, age 0.1 is half of the 0.2 fade-in, and age 1.8 leaves 0.2 of the 0.5
    // fade-out, giving 0.4. Before birth and at the end the fade is 0.
    const std::vector<std::pair<double, double>> cases{{0.1, 0.5}, {1, 1}, {1.8, 0.4}, {2, 0}, {-1, 0}};
    for (const auto& [age, expected] : cases) {
        p.age = age;
        EXPECT_NEAR(p.fade(), expected, 1e-9) << age;
    }
}

TEST(CelebrationParticle, flipMirrorsOnlyWhenItHasARate) {
    CelebrationParticle p(std::make_shared<SpriteNode>(), {}, {}, 2);
    p.scale = 1.5;
    // Half a turn would give 1.5 x cos(pi) = -1.5, but without a flip rate the phase is ignored
    // and the scale stays positive.
    p.flipPhase = 3.14159;
    p.updateNode();
    EXPECT_EQ(p.node->xScale, 1.5);
    p.flipRate = 2;
    p.updateNode();
    EXPECT_LT(p.node->xScale, -1.49);
}

TEST_F(ProbeFixture, scheduledBlocksHoldTheFinishAndDeadParticlesLeaveTheTree) {
    int ran = 0;
    scene->plan = [&](ProbeScene& s) {
        s.addParticle(particle({100, 100}, {}, 0.1));
        // The particle dies after 0.1 s, so from then until 0.5 s only this pending block keeps
        // the scene from finishing.
        s.scheduleBlock(0.5, [&] { ++ran; });
    };
    scene->configure(false, false);
    EXPECT_EQ(scene->children().size(), 1u);
    EXPECT_EQ(scene->pendingActions(), 1);
    const double took = harness.runUntilFinished(*scene);
    EXPECT_EQ(ran, 1);
    EXPECT_GE(took, 0.5);
    EXPECT_LT(took, 0.6);
    EXPECT_TRUE(scene->children().empty());
}
