/*
 * Computes easing curves as plain functions of progress t and finds them by enum value or by name.
 * ApplyEase in the header answers Linear, OutQuad and InQuad itself and sends other curves to
 * ApplyEaseTable, which indexes kTable and calls the function stored there. EaseName and ParseEase
 * read the same table, so a new curve needs an enum value, a function and a row.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace Engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;          // about 10% overshoot
// A stronger pull for the two-sided curve, whose halves are each scaled by 0.5: 1.70158 * 1.525 is
// about 2.595.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;

struct Entry {
    Ease ease;
    const char* name;
    float (*fn)(float);
};
// Rows are found by position, so they must stand in the order of the enum; the assertion below
// checks only how many there are.
constexpr Entry kTable[] = {
    {Ease::Linear, "Linear", EaseLinear},
    {Ease::InSine, "InSine", EaseSineIn}, {Ease::OutSine, "OutSine", EaseSineOut},
    {Ease::InOutSine, "InOutSine", EaseSineInOut},
    {Ease::InQuad, "InQuad", EaseQuadIn}, {Ease::OutQuad, "OutQuad", EaseQuadOut},
    {Ease::InOutQuad, "InOutQuad", EaseQuadInOut},
    {Ease::InCubic, "InCubic", EaseCubicIn}, {Ease::OutCubic, "OutCubic", EaseCubicOut},
    {Ease::InOutCubic, "InOutCubic", EaseCubicInOut},
    {Ease::InQuart, "InQuart", EaseQuartIn}, {Ease::OutQuart, "OutQuart", EaseQuartOut},
    {Ease::InOutQuart, "InOutQuart", EaseQuartInOut},
    {Ease::InQuint, "InQuint", EaseQuintIn}, {Ease::OutQuint, "OutQuint", EaseQuintOut},
    {Ease::InOutQuint, "InOutQuint", EaseQuintInOut},
    {Ease::InExpo, "InExpo", EaseExpoIn}, {Ease::OutExpo, "OutExpo", EaseExpoOut},
    {Ease::InOutExpo, "InOutExpo", EaseExpoInOut},
    {Ease::InCirc, "InCirc", EaseCircIn}, {Ease::OutCirc, "OutCirc", EaseCircOut},
    {Ease::InOutCirc, "InOutCirc", EaseCircInOut},
    {Ease::InBack, "InBack", EaseBackIn}, {Ease::OutBack, "OutBack", EaseBackOut},
    {Ease::InOutBack, "InOutBack", EaseBackInOut},
    {Ease::InElastic, "InElastic", EaseElasticIn}, {Ease::OutElastic, "OutElastic", EaseElasticOut},
    {Ease::InOutElastic, "InOutElastic", EaseElasticInOut},
    {Ease::InBounce, "InBounce", EaseBounceIn}, {Ease::OutBounce, "OutBounce", EaseBounceOut},
    {Ease::InOutBounce, "InOutBounce", EaseBounceInOut},
};
constexpr size_t kCount = sizeof(kTable) / sizeof(kTable[0]);
static_assert(kCount == static_cast<size_t>(Ease::InOutBounce) + 1, "every curve has a table entry");
}  // namespace

float ApplyEaseTable(Ease ease, float t) {
    // A negative enum value becomes a huge size_t, so one comparison catches both ends; an unknown
    // curve then returns t unchanged.
    const auto i = static_cast<size_t>(ease);
    return i < kCount ? kTable[i].fn(t) : t;
}

const char* EaseName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kCount ? kTable[i].name : "Unknown";
}

// Compares whole names, case included. The "Unknown" that EaseName gives for a bad value has no
// row, so it does not parse back.
bool ParseEase(const char* name, Ease& out) {
    if (!name) return false;
    for (const Entry& e : kTable)
        if (std::strcmp(e.name, name) == 0) {
            out = e.ease;
            return true;
        }
    return false;
}

float EaseLinear(float t) { return t; }

float EaseSineIn(float t) { return 1.0f - std::cos(t * kPi * 0.5f); }
float EaseSineOut(float t) { return std::sin(t * kPi * 0.5f); }
float EaseSineInOut(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

float EaseQuadIn(float t) { return t * t; }
// Equals 1 - (1 - t)^2, so 0.5 gives 0.75. ApplyEase repeats this formula and InQuad's inline;
// change both places together.
float EaseQuadOut(float t) { return t * (2.0f - t); }
float EaseQuadInOut(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t); }

float EaseCubicIn(float t) { return t * t * t; }
float EaseCubicOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
// Each half is the cubic at half size, and the factor 4 makes them meet in the middle: 4 * 0.125 =
// 0.5. The quartic and quintic forms need 8 and 16 for the same reason.
float EaseCubicInOut(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = 1.0f - t;
    return 1.0f - 4.0f * u * u * u;
}

float EaseQuartIn(float t) { return t * t * t * t; }
float EaseQuartOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u * u;
}
float EaseQuartInOut(float t) {
    if (t < 0.5f) return 8.0f * t * t * t * t;
    const float u = 1.0f - t;
    return 1.0f - 8.0f * u * u * u * u;
}

float EaseQuintIn(float t) { return t * t * t * t * t; }
float EaseQuintOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u * u * u;
}
float EaseQuintInOut(float t) {
    if (t < 0.5f) return 16.0f * t * t * t * t * t;
    const float u = 1.0f - t;
    return 1.0f - 16.0f * u * u * u * u * u;
}

// The exponential curves are pinned at their ends, which the formula alone only approaches.
float EaseExpoIn(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float EaseExpoOut(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float EaseExpoInOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // Both exponents are 0 at t = 0.5, so the halves meet at 0.5.
    return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
}

// The max keeps the root's argument from going negative when t leaves 0..1, which would give NaN:
// at t = 1.2, 1 - 1.44 becomes 0 and the result is 1.
float EaseCircIn(float t) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t)); }
float EaseCircOut(float t) {
    const float u = t - 1.0f;
    return std::sqrt(std::max(0.0f, 1.0f - u * u));
}
float EaseCircInOut(float t) {
    if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t)));
    const float u = 2.0f * t - 2.0f;
    return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - u * u)) + 1.0f);
}

// The bracket is negative until t is about 0.63, so the curve first dips below 0: t = 0.5 gives
// 0.25 * (1.35079 - 1.70158), about -0.088.
float EaseBackIn(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float EaseBackOut(float t) {
    const float u = t - 1.0f;
    return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
}
float EaseBackInOut(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
    }
    const float u = 2.0f * t - 2.0f;
    return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
}

float EaseElasticIn(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // A shift of a quarter period brings the sine to -1 where u is 0, so the formula runs into 1
    // at the end; at t = 0 it would miss 0 slightly, hence the early return.
    const float s = kElasticPeriod / 4.0f;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / kElasticPeriod);
}
// The first peak comes at t = 0.15, where the sine is 1: 2^-1.5 + 1 is about 1.354.
float EaseElasticOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = kElasticPeriod / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / kElasticPeriod) + 1.0f;
}
float EaseElasticInOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float p = kElasticPeriod * 1.5f;
    const float s = p / 4.0f;
    // u runs from -1 to 1 and the branches meet at u = 0, where the sine is -1: 0.5 * -1 + 1 =
    // 0.5.
    const float u = 2.0f * t - 1.0f;
    if (u < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / p);
    return 0.5f * std::pow(2.0f, -10.0f * u) * std::sin((u - s) * 2.0f * kPi / p) + 1.0f;
}

// Four parabolas with the same steepness n = d * d, each touching 1 where it meets the next. The
// second spans 1/d to 2/d around 1.5/d: its lowest point is 0.75, and at its edges n * (0.5/d)^2
// adds the missing 0.25.
float EaseBounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
// The falling bounce played backwards and upside down: t = 0.5 gives 1 - 0.765625 = 0.234375.
float EaseBounceIn(float t) { return 1.0f - EaseBounceOut(1.0f - t); }
float EaseBounceInOut(float t) {
    return t < 0.5f ? 0.5f * EaseBounceIn(2.0f * t) : 0.5f * EaseBounceOut(2.0f * t - 1.0f) + 0.5f;
}

}  // namespace Engine
