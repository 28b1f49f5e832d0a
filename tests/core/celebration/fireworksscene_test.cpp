/*
 * Tests the fireworks scene from its launch plan to its last pooled sprite. Configuring draws a
 * plan of launches; rockets then explode into shells whose stars wait in a spawned list and join
 * the live stars on a following frame. Skipping drops the launches still to come and hurries the
 * show into its closing sky fade, after which it reports finished. Some tests read the plan
 * without running a frame, and others move the clock by hand through the harness.
 */
#include "celebrationharness.h"
#include "core/celebration/fireworksscene.h"

#include <gtest/gtest.h>

using namespace brisvel::core;
using brisvel::core::testing::CelebrationHarness;
using Style = FireworksScene::ShellStyle;

namespace {

// The harness must stay declared above the scene, since the scene's environment points into it and
// members are built top down and destroyed bottom up.
struct FireworksFixture : ::testing::Test {
    CelebrationHarness harness;
    std::shared_ptr<FireworksScene> scene =
        std::static_pointer_cast<FireworksScene>(harness.make(CompletionAnimation::fireworks, {1280, 800}));
};

bool isFinaleStyle(Style style) {
    return style == Style::chrysanthemum || style == Style::willow;
}

} // namespace

TEST_F(FireworksFixture, fullPlan_finaleLaunchesAtTheEnd_noStyleRepeats) {
    // Plans are random, so thirty rounds look for a draw that breaks a rule.
    for (int round = 0; round < 30; ++round) {
        scene->configure(false, true);
        const auto plan = scene->lastPlan();
        const auto n = plan.size();
        ASSERT_GE(n, 5u);
        ASSERT_LE(n, 7u);
        for (std::size_t j = 0; j < n; ++j) {
            // The last two launches form the finale: in a plan of five, those at indices 3 and 4.
            EXPECT_EQ(plan[j].isFinale, j >= n - 2);
            if (j == 0) {
                EXPECT_EQ(plan[j].delay, 0);
                EXPECT_GE(plan[j].flightTime, 0.5);
                EXPECT_LE(plan[j].flightTime, 0.6);
            } else {
                EXPECT_GE(plan[j].flightTime, 0.7);
                EXPECT_NE(plan[j].style, plan[j - 1].style);
                const double gap = plan[j].delay - plan[j - 1].delay;
                // Only the last launch follows a finale launch, so the short gap makes the two
                // finale shells go up almost together. All earlier gaps are the longer, ordinary
                // ones.
                if (plan[j - 1].isFinale) {
                    EXPECT_GE(gap, 0.06);
                    EXPECT_LE(gap, 0.18);
                } else {
                    EXPECT_GE(gap, 0.30);
                    EXPECT_LE(gap, 0.52);
                }
            }
            const double low = plan[j].isFinale ? 0.62 : 0.55;
            EXPECT_GE(plan[j].heightFraction, low);
            // Each launch in its own strip of the width.
            std::vector<int> strips;
            for (const auto& launch : plan) {
                // Scaling by the launch count and cutting off the fraction gives the strip index:
                // with five launches, 0.37 becomes 1.85 and so strip 1. After sorting, two
                // launches in one strip would be neighbours, and std::unique would then return
                // something before the end.
                strips.push_back(static_cast<int>(launch.xFraction * static_cast<double>(n)));
            }
            std::sort(strips.begin(), strips.end());
            EXPECT_EQ(std::unique(strips.begin(), strips.end()), strips.end());
        }
        EXPECT_TRUE(isFinaleStyle(plan.back().style));
        // The next plan never starts with this plan's last style.
        const Style last = plan.back().style;
        // The last style has to be remembered across configure() calls, even though nothing of the
        // first plan has been launched yet.
        scene->configure(false, true);
        EXPECT_NE(scene->lastPlan().front().style, last);
        scene->skip();
    }
}

TEST_F(FireworksFixture, reducedMotion_twoOrdinaryLaunches) {
    scene->configure(true, false);
    const auto plan = scene->lastPlan();
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_FALSE(plan[0].isFinale || plan[1].isFinale);
    EXPECT_GE(plan[1].delay, 0.30);
    EXPECT_LE(plan[1].delay, 0.52);
    // Both are still waiting, because no frame has run since configure().
    EXPECT_EQ(scene->scheduledLaunches(), 2);
}

TEST_F(FireworksFixture, skipBeforeFirstLaunch_finishesAfterTheSkyFade_secondSkipDoesNothing) {
    scene->configure(false, true);
    scene->skip();
    scene->skip();
    EXPECT_TRUE(scene->rockets().empty());
    EXPECT_EQ(scene->scheduledLaunches(), 0);
    EXPECT_TRUE(scene->stars().empty());
    const double took = harness.runUntilFinished(*scene);
    EXPECT_GE(took, 0.45);
    // The fade lasts 0.45 s. Up to two frames are allowed on top, since both its start and its end
    // can fall only on a frame.
    EXPECT_LE(took, 0.45 + 2.0 / 60 + 1e-9);
    EXPECT_EQ(harness.finishedCount, 1);
}

