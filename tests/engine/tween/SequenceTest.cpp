#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "RuntimeFixture.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenModule.h"

using Engine::Ease;
using Engine::LoopType;
using Engine::Sequence;
using Engine::Tween;

namespace {

constexpr float kSixteenth = 1.0f / 16.0f;

class SequenceTest : public RuntimeFixture {
protected:
    Engine::SceneObject* owner = nullptr;
    void SetUp() override { owner = R().CreateObject("Owner"); }

    Tween Linear(float& v, float end, float duration) {
        return Tween::To(owner, [&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
};

TEST_F(SequenceTest, InsertedTrackWithLoopsFollowsTheSequenceLength) {
    // A scale pulse of two yoyo loops with a colour flash of four yoyo loops over a quarter of it.
    float scale = 0.0f;
    float red = 0.0f;
    Sequence s = Sequence::Create();
    s.Append(Linear(scale, 1.2f, 0.25f).From(1.0f).SetLoops(2, LoopType::Yoyo));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    s.Insert(0.0f, Linear(red, 1.0f, s.Duration() * 0.25f).From(0.0f).SetLoops(4, LoopType::Yoyo));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);

    Frames(2, kSixteenth);  // 0.125 s
    EXPECT_FLOAT_EQ(red, 1.0f);
    EXPECT_FLOAT_EQ(scale, 1.1f);
    Frames(1, kSixteenth);  // 0.1875 s: the flash is fading back
    EXPECT_FLOAT_EQ(red, 0.5f);
    Frames(1, kSixteenth);  // 0.25 s: flash back to its start, pulse at its top
    EXPECT_FLOAT_EQ(red, 0.0f);
    EXPECT_FLOAT_EQ(scale, 1.2f);
    Frames(1, kSixteenth);
    EXPECT_FLOAT_EQ(scale, 1.15f);
    EXPECT_TRUE(s.IsPlaying());
    Frames(3, kSixteenth);  // 0.5 s: both end on their start values
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_FLOAT_EQ(red, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LaterTweensStartAfterTheCompletionStepsBeforeThem) {
    float x = 0.0f;
    std::vector<std::string> events;
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 10.0f, 1.0f).OnComplete([&] {
        events.push_back("first done");
        x = 100.0f;  // a cut: the next tween must start from here
    }));
    s.Append(Linear(x, 110.0f, 1.0f).OnStart([&] { events.push_back("second starts"); }));
    s.InsertCallback(0.5f, [&] { events.push_back("half"); });
    s.AppendCallback([&] { events.push_back("end"); });
    s.OnComplete([&] { events.push_back("sequence done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);

    Frames(8, kSixteenth);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"half"}));
    R().Step(1.0f);  // one long frame over the join
    EXPECT_FLOAT_EQ(x, 105.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"half", "first done", "second starts"}));
    Frames(8, kSixteenth);
    EXPECT_FLOAT_EQ(x, 110.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"half", "first done", "second starts", "end", "sequence done"}));
}

TEST_F(SequenceTest, NestedSequenceFollowsItsParent) {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    int innerDone = 0;
    Sequence inner = Sequence::Create();
    inner.Append(Linear(a, 1.0f, 1.0f)).Insert(0.0f, Linear(b, 1.0f, 1.0f));
    inner.OnComplete([&] { ++innerDone; });
    Sequence outer = Sequence::Create();
    outer.Append(inner).Append(Linear(c, 1.0f, 1.0f)).Join(Linear(b, 3.0f, 1.0f));
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);

    Frames(8, kSixteenth);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_TRUE(inner.IsPlaying());
    outer.Pause();
    EXPECT_FALSE(inner.IsPlaying());
    inner.Play();  // a nested sequence follows its parent, not its own controls
    Frames(8, kSixteenth);
    EXPECT_FLOAT_EQ(a, 0.5f);
    outer.Play();
    Frames(12, kSixteenth);
    EXPECT_EQ(innerDone, 1);
    EXPECT_FLOAT_EQ(c, 0.25f);
    EXPECT_FLOAT_EQ(b, 1.5f);  // the joined tween started from where the inner one left b

    outer.Kill();
    EXPECT_FALSE(inner.IsActive());
    Frames(16, kSixteenth);
    EXPECT_FLOAT_EQ(c, 0.25f);
}

