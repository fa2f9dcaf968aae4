#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/UI/UIAnimation.h"

using namespace Engine;
using namespace QuickPrototyping::UI;

namespace {
using ScalePulseRealTimeTest = RuntimeFixture;

// The pulse's settings say real time: it plays out while the game's time scale is 0 (a paused
// game's settings button still pulses), and follows the time scale when told not to.
TEST_F(ScalePulseRealTimeTest, TheScalePulseRunsOnRealTimeWhileTheGameIsPaused) {
    for (const bool independent : {true, false}) {
        SCOPED_TRACE(independent ? "real time" : "game time");
        SceneObject* o = R().CreateObject(independent ? "Pulse" : "ScaledPulse");
        o->AddComponent<RectTransform>();
        auto* pulse = o->AddComponent<ScaleUpDownAnimation>();
        Extensions::SetIsIndependentUpdate(pulse->ScaleUpSettings(), independent);
        Extensions::SetIsIndependentUpdate(pulse->ScaleDownSettings(), independent);
        R().GetTime().SetTimeScale(0.0f);
        pulse->Play();
        Seconds(0.5);
        if (independent) {
            EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.1f, 1e-3f);
            Seconds(0.55);
            EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);
            EXPECT_FALSE(pulse->CurrentTween().IsActive());
        } else {
            EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);
            EXPECT_TRUE(pulse->CurrentTween().IsActive());
        }
        R().GetTime().SetTimeScale(1.0f);
        pulse->Stop();
    }
}
}  // namespace
