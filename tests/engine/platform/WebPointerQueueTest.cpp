/*
 * Drives a pointer queue with scripted finger and mouse events and checks what the input shows
 * frame step by frame step. Events go into the queue first; a step then feeds them to the input,
 * begins a frame and reads back the pointer. The queue outlives a step, so two presses that arrive
 * together come out over successive steps. Most tests pair a fresh queue with a fresh input, while
 * the last one runs no steps, so that nothing drains the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/platform/WebPointerQueue.h"

using Engine::Input;
using Engine::WebPointerQueue;

namespace {
// One frame step's view of the pointer: "D" went down, "H" held, "U" went up, and where.
struct FrameView {
    // down and up are true just for the step in which they happen, while held is a state. A quick
    // tap sets all three in the same step.
    bool down, held, up;
    glm::vec2 at;
};

// Feed comes before BeginFrame so that the getters read afterwards already show this step's
// events. The braces fill FrameView by position, and swapping two of the bools would still
// compile.
FrameView Step(WebPointerQueue& q, Input& input) {
    q.Feed(input);
    input.BeginFrame();
    return {input.PointerWentDown(), input.PointerHeld(), input.PointerWentUp(), input.PointerPosition()};
}

// Counts steps with a press, not presses: two presses merged into one step would count once. The
// total therefore matches the touches only if the queue gives each press its own step.
int CountPresses(WebPointerQueue& q, Input& input, int frames) {
    int presses = 0;
    for (int i = 0; i < frames; ++i) presses += Step(q, input).down ? 1 : 0;
    return presses;
}
}  // namespace

TEST(WebPointerQueueTest, EveryFingerThatLandsIsATapOfItsOwnStep) {
    struct Case {
        const char* name;
        void (*touch)(WebPointerQueue&);
        int presses;
    };
    const std::vector<Case> cases = {
        {"one quick tap", [](WebPointerQueue& q) { q.FingerDown(1, {10, 10}); q.FingerUp(1); }, 1},
        {"two thumbs land together",
         [](WebPointerQueue& q) {
             q.FingerDown(1, {10, 10});
             q.FingerDown(2, {300, 10});
         },
         2},
        {"two thumbs tap between two steps",
         [](WebPointerQueue& q) {
             q.FingerDown(1, {10, 10});
             q.FingerDown(2, {300, 10});
             q.FingerUp(1);
             q.FingerUp(2);
         },
         2},
        {"five quick taps of one finger",
         [](WebPointerQueue& q) {
             // Each tap has a new id, 0 to 4, and lifts before the next lands, so no two fingers
             // overlap.
             for (int i = 0; i < 5; ++i) {
                 q.FingerDown(i, {50, 50});
                 q.FingerUp(i);
             }
         },
         5},
        {"a drag is one touch",
         [](WebPointerQueue& q) {
             q.FingerDown(1, {10, 10});
             for (int i = 0; i < 20; ++i) q.FingerMove(1, {10.0f + i, 10});
             q.FingerUp(1);
         },
         1},
        {"a lifted second finger ends nothing new",
         [](WebPointerQueue& q) {
             q.FingerDown(1, {10, 10});
             q.FingerDown(2, {20, 20});
             // Finger 2 is the newest and lifts first. The pointer falls back to finger 1, which
             // must not count as a third press.
             q.FingerUp(2);
             q.FingerUp(1);
         },
         2},
    };
    for (const Case& c : cases) {
        WebPointerQueue q;
        Input input;
        c.touch(q);
        // Twenty steps are far more than the five presses of the longest case, so the queue must
        // also be empty afterwards.
        EXPECT_EQ(CountPresses(q, input, 20), c.presses) << c.name;
        EXPECT_EQ(q.Pending(), 0u) << c.name;
    }
}

TEST(WebPointerQueueTest, AQuickTapIsDownHeldAndUpInOneStep) {
    WebPointerQueue q;
    Input input;
    q.FingerDown(1, {40, 60});
    q.FingerUp(1);
    const FrameView f = Step(q, input);
    EXPECT_TRUE(f.down && f.held && f.up);
    EXPECT_EQ(f.at, glm::vec2(40, 60));
    const FrameView after = Step(q, input);
    EXPECT_FALSE(after.down || after.held || after.up);
}

TEST(WebPointerQueueTest, ASecondFingerReleasesTheFirstWhereItLandsThenPressesNextStep) {
    WebPointerQueue q;
    Input input;
    q.FingerDown(1, {10, 10});
    EXPECT_TRUE(Step(q, input).down);
    // The first finger is still down here. Its release and the new press take two steps: up at
    // (300, 500), then down at the same place.
    q.FingerDown(2, {300, 500});
    // The first touch ends at the new finger, so the control under the first is not clicked by it.
    const FrameView release = Step(q, input);
    EXPECT_TRUE(release.up);
    EXPECT_FALSE(release.down);
    EXPECT_EQ(release.at, glm::vec2(300, 500));
    const FrameView press = Step(q, input);
    EXPECT_TRUE(press.down && press.held);
    EXPECT_EQ(press.at, glm::vec2(300, 500));
}

TEST(WebPointerQueueTest, ThePointerFollowsTheNewestFingerAndStaysHeldUntilTheLastLifts) {
    WebPointerQueue q;
    Input input;
    q.FingerDown(1, {10, 10});
    q.FingerDown(2, {100, 100});
    // Two landings need two steps. Only after both does the pointer rest on finger 2, ready for
    // the moves below.
    Step(q, input);
    Step(q, input);
    q.FingerMove(1, {15, 15});  // not the followed finger: no movement
    EXPECT_EQ(Step(q, input).at, glm::vec2(100, 100));
    q.FingerMove(2, {120, 130});
    EXPECT_EQ(Step(q, input).at, glm::vec2(120, 130));
    q.FingerUp(2);  // back to the finger still down
    const FrameView back = Step(q, input);
    EXPECT_TRUE(back.held);
    EXPECT_FALSE(back.up);
    // Finger 1 was moved to (15, 15) while it was not followed. Getting that place back, and not
    // (10, 10), shows that its moves are remembered.
    EXPECT_EQ(back.at, glm::vec2(15, 15));
    q.FingerUp(1);
    EXPECT_TRUE(Step(q, input).up);
}

TEST(WebPointerQueueTest, ReleaseAllEndsTheTouchAndUnknownFingersAreIgnored) {
    WebPointerQueue q;
    Input input;
    q.FingerUp(7);
    q.FingerMove(7, {1, 1});
    EXPECT_EQ(q.Pending(), 0u);
    q.FingerDown(1, {10, 10});
    q.FingerDown(2, {20, 20});
    q.ReleaseAll();
    // Down() turns false at once, before any step has run; the input catches up only as the steps
    // below feed it.
    EXPECT_FALSE(q.Down());
    bool up = false;
    // Step stands on the left of the || so that it still runs once up is true. The other way
    // round, the loop would stop draining the queue at the first release.
    for (int i = 0; i < 5; ++i) up = Step(q, input).up || up;
    EXPECT_TRUE(up);
    EXPECT_FALSE(input.PointerHeld());
}

TEST(WebPointerQueueTest, AMouseIsAFingerAndHoverMovesThePointer) {
    WebPointerQueue q;
    Input input;
    q.MouseMove({5, 5});
    EXPECT_EQ(Step(q, input).at, glm::vec2(5, 5));
    q.FingerDown(WebPointerQueue::kMouse, {6, 6});
    // The press at (6, 6) and this move fall in the same step, which reports the press together
    // with the later place, (9, 9).
    q.MouseMove({9, 9});
    const FrameView f = Step(q, input);
    EXPECT_TRUE(f.down);
    EXPECT_EQ(f.at, glm::vec2(9, 9));
    q.FingerUp(WebPointerQueue::kMouse);
    EXPECT_TRUE(Step(q, input).up);
}

TEST(WebPointerQueueTest, AStalledPageKeepsABoundedQueue) {
    WebPointerQueue q;
    // Queues 30000 calls with no step between them, so only the queue's own limit can keep
    // Pending() down.
    for (int i = 0; i < 10000; ++i) {
        q.FingerDown(i, {1, 1});
        q.FingerMove(i, {2, 2});
        q.FingerUp(i);
    }
    EXPECT_LE(q.Pending(), WebPointerQueue::kMaxPending);
}
