// The climber's rope is as long as the distance between its ends plus a little slack, whatever
// length it was built with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"
#include "game/climbers/RopeTakeUp.h"

namespace {

using Game::RopeTakeUp;
using RopeTakeUpTest = RuntimeFixture;

TEST_F(RopeTakeUpTest, TheSlackIsAShareOfTheSpanUpToItsMost) {
    struct Case {
        float span, length;
    };
    for (const Case& c : std::vector<Case>{{0.0f, RopeTakeUp::kMinLength},
                                           {1.0f, 1.03f},
                                           {1.5f, 1.545f},
                                           {4.0f, 4.05f},
                                           {NAN, RopeTakeUp::kMinLength},
                                           {INFINITY, RopeTakeUp::kMinLength}})
        EXPECT_NEAR(RopeTakeUp::LengthFor(c.span), c.length, 1e-5f) << c.span;
}

// Built with its ends 0.2 apart (as a climber appearing at a tenth of its size), the rope is paid
// out as they move apart and taken in as they come together, and hangs no lower than its slack
// allows.
TEST_F(RopeTakeUpTest, TheRopeFollowsTheDistanceBetweenItsEnds) {
    Engine::SceneObject* o = R().CreateObject("Rope");
    Engine::SceneObject* a = R().CreateObject("Start");
    Engine::SceneObject* b = R().CreateObject("End");
    a->GetTransform().SetPosition({0.0f, 5.0f, 0.0f});
    b->GetTransform().SetPosition({0.2f, 5.0f, 0.0f});
    auto* rope = o->AddComponent<Engine::RopeSolver>();
    rope->SetSegmentCount(8);
    rope->SetStartAnchor(&a->GetTransform());
    rope->SetEndAnchor(&b->GetTransform());
    o->AddComponent<RopeTakeUp>();
    Frames(2);
    ASSERT_EQ(rope->PointCount(), 9);
    for (const float span : {3.0f, 1.0f, 1.43f}) {
        SCOPED_TRACE(span);
        b->GetTransform().SetPosition({span, 5.0f, 0.0f});
        Seconds(2.0);
        EXPECT_NEAR(rope->RestLength(), RopeTakeUp::LengthFor(span), 1e-5f);
        float lowest = 5.0f;
        for (int i = 0; i < rope->PointCount(); ++i) lowest = std::min(lowest, rope->Point(i).y);
        EXPECT_GT(lowest, 5.0f - 0.3f) << "the rope hangs in a loop";
        EXPECT_LT(lowest, 5.0f - 0.02f) << "the rope is drawn tight";
    }
    // A free end hangs at the length the rope has.
    R().Destroy(b);
    Seconds(0.5);
    EXPECT_NEAR(rope->RestLength(), RopeTakeUp::LengthFor(1.43f), 1e-5f);
}

}  // namespace
