/*
 * Checks what KillIfActiveAndPlaying does to tweens and sequences in each state: playing, paused,
 * finished, absent, and in the middle of their own update. The fixture's tween drives one float
 * and counts its completions, so a test can tell a tween stopped on the way from one taken to its
 * end.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "engine/tween/Sequence.h"
#include "toolkit/TweenExtensions.h"

using Engine::Tween;
using QuickPrototyping::TweenExtensions;

namespace {

class TweenExtensionsTest : public RuntimeFixture {
protected:
    Engine::SceneObject* owner = nullptr;
    float value = 0.0f;
    int completions = 0;
    void SetUp() override { owner = R().CreateObject("Owner"); }

    // Linear over one second, so from 0 a frame of 0.25 s leaves value at 0.25. A later tween
    // starts from wherever value stands.
    Tween Make() {
        return Tween::To(owner, [this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f)
            .SetEase(Engine::Ease::Linear)
            .OnComplete([this] { ++completions; });
    }
};

TEST_F(TweenExtensionsTest, PlayingTweenIsKilledWhereItStandsOrCompleted) {
    Tween t = Make();
    Frames(1, 0.25f);
    TweenExtensions::KillIfActiveAndPlaying(t, false);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(completions, 0);

    Tween c = Make();
    Frames(1, 0.25f);
    TweenExtensions::KillIfActiveAndPlaying(c, true);
    EXPECT_FALSE(c.IsActive());
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenExtensionsTest, PausedFinishedAndAbsentTweensAreLeftAlone) {
    Tween paused = Make();
    Frames(1, 0.25f);
    paused.Pause();
    TweenExtensions::KillIfActiveAndPlaying(paused, true);
    EXPECT_TRUE(paused.IsActive());
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(completions, 0);

    // Ends the paused tween so that only the next one drives value.
    paused.Kill();
    Tween finished = Make();
    Frames(4, 0.25f);
    EXPECT_EQ(completions, 1);
    TweenExtensions::KillIfActiveAndPlaying(finished, true);
    EXPECT_EQ(completions, 1);

    // Empty handles have nothing to check afterwards; the calls just have to return.
    TweenExtensions::KillIfActiveAndPlaying(Tween(), true);
    TweenExtensions::KillIfActiveAndPlaying(Engine::Sequence(), false);
}

TEST_F(TweenExtensionsTest, SequenceJumpsToItsEnd) {
    float size = 0.0f;
    Engine::Sequence s = Engine::Sequence::Create();
    s.Insert(0.1f, Tween::To(owner, [&] { return size; }, [&](float v) { size = v; }, 4.0f, 0.1f));
    // No frame has been stepped, so the inserted tween has not begun and must still reach 4.
    TweenExtensions::KillIfActiveAndPlaying(s, true);
    EXPECT_FLOAT_EQ(size, 4.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenExtensionsTest, CompletingFromTheTweensOwnStepCallback) {
    Tween t;
    int steps = 0;
    // The callback captures t by reference because t is assigned only after the callback is built.
    // The second step, at 0.5 s, completes the tween from inside its own update, and the remaining
    // frames must not complete it again.
    t = Make().OnUpdate([&] {
        if (++steps >= 2) TweenExtensions::KillIfActiveAndPlaying(t, true);
    });
    Frames(4, 0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
