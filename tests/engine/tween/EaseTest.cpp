/*
 * Checks the easing functions at known points, then the name lookup and the keyed curve. The
 * parameterised table feeds ApplyEase one curve, time and expected value per case, while a
 * separate loop walks the enum to check both ends and the trip from EaseName back through
 * ParseEase. EaseCurve is tested by itself, with keys whose results follow from the Hermite
 * polynomial.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"
#include "engine/tween/EaseCurve.h"

using Engine::Ease;

namespace {

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

class EaseTable : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseTable, ValueAtKnownPoint) {
    const EasePoint& p = GetParam();
    EXPECT_NEAR(Engine::ApplyEase(p.ease, p.t), p.expected, 1e-4f) << Engine::EaseName(p.ease) << " at " << p.t;
}

// InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, and at 0.75 it mirrors to 1 - 0.125 = 0.875. Back and
// Elastic overshoot, so expected values below 0 or above 1 are right and a clamp in ApplyEase
// would fail here.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTable,
    ::testing::Values(EasePoint{Ease::Linear, 0.3f, 0.3f}, EasePoint{Ease::InSine, 0.5f, 0.292893f},
                      EasePoint{Ease::OutSine, 0.5f, 0.707107f}, EasePoint{Ease::InOutSine, 0.25f, 0.146447f},
                      EasePoint{Ease::InQuad, 0.5f, 0.25f}, EasePoint{Ease::OutQuad, 0.5f, 0.75f},
                      EasePoint{Ease::InOutQuad, 0.25f, 0.125f}, EasePoint{Ease::InOutQuad, 0.75f, 0.875f},
                      EasePoint{Ease::InCubic, 0.5f, 0.125f}, EasePoint{Ease::OutCubic, 0.5f, 0.875f},
                      EasePoint{Ease::InOutCubic, 0.25f, 0.0625f}, EasePoint{Ease::InQuart, 0.5f, 0.0625f},
                      EasePoint{Ease::OutQuart, 0.5f, 0.9375f}, EasePoint{Ease::InOutQuart, 0.75f, 0.96875f},
                      EasePoint{Ease::InQuint, 0.5f, 0.03125f}, EasePoint{Ease::OutQuint, 0.5f, 0.96875f},
                      EasePoint{Ease::InOutQuint, 0.25f, 0.015625f}, EasePoint{Ease::InExpo, 0.5f, 0.03125f},
                      EasePoint{Ease::OutExpo, 0.5f, 0.96875f}, EasePoint{Ease::InOutExpo, 0.25f, 0.015625f},
                      EasePoint{Ease::InCirc, 0.5f, 0.133975f}, EasePoint{Ease::OutCirc, 0.5f, 0.866025f},
                      EasePoint{Ease::InOutCirc, 0.25f, 0.066987f}, EasePoint{Ease::InBack, 0.5f, -0.0876975f},
                      EasePoint{Ease::OutBack, 0.5f, 1.0876975f}, EasePoint{Ease::InOutBack, 0.5f, 0.5f},
                      EasePoint{Ease::InElastic, 0.5f, -0.015625f}, EasePoint{Ease::OutElastic, 0.5f, 1.015625f},
                      EasePoint{Ease::InOutElastic, 0.5f, 0.5f}, EasePoint{Ease::OutBounce, 0.5f, 0.765625f},
                      EasePoint{Ease::InBounce, 0.5f, 0.234375f}, EasePoint{Ease::InOutBounce, 0.5f, 0.5f}));

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndNamesRoundTrip) {
    // The walk relies on enumerators running without gaps from 0 to InOutBounce; one added after
    // InOutBounce would not be visited.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        EXPECT_NEAR(Engine::ApplyEase(e, 0.0f), 0.0f, 1e-5f) << Engine::EaseName(e);
        EXPECT_NEAR(Engine::ApplyEase(e, 1.0f), 1.0f, 1e-5f) << Engine::EaseName(e);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(Engine::ParseEase(Engine::EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    // Starts at something other than Linear, so a failed parse that resets its output would show.
    Ease untouched = Ease::OutBack;
    EXPECT_FALSE(Engine::ParseEase("NoSuchCurve", untouched));
    EXPECT_FALSE(Engine::ParseEase(nullptr, untouched));
    EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(EaseCurve, HermiteSegmentsFollowValuesAndTangents) {
    // Flat tangents give the smoothstep polynomial 3s^2 - 2s^3.
    const Engine::EaseCurve smooth = Engine::EaseCurve::EaseInOut();
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625, which a straight line would miss; the midpoint alone
    // cannot tell the two apart.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);
    // Tangent 1 at both ends is a straight line.
    EXPECT_NEAR(Engine::EaseCurve::Linear().Evaluate(0.3f), 0.3f, 1e-6f);

    // Keys out of order are sorted; a middle key is hit exactly; outside the keys the curve is flat.
    Engine::EaseCurve bump({{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(bump.Evaluate(0.5f), 2.0f, 1e-6f);
    // Halfway through the first segment s is 0.5, so the flat-tangent blend is 0.5 and the value
    // is half of 2.
    EXPECT_NEAR(bump.Evaluate(0.25f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(bump.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(bump.Evaluate(2.0f), 0.0f);

    // A key at an existing time replaces it; an empty curve reads as linear progress.
    bump.AddKey({0.5f, 1.0f, 0.0f, 0.0f});
    EXPECT_EQ(bump.Keys().size(), 3u);
    EXPECT_NEAR(bump.Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Engine::EaseCurve().Evaluate(0.7f), 0.7f);
    // A NaN time compares false with everything and would break the key order, so the key is
    // dropped.
    bump.AddKey({std::nanf(""), 5.0f, 0.0f, 0.0f});
    EXPECT_EQ(bump.Keys().size(), 3u);
}

}  // namespace
