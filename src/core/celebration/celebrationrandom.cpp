/*
 * Supplies random words and turns them into bounded integers, doubles and booleans. Both double
 * functions go through randomBelow, which draws from the source it is given, so a seeded source
 * repeats its values only while the order of draws stays the same. The sources change their own
 * state without a lock, so threads must not share one unguarded.
 */
#include "core/celebration/celebrationrandom.h"

#include <cassert>
#include <cmath>
#include <random>
#include <sys/random.h>

namespace brisvel::core {

namespace {
// NOLINTNEXTLINE(modernize-use-using): only a typedef takes __extension__, which -Wpedantic needs here
__extension__ typedef unsigned __int128 Wide;
} // namespace

std::uint64_t SystemRandomSource::next() {
    // The index starts at the block's size, so the first call fills the block.
    if (m_used == m_block.size()) {
        auto* bytes = reinterpret_cast<unsigned char*>(m_block.data());
        std::size_t filled = 0;
        const std::size_t total = sizeof(m_block);
        while (filled < total) {
            // The kernel may return fewer bytes than asked for, hence the loop and the offset.
            const ssize_t got = getrandom(bytes + filled, total - filled, 0);
            if (got <= 0) {
                // No kernel source (never on a current Linux): the standard library's device.
                std::random_device device;
                // Two device values make up one word, and the whole block is rewritten, including
                // bytes already read.
                for (auto& word : m_block) {
                    word = (static_cast<std::uint64_t>(device()) << 32) ^ device();
                }
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        m_used = 0;
    }
    return m_block[m_used++];
}

std::uint64_t SeededRandomSource::next() {
    m_state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t randomBelow(RandomSource& random, std::uint64_t n) {
    assert(n > 0);
    // The high half of the 128-bit product is the result in 0 to n - 1; the low half shows whether
    // the draw must be rejected.
    Wide product = static_cast<Wide>(random.next()) * n;
    auto low = static_cast<std::uint64_t>(product);
    if (low < n) {
        // This is 2^64 mod n, computed only when a rejection is possible. For n = 3 it is 1, so
        // only a low half of 0 is redrawn and the remaining words split evenly.
        const std::uint64_t t = (0 - n) % n;
        while (low < t) {
            product = static_cast<Wide>(random.next()) * n;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

double randomClosed(RandomSource& random, double lower, double upper) {
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 53;
    // One more value than there are steps, so that the upper end has its own draw.
    const std::uint64_t k = randomBelow(random, kSteps + 1);
    // Returned directly, so rounding in the formula below cannot miss the bound.
    if (k == kSteps) {
        return upper;
    }
    return lower + (upper - lower) * (static_cast<double>(k) * 0x1p-53);
}

double randomHalfOpen(RandomSource& random, double lower, double upper) {
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 53;
    const std::uint64_t k = randomBelow(random, kSteps);
    return lower + (upper - lower) * (static_cast<double>(k) * 0x1p-53);
}

bool randomBool(RandomSource& random) {
    return (random.next() & (std::uint64_t{1} << 17)) == 0;
}

} // namespace brisvel::core
