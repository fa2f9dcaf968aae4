#pragma once
#include <cstdint>

namespace Quorvex {

/// The haptic effects the library can play.
enum class HapticTypes : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

}  // namespace Quorvex
