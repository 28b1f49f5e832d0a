/*
 * Multiplies, adds and negates 64-bit integers through the compiler's overflow builtins, which
 * report whether the exact result fits.
 */
#pragma once

#include <cstdint>
#include <optional>

namespace brisvel::core {

// Integer arithmetic on stored values: absent instead of overflowing.
inline std::optional<std::int64_t> checkedMul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

inline std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) {
        return std::nullopt;
    }
    return out;
}

// Absent only for the lowest 64-bit value, whose positive counterpart does not fit.
inline std::optional<std::int64_t> checkedNeg(std::int64_t a) {
    return checkedMul(a, -1);
}

} // namespace brisvel::core
