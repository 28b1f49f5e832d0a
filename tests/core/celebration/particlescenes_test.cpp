/*
 * Checks the concrete celebration scenes against their visible rules: how many particles they
 * create, when they start, which haptic impacts they give and how long they last. Each test builds
 * a scene through the harness, configures it with reduced motion and dark appearance flags, and
 * then either inspects what exists before any frame or runs frames to the end. Density depends on
 * the harness's low power switch. The closing tests cover every animation at once, with one finish
 * each and no scene without a random source.
 */
#include "celebrationharness.h"
#include "core/celebration/checkmarkscene.h"
#include "core/celebration/confettiscene.h"
#include "core/celebration/glowscene.h"
#include "core/celebration/heartsscene.h"
#include "core/celebration/particlecelebrationscene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

using namespace brisvel::core;
using brisvel::core::testing::CelebrationHarness;

namespace {

// Casting to a reference throws std::bad_cast if the scene is of another kind, so a wrong
// animation fails at once. The result is valid only while the caller keeps the scene alive.
ParticleCelebrationScene& particles(const std::shared_ptr<CelebrationScene>& scene) {
    return dynamic_cast<ParticleCelebrationScene&>(*scene);
}

// Returns borrowed pointers into the scene's own particles, so use them before a further frame can
// remove any. Nodes that aren't sprites are left out.
std::vector<const CelebrationParticle*> byTexture(const ParticleCelebrationScene& scene, TextureKind kind) {
    std::vector<const CelebrationParticle*> found;
    for (const auto& p : scene.particles()) {
        const auto* sprite = dynamic_cast<const SpriteNode*>(p->node.get());
        if (sprite != nullptr && sprite->texture.kind == kind) {
            found.push_back(p.get());
        }
    }
    return found;
}

} // namespace

// The count rule of every particle scene: normal, low power, reduced motion, both.
TEST(ParticleScenes, countsFollowDensityAndReducedMotion) {
    struct Case {
        CompletionAnimation animation;
        TextureKind counted;
        std::array<std::size_t, 4> expected; // normal, low power, reduced, reduced + low power
    };
    // Low power keeps about 0.6 of the particles, rounded: 28 gives 16.8 and so 17, and 24 gives
    // 14.4 and so 14. Two of the smallest counts end higher than that: 4 balloons give 3 rather
    // than 2, and 7 hearts give 5 rather than 4.
    const std::vector<Case> cases{
        {CompletionAnimation::balloons, TextureKind::balloon, {10, 6, 4, 3}},
        {CompletionAnimation::coins, TextureKind::coinFace, {30, 18, 12, 7}},
        {CompletionAnimation::emoji, TextureKind::emoji, {28, 17, 10, 6}},
        {CompletionAnimation::hearts, TextureKind::heart, {18, 11, 7, 5}},
        {CompletionAnimation::stars, TextureKind::star, {24, 14, 10, 6}},
    };
    for (const auto& c : cases) {
        for (int mode = 0; mode < 4; ++mode) {
            // A new harness for each mode gives every scene the same seed and no leftover state.
            CelebrationHarness harness;
            harness.lowPower = mode == 1 || mode == 3;
            auto scene = harness.make(c.animation);
            scene->configure(mode >= 2, false);
            // Counting by texture leaves out extras such as the flash in the stars scene.
            EXPECT_EQ(byTexture(particles(scene), c.counted).size(),
                      c.expected[static_cast<std::size_t>(mode)])
                << toRaw(c.animation) << " mode " << mode;
        }
    }
}

TEST(ParticleScenes, confettiFiresTwoCannonsWithTheRightDelayAndHaptics) {
    CelebrationHarness harness;
    harness.lowPower = true;
    auto scene = harness.make(CompletionAnimation::confetti);
    scene->configure(true, false);
    // round(30 x 0.6) = 18 per cannon.
    EXPECT_EQ(particles(scene).particles().size(), 36u);
    int right = 0;
    for (const auto& p : particles(scene).particles()) {
        if (p->velocity.x < 0) { // flying leftwards: the right cannon
            ++right;
            // The right cannon has the left one's start window of 0 to 0.12 s, moved back by 0.08
            // s.
            EXPECT_LE(p->age, -0.08);
            EXPECT_GE(p->age, -0.2);
        } else {
            EXPECT_LE(p->age, 0);
            EXPECT_GE(p->age, -0.12);
        }
    }
    EXPECT_EQ(right, 18);
    harness.frame(*scene, 0);
    // 0.03 s lies before the right cannon's 0.08 s and 0.1 s after it, so the frames separate the
    // two impacts.
    harness.frame(*scene, 0.03);
    harness.frame(*scene, 0.1);
    ASSERT_EQ(harness.impacts.size(), 2u);
    EXPECT_EQ(harness.impacts[0].intensity, 0.9);
    EXPECT_EQ(harness.impacts[1].intensity, 0.75);
    EXPECT_GE(harness.impacts[1].time, 0.08);
}