TEST_F(SequenceTest, KillWithCompletionJumpsEveryTrackToItsEnd) {
    float items[3] = {0.0f, 0.0f, 0.0f};
    std::vector<int> done;
    Sequence s = Sequence::Create();
    for (int i = 0; i < 3; ++i)
        s.Insert(0.1f * static_cast<float>(i), Linear(items[i], 1.0f + static_cast<float>(i), 0.1f).OnComplete([&done, i] {
            done.push_back(i);
        }));
    s.OnComplete([&] { done.push_back(99); });
    s.Kill(true);  // before the first step
    EXPECT_EQ(items[0], 1.0f);
    EXPECT_EQ(items[1], 2.0f);
    EXPECT_EQ(items[2], 3.0f);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 99}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LoopingSequenceReplaysItsTracksAndCallbacks) {
    float x = 0.0f;
    int halves = 0;
    Sequence s = Sequence::Create();
    s.Append(Linear(x, 1.0f, 1.0f)).InsertCallback(0.5f, [&] { ++halves; }).SetLoops(2, LoopType::Restart);
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);
    Frames(24, kSixteenth);  // 1.5 s
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(halves, 2);
    Frames(8, kSixteenth);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FALSE(s.IsActive());

    float y = 0.0f;
    Sequence yoyo = Sequence::Create();
    yoyo.Append(Linear(y, 1.0f, 1.0f)).SetLoops(2, LoopType::Yoyo);
    Frames(20, kSixteenth);  // 1.25 s: playing back
    EXPECT_FLOAT_EQ(y, 0.75f);
    Frames(12, kSixteenth);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(SequenceTest, PlacingRulesAndAKilledTrack) {
    float x = 0.0f;
    float y = 0.0f;
    Tween gone = Linear(x, 1.0f, 0.0625f);
    Frames(1, kSixteenth);
    Sequence s = Sequence::Create();
    s.Append(gone);
    EXPECT_TRUE(log.ContainsFragment("cannot be placed in a sequence"));
    s.Append(s);
    EXPECT_TRUE(log.ContainsFragment("inside itself"));
    Tween endless = Linear(y, 1.0f, 0.5f).SetLoops(-1);
    s.Append(endless);
    EXPECT_TRUE(log.ContainsFragment("endless tween"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Sequence other = Sequence::Create();
    other.Append(endless);
    EXPECT_TRUE(log.ContainsFragment("already in a sequence"));

    Frames(4, kSixteenth);
    endless.Kill();  // the sequence goes on without it
    EXPECT_FALSE(endless.IsActive());
    EXPECT_TRUE(s.IsActive());
    Frames(8, kSixteenth);
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CompletionCallbacksRunOncePerLoopAlsoNested) {
    float a = 0.0f;
    float b = 0.0f;
    int trackDone = 0, innerDone = 0, innerTrackDone = 0, loopsDone = 0;
    Sequence inner = Sequence::Create();
    inner.Append(Linear(b, 1.0f, 0.25f).OnComplete([&] { ++innerTrackDone; }));
    inner.OnComplete([&] { ++innerDone; });
    Sequence s = Sequence::Create();
    s.Append(Linear(a, 1.0f, 0.25f).OnComplete([&] { ++trackDone; })).Append(inner);
    s.SetLoops(3).OnLoopComplete([&] { ++loopsDone; });
    Frames(24, kSixteenth);  // 1.5 s: three loops of 0.5 s
    EXPECT_EQ(loopsDone, 3);
    EXPECT_EQ(trackDone, 3);
    EXPECT_EQ(innerDone, 3);
    EXPECT_EQ(innerTrackDone, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, LengthChangesAfterPlacingAreRefused) {
    float x = 0.0f;
    float y = 0.0f;
    bool trackDone = false;
    Tween track = Linear(x, 1.0f, 0.5f).OnComplete([&] { trackDone = true; });
    Sequence inner = Sequence::Create();
    inner.Append(Linear(y, 1.0f, 0.25f));
    Sequence s = Sequence::Create();
    s.Append(track).Append(inner);
    track.SetLoops(3);
    EXPECT_TRUE(log.ContainsFragment("loops of a tween in a sequence cannot change"));
    track.SetDelay(1.0f);
    EXPECT_TRUE(log.ContainsFragment("delay of a tween in a sequence cannot change"));
    float z = 0.0f;
    inner.AppendInterval(1.0f).Append(Linear(z, 2.0f, 1.0f)).AppendCallback([] {});  // z plays on its own
    EXPECT_TRUE(log.ContainsFragment("length of a tween in a sequence cannot change"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
    EXPECT_FLOAT_EQ(inner.Duration(), 0.25f);

    Frames(12, kSixteenth);
    EXPECT_TRUE(trackDone);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

struct TrackStopCase {
    const char* name;
    void (*stop)(Tween& track, Sequence& seq);
    int trackCompletions;
};

class SequenceTrackStops : public SequenceTest, public ::testing::WithParamInterface<TrackStopCase> {};

TEST_P(SequenceTrackStops, FromTheTracksStepCallbackWithoutRecursion) {
    float x = 0.0f;
    float y = 0.0f;
    int trackDone = 0, seqDone = 0, steps = 0;
    Tween track = Linear(x, 1.0f, 1.0f).OnComplete([&] { ++trackDone; });
    Sequence s = Sequence::Create();
    s.Append(track).Append(Linear(y, 1.0f, 1.0f)).OnComplete([&] { ++seqDone; });
    track.OnUpdate([&] {
        if (++steps >= 2) GetParam().stop(track, s);
    });
    Frames(40, kSixteenth);
    EXPECT_EQ(trackDone, GetParam().trackCompletions);
    EXPECT_EQ(seqDone, 1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SequenceTrackStops,
    ::testing::Values(TrackStopCase{"TrackComplete", [](Tween& t, Sequence&) { t.Complete(); }, 1},
                      TrackStopCase{"TrackKillComplete", [](Tween& t, Sequence&) { t.Kill(true); }, 1},
                      TrackStopCase{"SequenceComplete", [](Tween&, Sequence& s) { s.Complete(); }, 1},
                      TrackStopCase{"SequenceKillComplete", [](Tween&, Sequence& s) { s.Kill(true); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, KeptSequenceRestartsItsTracksAndCallbacks) {
    float x = 0.0f;
    int halves = 0, done = 0;
    Tween track = Linear(x, 1.0f, 1.0f).From(0.0f);
    Sequence s = Sequence::Create();
    s.Append(track).InsertCallback(0.5f, [&] { ++halves; }).OnComplete([&] { ++done; });
    s.SetAutoKill(false);
    Frames(16, kSixteenth);
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(s.IsActive());
    track.Restart();
    EXPECT_TRUE(log.ContainsFragment("restarts with its sequence"));

    s.Restart();
    EXPECT_EQ(x, 0.0f);
    Frames(12, kSixteenth);
    EXPECT_EQ(x, 0.75f);
    Frames(4, kSixteenth);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(halves, 2);
    EXPECT_EQ(done, 2);
    s.Kill();
    EXPECT_FALSE(track.IsActive());
}

}  // namespace

namespace {
// The sequence's clock drives its tweens: the update settings of a tween placed in it must
// reach the sequence, or an interface tween on real time stands still while the game is paused.
TEST_F(SequenceTest, ASequenceTakesTheUpdateSettingsOfItsTweensUnlessGivenItsOwn) {
    R().GetTime().SetTimeScale(0.0f);
    struct Case {
        const char* what;
        bool childIndependent;   // the placed tween runs on real time
        bool childSet;           // ... and was told so (SetUpdate)
        int sequenceOwn;         // -1: nothing set on the sequence; 0/1: its own independence
        bool moves;              // with the time scale at 0
    };
    const Case cases[] = {
        {"a real-time tween", true, true, -1, true},
        {"a plain tween", false, false, -1, false},
        {"a tween told scaled time", false, true, -1, false},
        {"a real-time tween in a sequence told scaled time", true, true, 0, false},
        {"a plain tween in a sequence told real time", false, false, 1, true},
    };
    for (const Case& c : cases) {
        float v = 0.0f;
        Sequence s = Sequence::Create();
        if (c.sequenceOwn >= 0) s.SetUpdate(Engine::UpdateType::Normal, c.sequenceOwn == 1);
        Tween t = Linear(v, 1.0f, 1.0f);
        if (c.childSet) t.SetUpdate(Engine::UpdateType::Normal, c.childIndependent);
        s.Append(t);
        Frames(4, 0.125f);
        EXPECT_EQ(v > 0.0f, c.moves) << c.what << ": v = " << v;
        if (c.moves) EXPECT_FLOAT_EQ(v, 0.5f) << c.what;
        s.Kill();
    }

    // The first tween with settings decides; a later one with others follows the sequence.
    float a = 0.0f, b = 0.0f;
    Sequence s = Sequence::Create();
    s.Append(Linear(a, 1.0f, 0.5f).SetUpdate(Engine::UpdateType::Normal, true));
    s.Append(Linear(b, 1.0f, 0.5f).SetUpdate(Engine::UpdateType::Normal, false));
    Frames(6, 0.125f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.5f);

    // A manual tween makes its sequence manual: frames leave it, a hand step moves it.
    float m = 0.0f;
    Sequence manual = Sequence::Create();
    manual.Append(Linear(m, 1.0f, 1.0f).SetUpdate(Engine::UpdateType::Manual));
    R().GetTime().SetTimeScale(1.0f);
    Frames(4, 0.125f);
    EXPECT_EQ(m, 0.0f);
    R().GetModule<Engine::TweenModule>().ManualUpdate(0.25f, 0.25f);
    EXPECT_FLOAT_EQ(m, 0.25f);
}
}  // namespace

// Slots are reused for any kind of tween: once the pool is as large as play needs, a tap's
// shake and a coin's sequence (a move, a fade, a completion callback) in slots last used by
// plain tweens make no heap allocation, and neither does a pool that has to grow by a few.
TEST_F(SequenceTest, ShakesAndSequencesInRecycledSlotsAllocateNothing) {
    if (!AllocationCounter::Active()) {
        std::fprintf(stderr, "\n*** NOT TESTED: allocation counting is not active in this build ***\n\n");
        GTEST_SKIP() << "allocation counting is not active in this build";
    }
    Engine::SceneObject* camera = R().CreateObject("camera");
    Engine::SceneObject* label = R().CreateObject("label");
    float alpha = 1.0f;
    // Plain tweens fill the first slots and end.
    for (int i = 0; i < 40; ++i) Tween::To(label, [] { return 0.0f; }, [](float) {}, 1.0f, 0.1f);
    Frames(20);
    auto& module = R().GetModule<Engine::TweenModule>();
    const size_t slots = module.PoolSize();
    int completed = 0;
    for (int round = 0; round < 6; ++round) {
        const AllocationCounter::Scope scope;
        Tween shake = Tween::ShakeRotation(camera->GetTransform(), 0.25f, 0.8f, 17, 90.0f, true);
        Sequence s = Sequence::Create();
        s.Append(Tween::LocalMove(label->GetTransform(), {0.0f, 40.0f, 0.0f}, 0.3f));
        s.Insert(0.0f, Tween::To(label, [&alpha] { return alpha; }, [&alpha](float a) { alpha = a; }, 0.0f, 0.3f));
        s.OnComplete([&completed] { ++completed; });
        Frames(30);
        EXPECT_EQ(scope.Allocations(), 0u) << "round " << round;
        EXPECT_FALSE(shake.IsActive());
    }
    EXPECT_EQ(completed, 6);
    EXPECT_EQ(module.PoolSize(), slots) << "the recycled slots were enough";
}