TEST_F(FireworksFixture, configureDuringClosingFade_cancelsTheFinishAndPlaysAgain) {
    scene->configure(true, true);
    scene->skip();
    harness.frame(*scene, 0);
    EXPECT_TRUE(scene->isFinishing());
    harness.frame(*scene, 0.2);
    // 0.2 s lies inside the 0.45 s fade, so the finish is still pending. The frames up to 1.0 s
    // then pass the moment it would have been due.
    scene->configure(true, true);
    EXPECT_FALSE(scene->isFinishing());
    for (double t = 0.2; t < 1.0; t += 1.0 / 60) {
        harness.frame(*scene, t);
    }
    EXPECT_EQ(harness.finishedCount, 0);
    EXPECT_GT(scene->sky().alpha, 0.3);
    harness.runUntilFinished(*scene);
    EXPECT_EQ(harness.finishedCount, 1);
}

TEST_F(FireworksFixture, shellsAndBursts) {
    const double s = sceneScale(scene->size());
    for (int i = 0; i < 200; ++i) {
        // The last argument caps the radius. At s = 1 a willow finale ranges from 105 x 1.18 x
        // 1.05 = 130.1 to 179.7, below the cap of 512 used here. The peony that follows gets a cap
        // of 100 and lands exactly on it.
        const auto willow = scene->makeShell(Style::willow, true, s, 0.4 * 1280);
        EXPECT_GE(willow.radius, 105 * s * 1.18 * 1.05 - 1e-9);
        EXPECT_LE(willow.radius, std::min(145 * s * 1.18 * 1.05, 0.4 * 1280) + 1e-9);
        EXPECT_EQ(willow.colors.size(), 1u);
        const auto capped = scene->makeShell(Style::peony, true, s, 100);
        EXPECT_EQ(capped.radius, 100);
    }
    scene->configure(false, false);
    for (int i = 0; i < 50; ++i) {
        scene->skip();
        const auto crossette = scene->makeShell(Style::crossette, false, s, 500);
        // Counting the growth rather than the total keeps stars left from earlier rounds out of
        // the check.
        const std::size_t before = scene->spawned().size();
        scene->explode(crossette, {600, 500}, {0, 0});
        EXPECT_GE(scene->spawned().size() - before, 8u);
    }
}

TEST_F(FireworksFixture, crossetteStarsSplitIntoFourFragmentsAndAFlash) {
    scene->configure(true, true);
    scene->skip();
    scene->spawnStar(FireworksScene::recipe("crossette"), {1, 0, 0, 1}, {600, 400}, {100, 0}, 1);
    harness.frame(*scene, 0);
    harness.frame(*scene, 1.0 / 60); // joins `stars`
    ASSERT_EQ(scene->stars().size(), 1u);
    // Copied out, because the star itself is gone once it has split. At four times the speed even
    // the latest split, 0.56 s, comes after 0.14 s, well before the loop's limit of 0.4 s.
    const double splitAt = *scene->stars()[0].splitAt;
    EXPECT_GE(splitAt, 0.42);
    EXPECT_LE(splitAt, 0.56);
    double t = 1.0 / 60;
    while (scene->stars().size() == 1 && t < 0.4) { // skipping: four times faster
        t += 1.0 / 60;
        harness.frame(*scene, t);
    }
    // The pieces are spawned during one frame and join the live stars on the next, hence one more
    // frame before counting.
    t += 1.0 / 60;
    harness.frame(*scene, t);
    // Four fragments and one flash; the original star no longer counts.
    ASSERT_EQ(scene->stars().size(), 5u);
    int white = 0;
    for (const auto& star : scene->stars()) {
        white += star.color == CelebrationColor::white(1) ? 1 : 0;
    }
    EXPECT_EQ(white, 1);
}

TEST_F(FireworksFixture, peakShow_embersStopAtTheCap_spritesAreReused) {
    harness.lowPower = false;
    std::size_t peak = 0;
    double t = 0;
    scene->configure(false, true);
    for (int round = 0; round < 4; ++round) {
        // Willow finales on top of each other: the heaviest frames of a show.
        for (int k = 0; k < 6; ++k) {
            scene->launchRocket(Style::willow, true, k / 6.0 + 0.05, 0.7, 0.5);
        }
        for (int f = 0; f < 60; ++f) {
            t += 1.0 / 60;
            harness.frame(*scene, t);
            // Both lists are added up, since stars waiting to join already count towards the load
            // of that frame.
            peak = std::max(peak, scene->stars().size() + scene->spawned().size());
        }
    }
    EXPECT_GT(peak, 2000u);
    // Embers stop at the cap; one frame's bursts and fragments may overshoot it a little.
    EXPECT_LT(peak, FireworksScene::kEmberCap + 700);
    harness.runUntilFinished(*scene);
    EXPECT_EQ(scene->pooledSprites() + 1, scene->children().size()); // every sprite but the sky pooled
}