TEST(ParticleScenes, confettiShadesRunFromDarkestToThePaletteColour) {
    const auto& shades = ConfettiScene::confettiShades();
    ASSERT_EQ(shades.size(), confettiPalette().size());
    // The last of the shades is the palette colour itself, and the first has its channels scaled
    // down, here green to 0.58.
    EXPECT_EQ(shades[2][5], confettiPalette()[2]);
    EXPECT_NEAR(shades[2][0].green, confettiPalette()[2].green * 0.58, 1e-12);
}

TEST(ParticleScenes, balloonsEachTakeTheirOwnLane) {
    CelebrationHarness harness(99);
    const Vec2 size{390, 844};
    auto scene = harness.make(CompletionAnimation::balloons, size);
    scene->configure(false, true);
    const double s = sceneScale(size);
    std::set<int> lanes;
    for (const auto& p : particles(scene).particles()) {
        // Undoes the placement: the usable width leaves 28 x s free on each side, and the rest is
        // cut into ten lanes. A fraction of 0.37 falls in lane 3. Ten different lanes for ten
        // balloons mean that none is shared.
        const double fraction = (p->position.x - 28 * s) / (size.x - 56 * s);
        lanes.insert(static_cast<int>(std::floor(fraction * 10)));
        EXPECT_LE(p->age, 0);
        // The longest wait is nine steps of 0.05 s plus up to 0.3 s of scatter, 0.75 s in all.
        EXPECT_GE(p->age, -(0.05 * 9 + 0.3));
        ASSERT_EQ(p->node->children().size(), 1u); // the string
        EXPECT_EQ(static_cast<const SpriteNode&>(*p->node->children()[0]).color,
                  CelebrationColor::white(0.8));
    }
    EXPECT_EQ(lanes.size(), 10u);
    // No frame has run yet, so this impact comes from configure() itself.
    ASSERT_EQ(harness.impacts.size(), 1u);
    EXPECT_EQ(harness.impacts[0].intensity, 0.7);
}

TEST(ParticleScenes, coinsTickEveryFifthCoin) {
    CelebrationHarness harness;
    auto scene = harness.make(CompletionAnimation::coins);
    scene->configure(false, false);
    EXPECT_TRUE(harness.impacts.empty());
    harness.runUntilFinished(*scene);
    // Thirty coins with a tick on every fifth make six.
    ASSERT_EQ(harness.impacts.size(), 6u);
    EXPECT_LE(harness.impacts[0].time, 0.05);
    for (const auto& impact : harness.impacts) {
        EXPECT_EQ(impact.style, HapticStyle::rigid);
        EXPECT_GE(impact.intensity, 0.45);
        EXPECT_LE(impact.intensity, 0.7);
    }
}

TEST(ParticleScenes, heartsBeatTwiceAndPopTheirScale) {
    CelebrationHarness harness;
    auto scene = harness.make(CompletionAnimation::hearts);
    scene->configure(false, false);
    harness.runUntilFinished(*scene);
    ASSERT_EQ(harness.impacts.size(), 2u);
    EXPECT_EQ(harness.impacts[0].intensity, 0.8);
    EXPECT_EQ(harness.impacts[1].intensity, 0.55);
    // Impacts happen on frames, so the 0.14 s between the beats may be off by one frame.
    EXPECT_NEAR(harness.impacts[1].time - harness.impacts[0].time, 0.14, 1.0 / 60 + 1e-9);
    EXPECT_NEAR(HeartsScene::heartScale(0, 2), 0.25, 1e-12);
    // The scale starts at 0.25, overshoots to 1.18 at 0.16 s and settles at 1 by 0.3 s. On top of
    // this comes a slow growth of 0.25 times age over the second argument: 0.16 / 2 = 0.08, so
    // 1.18 x 1.02 = 1.2036.
    EXPECT_NEAR(HeartsScene::heartScale(0.16, 2), 1.18 * (1 + 0.25 * 0.08), 1e-9);
    EXPECT_NEAR(HeartsScene::heartScale(0.3, 2), 1 + 0.25 * 0.15, 1e-9);
}

