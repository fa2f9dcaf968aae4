/*
 * Plays scale and rotation animations on interface elements, both directly and through the
 * triggers that replay them on a click. Tests advance the clock by set amounts and compare the
 * element's scale or angle with the value expected at that moment. They also keep Tween handles,
 * to tell an animation that was stopped from one that is paused or was replaced by a new one.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "toolkit/UI/AnimationTriggers.h"
#include "toolkit/UI/UIAnimation.h"

using namespace Engine;
using namespace QuickPrototyping::UI;

namespace {

class UIAnimationTest : public RuntimeFixture {
protected:
    SceneObject* Element(const char* name) {
        SceneObject* o = R().CreateObject(name);
        RectTransform::On(*o);
        return o;
    }
    /// A linear turn to 90 degrees over 1 s.
    static RotateAnimation* AddTurn(SceneObject* o) {
        // With a linear ease the angle follows time directly, so 0.25 s gives 22.5 degrees.
        auto* a = o->AddComponent<RotateAnimation>();
        a->SetEndRotation(90.0f);
        Extensions::SetEase(a->Settings(), Ease::Linear);
        return a;
    }
    static float Angle(SceneObject* o) { return o->GetTransform().LocalEulerAngles().z; }
    static float Scale(SceneObject* o) { return o->GetTransform().LocalScale().x; }
};

TEST_F(UIAnimationTest, ScalePulseGrowsAndShrinksWithTheInterfaceDefaults) {
    SceneObject* o = Element("Pulse");
    auto* pulse = o->AddComponent<ScaleUpDownAnimation>();
    EXPECT_EQ(pulse->TargetRectTransform(), o->GetComponent<RectTransform>());
    pulse->Play();
    Seconds(0.5);
    EXPECT_NEAR(Scale(o), 1.1f, 1e-3f);
    // A quarter second is half of the way down: out-quad has covered 0.75 of it, leaving about 1.1
    // - 0.075 = 1.025.
    Seconds(0.25);
    EXPECT_GT(Scale(o), 1.0f);
    EXPECT_LT(Scale(o), 1.05f) << "out-quad: most of the way back by half time";
    Seconds(0.3);
    EXPECT_FLOAT_EQ(Scale(o), 1.0f);
    EXPECT_FALSE(pulse->CurrentTween().IsActive());
}

TEST_F(UIAnimationTest, SecondQuickClickRestartsFromWhereTheElementStands) {
    SceneObject* o = Element("Gear");
    auto* button = o->AddComponent<Button>();
    AddTurn(o);
    auto* pulse = o->AddComponent<ScaleUpDownAnimation>();
    o->AddComponent<ButtonAnimationTrigger>();

    button->Click();
    Seconds(0.25);
    const float angle = Angle(o), scale = Scale(o);
    EXPECT_NEAR(angle, 22.5f, 0.5f);
    // The handle is kept because the next click gives the pulse a new current tween, and the old
    // one could not be asked about otherwise.
    const Tween first = pulse->CurrentTween();
    button->Click();
    EXPECT_FALSE(first.IsActive()) << "the running pulse is stopped";
    EXPECT_FLOAT_EQ(Angle(o), angle) << "stopped where it stood, not completed";
    EXPECT_FLOAT_EQ(Scale(o), scale);
    Seconds(0.5);
    // From 22.5 degrees, half of the new 1 s turn covers half of the remaining 67.5 and ends near
    // 56.25.
    EXPECT_NEAR(Angle(o), angle + (90.0f - angle) * 0.5f, 0.5f) << "the new turn starts from the current angle";
    EXPECT_NEAR(Scale(o), 1.1f, 1e-3f);

    // Disabled, the trigger no longer hears the button.
    o->GetComponent<ButtonAnimationTrigger>()->SetEnabled(false);
    // Lets the second click's animations run out first; a pulse still active from that click would
    // hide whether this one was heard.
    Seconds(1.0);
    button->Click();
    EXPECT_FALSE(pulse->CurrentTween().IsActive());
}

// Stop and Complete act on a playing tween only. A paused one stays active, and after the next
// Play it can be reached only through the handle kept here.
TEST_F(UIAnimationTest, StopLeavesAPausedAnimationAliveAndPlayStartsASecondOne) {
    SceneObject* o = Element("Turn");
    RotateAnimation* turn = AddTurn(o);
    turn->Play();
    Seconds(0.25);
    turn->TogglePause();
    const Tween paused = turn->CurrentTween();
    turn->Stop();
    EXPECT_TRUE(paused.IsActive());
    EXPECT_FALSE(paused.IsPlaying());
    turn->Complete();
    EXPECT_TRUE(paused.IsActive()) << "Complete leaves a paused tween alone too";

    turn->Play();
    EXPECT_NE(turn->CurrentTween(), paused);
    EXPECT_TRUE(turn->CurrentTween().IsPlaying());
    EXPECT_TRUE(paused.IsActive());
    turn->TogglePause();
    EXPECT_FALSE(turn->CurrentTween().IsPlaying());
    // The second call resumes the new tween; left paused, it would be ignored by Complete and
    // never reach 90 degrees.
    turn->TogglePause();
    turn->Complete();
    EXPECT_NEAR(Angle(o), 90.0f, 1e-3f);
}

TEST_F(UIAnimationTest, ToggleTriggerReplaysOnlyWhileTheToggleTakesClicks) {
    struct Case {
        const char* why;
        bool interactable;
        bool enabled;
        bool replays;
    };
    const Case cases[] = {
        {"enabled and interactable", true, true, true},
        {"not interactable", false, true, false},
        {"disabled", true, false, false},
    };
    for (const Case& c : cases) {
        SceneObject* o = Element(c.why);
        auto* toggle = o->AddComponent<Toggle>();
        RotateAnimation* turn = AddTurn(o);
        auto* trigger = o->AddComponent<ToggleAnimationTrigger>();
        toggle->SetInteractable(c.interactable);
        toggle->SetEnabled(c.enabled);
        // The handler is called directly, without the input system, so it is the trigger itself
        // that has to respect the toggle's state.
        trigger->OnPointerClick();
        Seconds(0.25);
        // Two signs are checked: a tween exists, and the element has really turned, to about 22.5
        // degrees when replayed.
        EXPECT_EQ(turn->CurrentTween().IsActive(), c.replays) << c.why;
        EXPECT_EQ(Angle(o) > 1.0f, c.replays) << c.why;
    }
}

TEST_F(UIAnimationTest, TriggerReplaysItsOwnObjectsAnimationsOnly) {
    SceneObject* o = Element("Parent");
    SceneObject* child = o->CreateChild("Child");
    RectTransform::On(*child);
    RotateAnimation* own = AddTurn(o);
    RotateAnimation* childs = AddTurn(child);
    // The trigger is added after both turns exist, and the child's turn must stay untouched even
    // though the child hangs below the triggering object.
    o->AddComponent<BaseAnimationTrigger>()->OnTrigger();
    EXPECT_TRUE(own->CurrentTween().IsPlaying());
    EXPECT_FALSE(childs->CurrentTween().IsActive());
}

}  // namespace
