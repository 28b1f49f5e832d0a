/*
 * Checks the integer, range, boolean and shuffle helpers that draw from a RandomSource, and the
 * colour helpers for rainbow and HSB values. Exact results come from a source that replays chosen
 * 64-bit words, while spread and range are checked with a seeded generator so that runs repeat.
 */
#include "core/celebration/celebrationcolor.h"
#include "core/celebration/celebrationrandom.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace brisvel::core;

namespace {

// Hands out the given words in order.
class ScriptedSource final : public RandomSource {
public:
    explicit ScriptedSource(std::vector<std::uint64_t> words) : m_words(std::move(words)) {}
    // Reading past the script throws through at(), so a helper that draws more words than planned
    // fails the test instead of getting made-up values.
    std::uint64_t next() override { return m_words.at(m_index++); }
    std::size_t used() const { return m_index; }

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_index = 0;
};

} // namespace

TEST(CelebrationRandom, randomBelow_takesHighWordOfProductAndRejectsBiasedLowWords) {
    // n = 3: t = 2^64 mod 3 = 1. A first word whose product has low word 0 is rejected.
    ScriptedSource rejected({0, UINT64_MAX});
    // The second word is accepted: (2^64 - 1) x 3 has high word 2, which is the result, and low
    // word 2^64 - 3, far above the threshold of 1.
    EXPECT_EQ(randomBelow(rejected, 3), 2u);
    EXPECT_EQ(rejected.used(), 2u);
    // (2^63 + 1) x 10 is 5 x 2^64 + 10. The low word 10 is not below 2^64 mod 10 = 6, so the high
    // word 5 is returned. Plain 2^63 would leave low word 0 and be rejected.
    ScriptedSource half({(std::uint64_t{1} << 63) + 1});
    EXPECT_EQ(randomBelow(half, 10), 5u);
}

TEST(CelebrationRandom, closedRangeReachesBothEnds_boolReadsBit17) {
    // 2^10 x (2^53 + 1) stays below 2^64, so the draw is 0 and maps to the lower end. A zero word
    // wouldn't do, because its low word 0 is rejected.
    ScriptedSource low({std::uint64_t{1} << 10});
    EXPECT_EQ(randomClosed(low, 2, 5), 2);
    // randomBelow(2^53 + 1) of the largest word is 2^53: the upper end.
    ScriptedSource high({UINT64_MAX});
    EXPECT_EQ(randomClosed(high, 2, 5), 5);
    // A clear bit 17 means true and a set one false; the third word, with every other bit set,
    // shows that no other bit matters.
    ScriptedSource bits({0, std::uint64_t{1} << 17, ~(std::uint64_t{1} << 17)});
    EXPECT_TRUE(randomBool(bits));
    EXPECT_FALSE(randomBool(bits));
    EXPECT_TRUE(randomBool(bits));
}

TEST(CelebrationRandom, drawsStayInRangeAndCoverIt_shuffleIsAPermutation) {
    // Each of the seven values is expected about 1000 times, so the 850 below leaves room for
    // normal scatter, and the fixed seed keeps the outcome the same on every run.
    SeededRandomSource random(42);
    std::map<std::uint64_t, int> seen;
    for (int i = 0; i < 7000; ++i) {
        const auto value = randomBelow(random, 7);
        ASSERT_LT(value, 7u);
        ++seen[value];
    }
    for (const auto& [value, times] : seen) {
        EXPECT_GT(times, 850) << value;
    }
    for (int i = 0; i < 1000; ++i) {
        const double value = randomHalfOpen(random, -1, 1);
        ASSERT_GE(value, -1);
        ASSERT_LT(value, 1);
    }
    std::vector<int> values{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    shuffle(random, values);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(CelebrationColor, rainbowWrapsWholeTurnsAndBlendsNeighbours) {
    EXPECT_EQ(rainbowColor(0), rainbowPalette().front());
    EXPECT_EQ(rainbowColor(1.25), rainbowColor(0.25));
    EXPECT_EQ(rainbowColor(-0.75), rainbowColor(0.25));
    // One turn spans seven palette steps, so 0.5 / 7 lies halfway between the first and second
    // colours.
    const CelebrationColor half = rainbowColor(0.5 / 7);
    const CelebrationColor expected = lerpColor(rainbowPalette()[0], rainbowPalette()[1], 0.5);
    EXPECT_NEAR(half.red, expected.red, 1e-12);
    EXPECT_NEAR(half.blue, expected.blue, 1e-12);
}

TEST(CelebrationColor, hsbRoundTrip) {
    for (const auto& color : confettiPalette()) {
        const CelebrationColor back = fromHsb(toHsb(color));
        EXPECT_NEAR(back.red, color.red, 1e-9);
        EXPECT_NEAR(back.green, color.green, 1e-9);
        EXPECT_NEAR(back.blue, color.blue, 1e-9);
    }
}