TEST(ParticleScenes, checkmarkDrawsOnceWithOneImpactAtTheStrokesEnd) {
    // A partly drawn path has two points while the stroke is still on its first leg and three once
    // it has passed the corner. At progress 1 the tip is at 0.42 and 0.30 of the size.
    EXPECT_EQ(CheckmarkScene::checkPath(10, 0.33).size(), 2u);
    EXPECT_EQ(CheckmarkScene::checkPath(10, 0.5).size(), 3u);
    const auto full = CheckmarkScene::checkPath(10, 1);
    EXPECT_NEAR(full.back().x, 4.2, 1e-9);
    EXPECT_NEAR(full.back().y, 3.0, 1e-9);
    for (const bool reduced : {false, true}) {
        CelebrationHarness harness;
        auto scene = harness.make(CompletionAnimation::checkmark);
        scene->configure(reduced, false);
        auto& checkmark = dynamic_cast<CheckmarkScene&>(*scene);
        std::size_t most = 0;
        bool ringShown = false;
        // The harness's runUntilFinished() can't be used here, because particles and rings have to
        // be looked at after every frame. The result is -1 if nothing finishes within 5 s, which
        // the last check of the loop turns into a failure.
        const double took = [&] {
            const double start = harness.time;
            for (double t = 0; t < 5; t += 1.0 / 60) {
                harness.frame(*scene, t);
                most = std::max(most, checkmark.particles().size());
                for (const auto& mark : checkmark.marks()) {
                    // Remembers whether a ring was visible in any frame, as it may be hidden again
                    // by the end.
                    ringShown = ringShown || !mark.rings[0]->isHidden;
                }
                if (harness.finishedCount > 0) {
                    return t - start;
                }
            }
            return -1.0;
        }();
        ASSERT_EQ(harness.impacts.size(), 1u) << reduced;
        EXPECT_NEAR(harness.impacts[0].time, 0.38, 1.0 / 60 + 1e-9);
        EXPECT_EQ(harness.impacts[0].intensity, 0.8);
        // Reduced motion leaves out the 14 particles and the rings, but the stroke and its impact
        // keep their timing.
        EXPECT_EQ(most, reduced ? 0u : 14u);
        EXPECT_EQ(ringShown, !reduced);
        EXPECT_GT(took, 1.24);
    }
}

TEST(ParticleScenes, checkmarkSecondStartHurriesAYoungMark) {
    CelebrationHarness harness;
    auto scene = harness.make(CompletionAnimation::checkmark);
    auto& checkmark = dynamic_cast<CheckmarkScene&>(*scene);
    scene->configure(false, false);
    for (int i = 0; i <= 30; ++i) {
        harness.frame(*scene, i / 60.0);
    }
    // The first mark has been running for 0.5 s. The restart adds a second mark and sets the first
    // one's fade to begin right now instead of letting it play out.
    scene->configure(false, false);
    ASSERT_EQ(checkmark.marks().size(), 2u);
    EXPECT_NEAR(*checkmark.marks()[0].fadeStart, 0.5, 1e-6);
    for (int i = 31; i <= 40; ++i) {
        harness.frame(*scene, i / 60.0);
    }
    // Ten frames, about 0.17 s, are enough for the hurried mark to fade and be removed.
    EXPECT_EQ(checkmark.marks().size(), 1u);
}

