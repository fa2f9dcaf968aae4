/*
 * Starts coroutines on a component and checks when they resume, what ends them and how their
 * failures are logged. The Runner's bodies append to marks at the points they reach, so its
 * contents after some frames show which steps ran and in what order. StartRoutine runs a body up
 * to its first unmet wait, and each frame step then resumes what is due. Tests about ending look
 * at RunningRoutineCount or check that marks has stopped growing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "RuntimeFixture.h"

using namespace Engine;

namespace {
class Runner : public Component {
public:
    std::vector<int> marks;
    bool flag = false;

    Routine Frames() {
        marks.push_back(1);
        co_await NextFrame{};
        marks.push_back(2);
        co_await NextFrame{};
        marks.push_back(3);
    }
    // Records the number of the frame in which the wait ended, so the tests can compare whole
    // numbers instead of times.
    Routine Seconds() {
        co_await WaitSeconds{0.5};
        marks.push_back(static_cast<int>(GetRuntime().GetTime().FrameCount()));
    }
    Routine RealSeconds() {
        co_await WaitSecondsRealtime{0.5};
        marks.push_back(static_cast<int>(GetRuntime().GetTime().FrameCount()));
    }
    Routine Until() {
        co_await WaitUntil{[this] { return flag; }};
        marks.push_back(7);
    }
    // Has no end of its own: it adds one mark at the start and one per frame until something
    // outside stops it.
    Routine Forever() {
        for (;;) {
            marks.push_back(0);
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public RuntimeFixture {
protected:
    // This initializer runs after the base fixture's constructor, so the runtime must already
    // exist by then.
    Runner* runner = R().CreateObject("runner")->AddComponent<Runner>();
};
}  // namespace

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    runner->StartRoutine(runner->Frames());
    EXPECT_EQ(runner->marks, (std::vector<int>{1}));
    Frames(1);
    EXPECT_EQ(runner->marks, (std::vector<int>{1, 2}));
    Frames(5);
    EXPECT_EQ(runner->marks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(R().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, SecondsFollowGameTimeAndRealSecondsIgnoreTimeScale) {
    R().GetTime().SetTimeScale(0.5f);
    runner->StartRoutine(runner->Seconds());
    runner->StartRoutine(runner->RealSeconds());
    // Both waits are over within 70 frames. The realtime one finishes first although it was
    // started second.
    Frames(70, 1.0f / 60.0f);
    // Real: 0.5 s = frame 30. Game at half speed: 1 s real = frame 60.
    EXPECT_EQ(runner->marks, (std::vector<int>{30, 60}));
}

TEST_F(RoutineTest, WaitUntilPollsOncePerFrameAndSkipsWhenAlreadyTrue) {
    runner->StartRoutine(runner->Until());
    Frames(3);
    EXPECT_TRUE(runner->marks.empty());
    runner->flag = true;
    Frames(1);
    EXPECT_EQ(runner->marks, (std::vector<int>{7}));
    // The flag is still true, so the body passes its wait inside StartRoutine and adds the second
    // 7 without a frame.
    runner->StartRoutine(runner->Until());
    EXPECT_EQ(runner->marks, (std::vector<int>{7, 7}));
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutines) {
    runner->StartRoutine(runner->Forever());
    Frames(2);
    // One mark from the start plus one for each of the two frames.
    EXPECT_EQ(runner->marks.size(), 3u);
    // Deactivation ends the routine for good. Activating the object again does not bring it back,
    // so the size stays at 3.
    runner->GetObject().SetActive(false);
    runner->GetObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(runner->marks.size(), 3u) << "a deactivated routine must not resume";

    runner->StartRoutine(runner->Forever());
    R().Destroy(&runner->GetObject());
    Frames(3);
    EXPECT_EQ(R().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineAndInactiveStartAreSafe) {
    RoutineHandle h = runner->StartRoutine(runner->Forever());
    // The single mark comes from the part that ran inside StartRoutine, before the stop.
    runner->StopRoutine(h);
    Frames(2);
    EXPECT_EQ(runner->marks.size(), 1u);

    runner->GetObject().SetActive(false);
    // The returned handle tests false, which is how a caller learns that nothing was started.
    EXPECT_FALSE(runner->StartRoutine(runner->Forever()));
    EXPECT_TRUE(log.ContainsFragment("inactive"));
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObject) {
    struct SelfDestruct : Component {
        Routine Go() {
            co_await NextFrame{};
            // The body is still executing when its owner is destroyed, so its coroutine must last
            // until the next wait, from which it is never resumed.
            GetRuntime().Destroy(&GetObject());
            co_await NextFrame{};
            ADD_FAILURE() << "resumed after its object was destroyed";
        }
    };
    auto* s = R().CreateObject("s")->AddComponent<SelfDestruct>();
    s->StartRoutine(s->Go());
    Frames(4);
    EXPECT_EQ(R().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, AThrowingBodyOrConditionIsLoggedWithItsObjectAndTheStepGoesOn) {
    struct Faulty : Component {
        Routine Body() {
            co_await NextFrame{};
            throw std::runtime_error("bad hold");
        }
        Routine Condition() {
            co_await WaitUntil{[this]() -> bool {
                // False in frame 1, then throws from frame 2 on. The exception leaves the
                // condition and not the body, so it is logged with a different message.
                if (GetRuntime().GetTime().FrameCount() >= 2) throw std::runtime_error("no target");
                return false;
            }};
        }
    };
    auto* faulty = R().CreateObject("faulty")->AddComponent<Faulty>();
    faulty->StartRoutine(faulty->Body());
    faulty->StartRoutine(faulty->Condition());
    runner->StartRoutine(runner->Forever());
    EXPECT_NO_THROW(Frames(4));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine failed on 'faulty': bad hold"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "WaitUntil condition failed on 'faulty': no target"));
    // One mark at the start and one in each of four frames. Both faulty routines have ended by
    // then, so only this one is still counted.
    EXPECT_EQ(runner->marks.size(), 5u) << "the other routine kept running";
    EXPECT_EQ(R().RunningRoutineCount(), 1u);
}
