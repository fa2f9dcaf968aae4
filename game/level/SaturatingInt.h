#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace Game {

// Money, prices and earnings are 32-bit; sums that would leave that range stop at its limits
// instead of wrapping round to a negative balance or a free purchase.

inline int SaturateToInt(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

/// a + b, held at the 32-bit limits.
inline int SaturatingAdd(int a, int b) { return SaturateToInt(std::int64_t{a} + b); }

/// base + step × count, held at the 32-bit limits (the product of two ints fits 64 bits).
inline int SaturatingMultiplyAdd(int base, int step, int count) {
    const std::int64_t product = std::int64_t{step} * count;
    const std::int64_t sum = product + base;
    return SaturateToInt(sum);
}

/// A float truncated towards zero, held at the 32-bit limits; NaN reads 0.
inline int SaturatingTruncate(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace Game
