#pragma once

#include <cstddef>

namespace brisvel::core {

// Combines a hash into a seed; the hashes of the records feed their fields in order through it.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
}

} // namespace brisvel::core
