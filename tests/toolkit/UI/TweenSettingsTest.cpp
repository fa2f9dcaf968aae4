/*
 * Checks the tween settings record by itself and then by its effect on a running tween. The first
 * two tests need no runtime: they read the default values and follow the chained setters on one
 * record. The last test passes differing records through Apply, plays a float from 0 to 1 and
 * compares where it stands at a chosen moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "RuntimeFixture.h"
#include "engine/tween/TweenModule.h"
#include "toolkit/UI/TweenSettings.h"

using namespace Engine;
using QuickPrototyping::UI::Extensions;
using QuickPrototyping::UI::TweenSettings;

namespace {

TEST(TweenSettingsRecord, DefaultsAndInterfaceSettings) {
    const TweenSettings d;
    EXPECT_FLOAT_EQ(d.Duration(), 1.0f);
    EXPECT_FALSE(d.UseCurve());
    EXPECT_EQ(d.Ease(), Ease::OutQuad);
    EXPECT_TRUE(d.AnimationCurve().Empty());
    EXPECT_EQ(d.Loops(), 0);
    EXPECT_FALSE(d.HasLoops());
    EXPECT_EQ(d.LoopType(), LoopType::Yoyo);
    EXPECT_EQ(d.UpdateType(), UpdateType::Normal);
    EXPECT_TRUE(d.IsindependentUpdate());

    // The interface settings differ from the plain defaults checked above in duration, 0.5 s in
    // place of 1 s.
    const TweenSettings ui = TweenSettings::GetUISettings();
    EXPECT_FLOAT_EQ(ui.Duration(), 0.5f);
    EXPECT_EQ(ui.Ease(), Ease::OutQuad);
    EXPECT_FALSE(ui.UseCurve());
    EXPECT_FALSE(ui.HasLoops());
    EXPECT_EQ(ui.LoopType(), LoopType::Yoyo);
    EXPECT_TRUE(ui.IsindependentUpdate());
}

TEST(TweenSettingsRecord, FluentSettersChangeAndReturnTheSameRecord) {
    TweenSettings s;
    const EaseCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    // The innermost call runs first: duration, curve, loops, then the update flag. Each setter
    // returns the record it was given, so the chain changes s itself and no copy, as the address
    // check below shows.
    TweenSettings& r = Extensions::SetIsIndependentUpdate(
        Extensions::SetLoops(Extensions::SetEase(Extensions::SetDuration(s, 2.0f), curve), 3, LoopType::Restart),
        false);
    EXPECT_EQ(&r, &s);
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    EXPECT_TRUE(s.UseCurve()) << "a custom curve switches the curve on";
    EXPECT_EQ(s.AnimationCurve().Keys().size(), 2u);
    EXPECT_EQ(s.Loops(), 3);
    EXPECT_TRUE(s.HasLoops());
    EXPECT_EQ(s.LoopType(), LoopType::Restart);
    EXPECT_FALSE(s.IsindependentUpdate());

    EXPECT_EQ(&Extensions::SetEase(s, Ease::Linear), &s);
    EXPECT_FALSE(s.UseCurve()) << "a standard curve after a custom one switches back";
    EXPECT_EQ(s.Ease(), Ease::Linear);
    // The switch can also be set alone, without passing a curve again.
    Extensions::SetUseCurve(s, true);
    EXPECT_TRUE(s.UseCurve());
}

class TweenSettingsApplyTest : public RuntimeFixture {};

// Apply is seen in how a float tween 0 -> 1 over 1 s plays.
TEST_F(TweenSettingsApplyTest, ApplySetsEaseLoopsUpdateAndTimeScaleIndependence) {
    // Rises to 1 by half time and stays: tells a custom curve from every standard one.
    const EaseCurve early({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}});
    struct Case {
        std::string why;
        TweenSettings settings;
        float timeScale;
        double seconds;
        float expected;
    };
    // The variants below start as copies of linear or curve and change one thing, so a wrong
    // result points to that one setting.
    TweenSettings linear;
    Extensions::SetEase(linear, Ease::Linear);
    TweenSettings curve = linear;
    Extensions::SetEase(curve, early);
    // Keeps the early curve but plays the linear ease beneath it, so half time gives 0.5 and not
    // the curve's 1.
    TweenSettings curveOff = curve;
    Extensions::SetUseCurve(curveOff, false);
    TweenSettings yoyo = linear;
    Extensions::SetLoops(yoyo, 2, LoopType::Yoyo);
    TweenSettings restart = linear;
    Extensions::SetLoops(restart, 2, LoopType::Restart);
    TweenSettings scaled = linear;
    Extensions::SetIsIndependentUpdate(scaled, false);
    TweenSettings manual = linear;
    manual.SetUpdateType(UpdateType::Manual);
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75. At 1.25 s the second loop is a quarter
    // done: yoyo has come back to 0.75, while restart stands at 0.25. Half speed for 0.5 s gives
    // 0.25.
    const Case cases[] = {
        {"default out-quad", TweenSettings(), 1.0f, 0.5, 0.75f},
        {"standard curve", linear, 1.0f, 0.5, 0.5f},
        {"custom curve", curve, 1.0f, 0.5, 1.0f},
        {"custom curve kept but switched off", curveOff, 1.0f, 0.5, 0.5f},
        {"yoyo comes back in the second loop", yoyo, 1.0f, 1.25, 0.75f},
        {"restart starts over in the second loop", restart, 1.0f, 1.25, 0.25f},
        {"real time ignores a stopped clock", linear, 0.0f, 0.5, 0.5f},
        {"game time follows the time scale", scaled, 0.5f, 0.5, 0.25f},
        {"manual update waits for its driver", manual, 1.0f, 0.5, 0.0f},
    };
    for (const Case& c : cases) {
        float value = 0.0f;
        R().GetTime().SetTimeScale(c.timeScale);
        Tween t = Extensions::Apply(Tween::To(nullptr, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f),
                                    c.settings);
        // A step of zero length lets the tween start without using up any of the time measured
        // next.
        Frames(1, 0.0f);  // the tween starts with this step
        Seconds(c.seconds);
        EXPECT_NEAR(value, c.expected, 0.02f) << c.why;
        // The tween reads and writes value by reference, so it has to end before value goes out of
        // scope.
        t.Kill();
    }
}

}  // namespace