TEST(ParticleScenes, glowBorderWalkAndWaveLifetime) {
    struct Case {
        double phase;
        Vec2 point;
        Vec2 normal;
    };
    const double W = 400, H = 800, r = 40;
    // Length of one quarter-circle corner, about 62.8 here. The whole border is then 2 x 320 + 2 x
    // 720 + 4 x 62.8, roughly 2331.
    const double q = std::numbers::pi * r / 2;
    const double L = 2 * (W - 2 * r) + 2 * (H - 2 * r) + 4 * q;
    // The walk starts at the middle of the top edge and runs clockwise with y pointing up. Half
    // the top edge is 160, so 160 + q reaches the right edge at (400, 760). Adding 720, a corner
    // and 320 ends the bottom edge at (40, 0), and one more corner plus 10 is 10 up the left edge.
    // Phase 1 wraps round to the start.
    const std::vector<Case> cases{
        {0, {200, 800}, {0, 1}},
        {1.0, {200, 800}, {0, 1}},
        {(160 + q) / L, {400, 760}, {1, 0}},               // top of the right edge
        {(160 + q + 720 + q + 320) / L, {40, 0}, {0, -1}}, // end of the bottom edge
        {(160 + q + 720 + q + 320 + q + 10) / L, {0, 50}, {-1, 0}},
    };
    for (const auto& c : cases) {
        const auto got = GlowScene::borderPoint(W, H, r, c.phase);
        EXPECT_NEAR(got.point.x, c.point.x, 1e-6) << c.phase;
        EXPECT_NEAR(got.point.y, c.point.y, 1e-6) << c.phase;
        EXPECT_NEAR(got.normal.x, c.normal.x, 1e-9);
        EXPECT_NEAR(got.normal.y, c.normal.y, 1e-9);
    }
    CelebrationHarness harness;
    auto scene = harness.make(CompletionAnimation::glow, {300, 600});
    scene->configure(true, true);
    auto& glow = dynamic_cast<GlowScene&>(*scene);
    ASSERT_EQ(glow.waves().size(), 1u);
    const Vec2 before = glow.waves()[0].lights[0].sprite->position;
    harness.frame(*scene, 0);
    harness.frame(*scene, 0.03);
    // Reduced motion: the light does not travel along the border (corner radius 38 at 300 pt).
    const auto expected = GlowScene::borderPoint(300, 600, 38, glow.waves()[0].lights[0].start);
    // The light sits off the border along its normal, by 0.3 of half the sprite's height, so the
    // normal's sign decides the direction.
    EXPECT_NEAR(glow.waves()[0].lights[0].sprite->position.y - expected.point.y,
                expected.normal.y * 0.3 * glow.waves()[0].lights[0].sprite->size.y / 2, 1e-9);
    (void)before;
    EXPECT_EQ(scene->children().size(), 30u);
    // The run begins at the harness's current time of 0.03 s, which the tolerance of 0.05 s
    // covers.
    const double took = harness.runUntilFinished(*scene);
    EXPECT_NEAR(took, 1.9, 0.05);
    EXPECT_TRUE(scene->children().empty());
}

TEST(ParticleScenes, starsReducedMotionHasNoGlitterAndLightAppearanceAlphaBlends) {
    CelebrationHarness harness;
    auto scene = harness.make(CompletionAnimation::stars);
    scene->configure(true, false);
    const auto& all = particles(scene).particles();
    EXPECT_EQ(all.size(), 1u + 10u); // flash and stars only
    for (const auto& p : all) {
        if (const auto* sprite = dynamic_cast<const SpriteNode*>(p->node.get());
            sprite->texture.kind == TextureKind::softDot) {
            // In light appearance the soft dot is blended by alpha at a fixed opacity of 0.45.
            EXPECT_EQ(sprite->blendMode, BlendMode::alpha);
            EXPECT_EQ(p->opacity, 0.45);
        }
    }
    CelebrationHarness dark;
    dark.lowPower = true;
    auto darkScene = dark.make(CompletionAnimation::stars);
    darkScene->configure(false, true);
    // flash + 14 stars + round(0.6 x 36) = 22 glitter.
    EXPECT_EQ(particles(darkScene).particles().size(), 1u + 14u + 22u);
}

// Every animation plays out and reports finished exactly once, leaving nothing behind.
TEST(ParticleScenes, everyAnimationFinishesOnceAndLeavesAnEmptyScene) {
    for (const auto animation : allCompletionAnimations) {
        CelebrationHarness harness;
        auto scene = harness.make(animation, {1280, 800});
        if (animation == CompletionAnimation::off) {
            EXPECT_EQ(scene, nullptr);
            continue;
        }
        scene->configure(false, true);
        const double took = harness.runUntilFinished(*scene);
        // A scene that never finishes gives -1 and fails here, so this lower limit also catches a
        // timeout.
        EXPECT_GT(took, 0.5) << toRaw(animation);
        EXPECT_LT(took, 9) << toRaw(animation);
        // Half a second of further frames would bring out a second finish report. Each call moves
        // the harness's time on, so the next one starts from the new value.
        for (int i = 0; i < 30; ++i) {
            harness.frame(*scene, harness.time + 1.0 / 60);
        }
        EXPECT_EQ(harness.finishedCount, 1) << toRaw(animation);
        // Fireworks are left out because that scene keeps its sky and its pooled sprites as
        // children for reuse.
        if (animation != CompletionAnimation::fireworks) {
            EXPECT_TRUE(scene->children().empty()) << toRaw(animation);
        }
    }
}

// Every scene draws from the random source it is given; without one it is not built at all.
TEST(CelebrationScenes, everySceneRefusesAnEnvironmentWithoutARandomSource) {
    for (const auto animation : allCompletionAnimations) {
        if (animation == CompletionAnimation::off) {
            continue;
        }
        // A default environment has no random source, and the scene must be refused while it is
        // being built, before any particle is drawn.
        EXPECT_THROW(makeCelebrationScene(animation, {400, 300}, CelebrationEnvironment{}),
                     std::invalid_argument)
            << toRaw(animation);
    }
}
