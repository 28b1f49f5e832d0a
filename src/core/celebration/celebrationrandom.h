#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace brisvel::core {

// A source of uniformly distributed 64-bit words. Every random choice of the celebrations comes from
// one; the app uses the system's secure source, tests a seeded one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t next() = 0;
};

// The operating system's secure random source, read in blocks so that a busy frame does not make one
// system call per draw.
class SystemRandomSource final : public RandomSource {
public:
    std::uint64_t next() override;

private:
    std::array<std::uint64_t, 256> m_block{};
    std::size_t m_used = 256;
};

// A deterministic source (SplitMix64) for tests and benchmarks.
class SeededRandomSource final : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() override;

private:
    std::uint64_t m_state;
};

// A value uniform in 0..<n by multiply-and-reject (no modulo bias). n must be above 0.
std::uint64_t randomBelow(RandomSource& random, std::uint64_t n);
// A double uniform in the closed range lower...upper (53-bit grid, upper included).
double randomClosed(RandomSource& random, double lower, double upper);
// A double uniform in the half-open range lower..<upper.
double randomHalfOpen(RandomSource& random, double lower, double upper);
// True when bit 17 of a fresh word is clear.
bool randomBool(RandomSource& random);

// Fisher-Yates from the front.
template <typename T> void shuffle(RandomSource& random, std::vector<T>& values) {
    if (values.size() < 2) {
        return;
    }
    for (std::size_t j = 0; j + 1 < values.size(); ++j) {
        const auto k = static_cast<std::size_t>(randomBelow(random, values.size() - j));
        std::swap(values[j], values[j + k]);
    }
}

// The element at randomBelow(count); the list must not be empty.
template <typename T> const T& randomElement(RandomSource& random, const std::vector<T>& values) {
    return values[static_cast<std::size_t>(randomBelow(random, values.size()))];
}

} // namespace brisvel::core
