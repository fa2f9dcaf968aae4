/*
 * Drives Engine::Tween handles and the TweenModule behind them through a test runtime, stepping
 * frames of known length and comparing the resulting values. A tween gets a getter, a setter, an
 * end value and a duration; options are chained on its handle, and later frames make the setter
 * write into the fixture's value or a local. Callbacks fill counters and vectors, so the tests can
 * compare how often and in what order they ran. The parameterised suites run one body over a table
 * of loop types, ways to complete, step counts or throwing callbacks. Locals captured by reference
 * must outlive the steps that write them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenModule.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Tween;
using Engine::UpdateType;

namespace {

// Steps of a quarter second keep the expected values exact.
constexpr float kQuarter = 0.25f;

class TweenTest : public RuntimeFixture {
protected:
    Engine::SceneObject* owner = nullptr;
    float value = 0.0f;

    void SetUp() override { owner = R().CreateObject("Owner"); }

    // Both lambdas capture this, so the tween works on the fixture's value itself. The getter is
    // not called here but when the tween starts, which leaves callers free to change value or
    // chain options first.
    Tween FloatTo(float end, float duration) {
        return Tween::To(owner, [this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

// At 0.25 s a frame, two frames use up the delay, two more give 4 + (10 - 4) * 0.5 = 7, and the
// last two reach 10, where the tween ends and its handle goes inactive.
TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
    Tween t = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    value = 2.0f;  // changed after creation: the tween has not read it yet
    Frames(1, kQuarter);
    value = 4.0f;  // still inside the delay
    EXPECT_FLOAT_EQ(value, 4.0f);
    Frames(1, kQuarter);  // delay over: starts from 4
    EXPECT_FLOAT_EQ(value, 4.0f);
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_TRUE(t.IsPlaying());
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, FromSetsTheStartValueAtOnce) {
    value = 5.0f;
    // From writes 1 straight away, although a delay follows in the chain. Six frames are 1.5 s: 1
    // s of delay, then half of the way from 1 to 2.
    Tween t = FloatTo(2.0f, 1.0f).SetEase(Ease::Linear).From(1.0f).SetDelay(1.0f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    Frames(6, kQuarter);
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_TRUE(t.IsActive());

    // A float start value sets every component of a vector tween.
    glm::vec3 scale(3.0f);
    Tween::To(owner, [&] { return scale; }, [&](glm::vec3 v) { scale = v; }, glm::vec3(0.85f), 0.1f).From(1.0f);
    EXPECT_EQ(scale, glm::vec3(1.0f));
}

// OutQuad at half time gives 1 - (1 - 0.5)^2 = 0.75 of the way. With SetRelative the end value is
// an offset, so 2 plus 3 ends at 5.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndRelativeAddsToTheStart) {
    value = 1.0f;
    FloatTo(4.0f, 1.0f);
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(value, 1.0f + 3.0f * 0.75f);

    float y = 2.0f;
    Tween::To(owner, [&] { return y; }, [&](float v) { y = v; }, 3.0f, 1.0f).SetRelative().SetEase(Ease::Linear);
    Frames(4, kQuarter);
    EXPECT_FLOAT_EQ(y, 5.0f);
}

struct LoopCase {
    LoopType type;
    int loops;
    // Value after 1.5 s, halfway through the second loop of a tween from 1 to 3: Restart climbs
    // from 1 again (2), Yoyo is on its way back from 3 (2), Incremental continues from 3 to 5 (4).
    float afterOneAndAHalfLoops;
    // Yoyo finishes where its last loop does: at 1 after two loops, at 3 after three. Incremental
    // gains 2 a loop, so three loops give 1 + 3 * 2 = 7.
    float end;
    int stepCompletes;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, EndStateAndLoopCallbacks) {
    const LoopCase& c = GetParam();
    value = 1.0f;
    int steps = 0;
    Tween t = FloatTo(3.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnLoopComplete([&] { ++steps; });
    Frames(6, kQuarter);
    EXPECT_FLOAT_EQ(value, c.afterOneAndAHalfLoops);
    EXPECT_EQ(t.Duration(), static_cast<float>(c.loops));
    EXPECT_EQ(t.Duration(false), 1.0f);
    // More frames than are left (two loops need 8, this makes 14), so the checks also show that a
    // finished tween neither moves nor calls back again.
    Frames(4 * c.loops, kQuarter);
    EXPECT_FLOAT_EQ(value, c.end);
    EXPECT_EQ(steps, c.stepCompletes);
    EXPECT_FALSE(t.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Types, TweenLoops,
                         ::testing::Values(LoopCase{LoopType::Restart, 2, 2.0f, 3.0f, 2},
                                           LoopCase{LoopType::Yoyo, 2, 2.0f, 1.0f, 2},
                                           LoopCase{LoopType::Yoyo, 3, 2.0f, 3.0f, 3},
                                           LoopCase{LoopType::Incremental, 2, 4.0f, 5.0f, 2},
                                           LoopCase{LoopType::Incremental, 3, 4.0f, 7.0f, 3}));

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilled) {
    Tween t = FloatTo(1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frames(41, kQuarter);  // 10.25 s: 20 loops done, a quarter into an upward loop
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.Duration(), -1.0f);
    EXPECT_EQ(t.CompletedLoops(), 20);
    // Loop 20, counted from 0, is even and runs upward, so completing lands on 1 and not on 0. It
    // also stops a tween that has no last loop.
    t.Complete();  // ends the current loop
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    std::vector<std::string> calls;
    Tween a = FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("a done"); });
    a.OnKill([&] { calls.push_back("a killed"); });
    Frames(1, kQuarter);
    // A plain Kill leaves the value where the last frame put it, 10 * 0.25 = 2.5, and runs OnKill
    // but not OnComplete.
    a.Kill();
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_FALSE(a.IsActive());
    Frames(8, kQuarter);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a killed"}));

    calls.clear();
    float w = 0.0f;
    Tween b = Tween::To(owner, [&] { return w; }, [&](float v) { w = v; }, 1.0f, 5.0f).SetDelay(3.0f);
    b.OnComplete([&] { calls.push_back("b done"); });
    b.Kill(true);  // still in its delay: it starts, jumps to its end and completes
    EXPECT_FLOAT_EQ(w, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b done"}));
    EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenTest, CompletionStepsRunInTheOrderTheyWereAdded) {
    std::vector<int> order;
    Tween t = FloatTo(1.0f, 0.25f);
    t.OnComplete([&] { order.push_back(1); }).OnComplete([&] { order.push_back(2); });
    t.OnComplete([&] { order.push_back(3); });
    std::vector<std::string> phases;
    t.OnStart([&] { phases.push_back("start"); }).OnUpdate([&] { phases.push_back("update"); });
    t.OnLoopComplete([&] { phases.push_back("loop"); }).OnKill([&] { phases.push_back("kill"); });
    // The first frame covers the whole 0.25 s, so a single step passes through start, update, loop
    // and kill. One loop is reported even without SetLoops, and the second frame adds nothing.
    Frames(2, kQuarter);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(phases, (std::vector<std::string>{"start", "update", "loop", "kill"}));
}

TEST_F(TweenTest, HandleOfAFinishedOrKilledTweenIsSafe) {
    // A default-constructed handle refers to no tween. Its setters can still be chained but have
    // no effect, so the callback with FAIL() must not run.
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    EXPECT_FALSE(empty.IsPlaying());
    empty.Kill(true);
    empty.Pause();
    empty.SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_EQ(empty.Duration(), 0.0f);

    Tween t = FloatTo(1.0f, 0.25f);
    Tween copy = t;
    Frames(1, kQuarter);
    EXPECT_FALSE(copy.IsActive());
    // Its slot is reused by the next tween; the old handle must not reach it.
    Tween next = FloatTo(5.0f, 1.0f);
    copy.Kill();
    copy.Pause();
    EXPECT_TRUE(next.IsPlaying());
    EXPECT_FALSE(copy == next);
}

TEST_F(TweenTest, PauseStopsTimeAndPlayResumes) {
    Tween t = FloatTo(4.0f, 1.0f).SetEase(Ease::Linear);
    Frames(1, kQuarter);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // These four frames would be enough to finish the tween, which moves by 1 a frame; paused, it
    // stays at 1.
    Frames(4, kQuarter);
    EXPECT_FLOAT_EQ(value, 1.0f);
    t.TogglePause();
    EXPECT_TRUE(t.IsPlaying());
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(value, 2.0f);
    t.TogglePause();
    t.Play();
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(value, 4.0f);
}

TEST_F(TweenTest, IndependentUpdateRunsOnRealTimeWhenTimeIsStopped) {
    R().GetTime().SetTimeScale(0.0f);
    float scaled = 0.0f;
    Tween frozen = Tween::To(owner, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f);
    Tween real = FloatTo(1.0f, 1.0f).SetEase(Ease::Linear).SetIndependentUpdate(true);
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_FLOAT_EQ(scaled, 0.0f);
    EXPECT_TRUE(frozen.IsPlaying());

    // The independent tween still gains 0.5 s at half speed and ends. The other gets 0.25 s of
    // game time with the default ease, so the check asks only that it has moved.
    R().GetTime().SetTimeScale(0.5f);
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_GT(scaled, 0.0f);
}

TEST_F(TweenTest, UpdateTypesAdvanceInTheirOwnPhase) {
    float fixed = 0.0f, late = 0.0f, manual = 0.0f;
    Tween::To(owner, [&] { return fixed; }, [&](float v) { fixed = v; }, 1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Fixed);
    Tween::To(owner, [&] { return late; }, [&](float v) { late = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Late);
    Tween m = Tween::To(owner, [&] { return manual; }, [&](float v) { manual = v; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetUpdate(UpdateType::Manual);
    R().Step(0.05f);  // two fixed steps of 0.02 s
    // Two steps of 0.02 s out of 0.1 s give 0.4; the 0.01 s left over is too short for a third.
    // The late tween sees the whole 0.05 s frame instead.
    EXPECT_NEAR(fixed, 0.4f, 1e-5f);
    EXPECT_NEAR(late, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(manual, 0.0f);
    R().GetModule<Engine::TweenModule>().ManualUpdate(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(manual, 0.5f);
    EXPECT_TRUE(m.IsPlaying());
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutTouchingIt) {
    struct Probe : Engine::Component {
        float value = 0.0f;
    };
    Engine::SceneObject* o = R().CreateObject("Probe");
    Probe* probe = o->AddComponent<Probe>();
    bool completed = false;
    // The lambdas hold a raw pointer to the probe, which is why the probe is also the target: its
    // destruction has to stop the tween from calling them. Ending this way does not count as
    // completion.
    Tween t = Tween::To(probe, [probe] { return probe->value; }, [probe](float v) { probe->value = v; }, 1.0f, 1.0f)
                  .OnComplete([&] { completed = true; });
    Frames(1, kQuarter);
    R().Destroy(o);
    EXPECT_FALSE(t.IsPlaying());  // the step kills it; ASan proves nothing touches the freed probe
    Frames(8, kQuarter);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);

    // A target destroyed inside the delay is never read.
    Engine::SceneObject* gone = R().CreateObject("Gone");
    Tween::LocalMove(gone->GetTransform(), glm::vec3(1.0f), 1.0f).SetDelay(0.5f);
    R().Destroy(gone);
    Frames(8, kQuarter);
    EXPECT_EQ(R().GetModule<Engine::TweenModule>().ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensDuringAStep) {
    Tween first;
    Tween second;
    int made = 0;
    // The lambda captures first by reference because the handle is assigned only after the chain
    // returns; a copy taken here would still be empty.
    first = FloatTo(1.0f, 1.0f).OnUpdate([&] {
        first.Kill();
        // Lasts exactly one frame. That it is still active after the current frame shows that a
        // tween made during a step is not run to its end by that same step.
        second = FloatTo(-1.0f, 0.25f).OnComplete([&] { ++made; });
    });
    // Twenty tweens end in one step and each creates another from its callback, so the set of
    // tweens grows while it is being stepped.
    for (int i = 0; i < 20; ++i) FloatTo(2.0f, 0.25f).OnComplete([&] { FloatTo(3.0f, 0.25f); });
    Frames(1, kQuarter);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Frames(3, kQuarter);
    EXPECT_EQ(made, 1);
}

TEST_F(TweenTest, InvalidTimesFallBackWithAWarning) {
    // The NaN duration and the negative delay are each replaced after a warning. Whatever replaces
    // them, one frame of 0.25 s has to reach the end.
    Tween t = FloatTo(1.0f, std::nanf("")).SetDelay(-3.0f);
    EXPECT_TRUE(log.ContainsFragment("invalid duration"));
    EXPECT_TRUE(log.ContainsFragment("invalid delay"));
    Frames(1, kQuarter);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByTargetAndColourAlpha) {
    glm::vec4 colour(0.2f, 0.4f, 0.6f, 1.0f);
    // Each step takes the current colour and replaces its alpha alone. If the whole starting
    // colour were written back, the red set to 1 below would return to 0.2.
    Tween fade = Tween::ToAlpha(owner, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, 0.0f, 1.0f)
                     .SetEase(Ease::Linear);
    Frames(2, kQuarter);
    EXPECT_FLOAT_EQ(colour.a, 0.5f);
    colour.r = 1.0f;  // other channels may change meanwhile
    Frames(1, kQuarter);
    EXPECT_EQ(colour, glm::vec4(1.0f, 0.4f, 0.6f, 0.25f));
    FloatTo(5.0f, 1.0f);
    // Both tweens have owner as their target, hence 2. Passing true completes them, which takes
    // value to 5 although its tween has not had a frame yet.
    EXPECT_EQ(R().GetModule<Engine::TweenModule>().Kill(owner, true), 2);
    EXPECT_FLOAT_EQ(colour.a, 0.0f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_FALSE(fade.IsActive());
}

TEST_F(TweenTest, SetterMayStopItsOwnFadeAndOwnersKillOnDestroy) {
    // A fade whose step handler writes the value directly, which stops the fade (audio layers do this).
    Tween fade;
    float volume = 1.0f;
    int steps = 0;
    fade = Tween::To({}, [&] { return volume; },
                     [&](float v) {
                         volume = v;
                         if (++steps == 2) {
                             // The kill comes from inside the setter, in the middle of the tween's
                             // own step. The 1 written after it must survive, so the step may not
                             // write again once the setter returns.
                             fade.Kill();
                             volume = 1.0f;
                         }
                     },
                     0.0f, 2.0f);
    Frames(4, kQuarter);
    EXPECT_EQ(steps, 2);
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_FALSE(fade.IsActive());

    // A component that kills its tween when destroyed, also while the runtime itself shuts down.
    struct Pulser : Engine::Component {
        Tween pulse;
        void Start() override {
            pulse = Tween::Scale(GetTransform(), 1.2f, 0.3f).From(1.0f).SetLoops(-1, LoopType::Yoyo);
        }
        // The test never destroys the object itself, so this call comes during teardown, and
        // killing through the handle must still work then.
        void OnDestroy() override { pulse.Kill(); }
    };
    Pulser* p = R().CreateObject("Pulser")->AddComponent<Pulser>();
    Frames(3);
    EXPECT_TRUE(p->pulse.IsPlaying());
    EXPECT_GT(p->GetTransform().LocalScale().x, 1.0f);
}

// Completing from the tween's own step callback must not re-enter the step.
struct SelfCompleteCase {
    const char* name;
    void (*complete)(Tween&);
};

class TweenSelfComplete : public TweenTest, public ::testing::WithParamInterface<SelfCompleteCase> {};

TEST_P(TweenSelfComplete, FromOwnStepCallbackCompletesOnce) {
    Tween t;
    int completions = 0;
    int steps = 0;
    t = FloatTo(2.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    t.OnUpdate([&] {
        // With >= instead of ==, an update callback run again by the completion would complete
        // again and show up in the count. Frame 2 stands at 1, completing jumps to 2, and the last
        // two frames must add nothing.
        if (++steps >= 2) GetParam().complete(t);
    });
    Frames(4, kQuarter);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 2.0f);
    EXPECT_FALSE(t.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Ways, TweenSelfComplete,
                         ::testing::Values(SelfCompleteCase{"Complete", [](Tween& t) { t.Complete(); }},
                                           SelfCompleteCase{"KillComplete", [](Tween& t) { t.Kill(true); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DestroyedTargetFreesPausedAndKeptTweensWithWhatTheyCaptured) {
    // Acts as a leak counter: the callbacks below hold copies, so use_count is back at 1 only once
    // they have been released.
    auto captured = std::make_shared<int>(0);
    for (int reload = 0; reload < 3; ++reload) {
        Engine::SceneObject* panel = R().CreateObject("Panel");
        // None of these three goes away through ordinary frames: pulse is endless and paused, kept
        // has finished but is not killed automatically, and manual is not advanced by frames.
        Tween pulse = Tween::Scale(panel->GetTransform(), 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);
        pulse.OnUpdate([captured] {}).Pause();
        Tween kept = Tween::Scale(panel->GetTransform(), 2.0f, 0.25f).SetAutoKill(false).OnKill([captured] {});
        Tween manual = Tween::LocalMove(panel->GetTransform(), glm::vec3(1.0f), 1.0f).SetUpdate(UpdateType::Manual);
        manual.OnComplete([captured] {});
        Frames(1, kQuarter);
        EXPECT_TRUE(kept.IsActive());
        R().Destroy(panel);
        Frames(1, kQuarter);
    }
    EXPECT_EQ(R().GetModule<Engine::TweenModule>().ActiveCount(), 0);
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(TweenTest, KillingInTheFirstCompletionCallbackRunsTheOthers) {
    std::vector<int> order;
    Tween t = FloatTo(1.0f, 0.25f);
    t.OnComplete([&] {
         order.push_back(1);
         // Killing the tween here must not cut its completion short: the two callbacks added later
         // still run.
         t.Kill();
     }).OnComplete([&] { order.push_back(2); });
    t.OnComplete([&] { order.push_back(3); });
    Frames(1, kQuarter);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(t.IsActive());
}

struct FixedCase {
    float duration;
    float delay;
    int loops;
    // Equals (delay + duration * loops) / 0.02, for example (0.1 + 0.1) / 0.02 = 10 and 0.1 * 3 /
    // 0.02 = 15.
    int stepsToFinish;
};

class TweenFixedSteps : public TweenTest, public ::testing::WithParamInterface<FixedCase> {};

// 0.02 and 0.1 have no exact binary form, so summed steps can land just short of the duration. The
// end must still fall on the counted step, neither early nor late: with three loops, 14 steps show
// two of them and the 15th finishes.
TEST_P(TweenFixedSteps, CountWholePhysicsSteps) {
    const FixedCase& c = GetParam();
    int loopsSeen = 0;
    bool done = false;
    Tween t = FloatTo(1.0f, c.duration).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed).SetDelay(c.delay);
    t.SetLoops(c.loops).OnLoopComplete([&] { ++loopsSeen; }).OnComplete([&] { done = true; });
    const float step = R().GetTime().FixedDeltaTime();
    Frames(c.stepsToFinish - 1, step);
    EXPECT_FALSE(done);
    EXPECT_EQ(loopsSeen, c.loops - 1);
    Frames(1, step);
    EXPECT_TRUE(done);
    EXPECT_EQ(loopsSeen, c.loops);
    EXPECT_EQ(value, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Lengths, TweenFixedSteps,
                         ::testing::Values(FixedCase{0.1f, 0.0f, 1, 5}, FixedCase{1.0f, 0.0f, 1, 50},
                                           FixedCase{0.1f, 0.1f, 1, 10}, FixedCase{0.1f, 0.0f, 3, 15}));

TEST_F(TweenTest, NonFiniteTimeScaleIsRefused) {
    float fixed = 0.0f;
    Tween t = Tween::To(owner, [&] { return fixed; }, [&](float v) { fixed = v; }, 1.0f, 0.1f)
                  .SetEase(Ease::Linear)
                  .SetUpdate(UpdateType::Fixed);
    R().GetTime().SetTimeScale(0.5f);
    R().GetTime().SetTimeScale(std::nanf(""));
    R().GetTime().SetTimeScale(INFINITY);
    EXPECT_TRUE(log.ContainsFragment("time scale"));
    EXPECT_EQ(R().GetTime().TimeScale(), 0.5f);
    // Ten frames of 0.02 s at half speed make 0.1 s of game time, just enough for the tween. Had
    // the NaN been accepted, game time would have stayed NaN, since adding to NaN gives NaN.
    Frames(10, 0.02f);
    EXPECT_TRUE(std::isfinite(R().GetTime().GameTime()));
    EXPECT_EQ(fixed, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RestartLoopEndingExactlyOnAStepShowsTheEndValue) {
    std::vector<float> atLoopEnd;
    // At exactly 1 s one loop ends at 10 and the next begins at 0. The end value has to win, also
    // as seen from the callback; the following frame is then at 2.5.
    FloatTo(10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3).OnLoopComplete([&] { atLoopEnd.push_back(value); });
    Frames(4, kQuarter);
    EXPECT_EQ(value, 10.0f);
    Frames(1, kQuarter);
    EXPECT_EQ(value, 2.5f);
    Frames(7, kQuarter);
    EXPECT_EQ(atLoopEnd, (std::vector<float>{10.0f, 10.0f, 10.0f}));
}

TEST_F(TweenTest, FinishedTweenLeavesExactlyItsEndValue) {
    // 0.3 + (0.1 - 0.3) is 0.099999994 in floats.
    value = 0.3f;
    // The checks are exact, so the last step must write the given end value itself instead of
    // start plus difference. OutBack overshoots on the way, and Value takes its start as an
    // argument in place of a getter.
    FloatTo(0.1f, 0.5f);
    glm::vec3 v(0.3f);
    Tween::To(owner, [&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(0.1f, 0.7f, -0.1f), 0.5f)
        .SetEase(Ease::OutBack);
    glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.3f);
    Tween::ToAlpha(owner, [&] { return colour; }, [&](glm::vec4 c) { colour = c; }, 0.1f, 0.5f);
    float plain = 0.0f;
    Tween::Value(owner, 0.3f, 0.1f, 0.5f, [&](float x) { plain = x; }).SetEase(Ease::InOutSine);
    Frames(31);
    EXPECT_EQ(value, 0.1f);
    EXPECT_EQ(v, glm::vec3(0.1f, 0.7f, -0.1f));
    EXPECT_EQ(colour.a, 0.1f);
    EXPECT_EQ(plain, 0.1f);
}

TEST_F(TweenTest, KeptTweenRestartsFromItsStartValue) {
    value = 1.0f;
    int completions = 0;
    Tween t = FloatTo(3.0f, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completions; });
    Frames(4, kQuarter);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Frames(4, kQuarter);  // kept, but not stepped again
    EXPECT_EQ(completions, 1);

    value = 7.0f;  // the start value read the first time is kept
    t.Restart();
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(t.IsPlaying());
    Frames(2, kQuarter);
    EXPECT_EQ(value, 2.0f);
    // A run broken off halfway does not complete, so the count ends at 2 after three starts.
    t.Restart();  // also while playing
    Frames(4, kQuarter);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(completions, 2);
    t.SetAutoKill(true);  // switching back ends the finished tween
    EXPECT_FALSE(t.IsActive());

    // With a delay and loops: the delay is waited again and the loops count from 0.
    float w = 0.0f;
    Tween d = Tween::To(owner, [&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.5f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.5f)
                  .SetLoops(2);
    Frames(4, kQuarter);
    EXPECT_EQ(d.CompletedLoops(), 1);
    d.Restart();
    EXPECT_EQ(d.CompletedLoops(), 0);
    // Two frames go into the 0.5 s delay again; the next one is half of a 0.5 s loop.
    Frames(2, kQuarter);
    EXPECT_EQ(w, 0.0f);
    Frames(1, kQuarter);
    EXPECT_EQ(w, 0.5f);
}

struct ThrowCase {
    // Callback name as the log line spells it, also used as the name of the test.
    const char* kind;
    void (*attach)(Tween&);
};

class TweenThrowingCallback : public TweenTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(TweenThrowingCallback, IsLoggedWithTheTargetAndTheFrameGoesOn) {
    Tween t = FloatTo(1.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2);
    GetParam().attach(t);
    bool laterRan = false;
    // Added after the throwing callback. In the OnComplete row both belong to the same completion,
    // and this one must run all the same.
    t.OnComplete([&] { laterRan = true; });
    float other = 0.0f;
    // A second tween that has nothing to do with the failure must still get both frames, 0.5 s in
    // total.
    Tween::To(owner, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(2, kQuarter);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, std::string("Tween ") + GetParam().kind + " failed on 'Owner': boom"))
        << "log has no line for the failing " << GetParam().kind;
    EXPECT_TRUE(laterRan);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(other, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenThrowingCallback,
    ::testing::Values(ThrowCase{"OnComplete", [](Tween& t) { t.OnComplete([] { throw std::runtime_error("boom"); }); }},
                      ThrowCase{"OnUpdate", [](Tween& t) { t.OnUpdate([] { throw std::runtime_error("boom"); }); }},
                      ThrowCase{"OnLoopComplete",
                                [](Tween& t) { t.OnLoopComplete([] { throw std::runtime_error("boom"); }); }}),
    [](const auto& info) { return std::string(info.param.kind); });

}  // namespace
