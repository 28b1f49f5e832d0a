/*
 * Derives a repeatable UUID by hashing the text twice and joining the results. A change to the
 * constants or the byte layout changes the identifier a text gives.
 */
#include "core/models/stableuuid.h"

#include <cstdint>

namespace brisvel::core {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

std::uint64_t fnv1a(std::string_view text, std::uint64_t basis) {
    std::uint64_t hash = basis;
    for (const char ch : text) {
        // The cast stops bytes from 0x80 up being sign-extended where char is signed.
        hash ^= static_cast<std::uint8_t>(ch);
        hash *= kFnvPrime;
    }
    return hash;
}

} // namespace

Uuid stableUUID(std::string_view text) {
    const std::uint64_t swappedBasis = (kFnvOffsetBasis << 32) | (kFnvOffsetBasis >> 32);
    const std::uint64_t halves[2] = {fnv1a(text, kFnvOffsetBasis), fnv1a(text, swappedBasis)};
    Uuid::Bytes bytes{};
    for (std::size_t half = 0; half < 2; ++half) {
        for (std::size_t i = 0; i < 8; ++i) {
            bytes[half * 8 + i] = static_cast<std::uint8_t>(halves[half] >> (56 - 8 * i));
        }
    }
    // Only the upper bits are replaced: 0x3C becomes 0x8C here.
    bytes[6] = static_cast<std::uint8_t>(0x80 | (bytes[6] & 0x0F));
    bytes[8] = static_cast<std::uint8_t>(0x80 | (bytes[8] & 0x3F));
    return Uuid(bytes);
}

} // namespace brisvel::core
