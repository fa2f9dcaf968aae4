#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/WindZone.h"

using namespace Engine;

namespace {
class RopeTest : public RuntimeFixture {
protected:
    // A rope hanging between two fixed points 4 units apart, at height 5.
    RopeSolver* Rope(const char* name, float x) {
        SceneObject* o = R().CreateObject(name);
        SceneObject* a = o->CreateChild("start");
        SceneObject* b = o->CreateChild("end");
        a->GetTransform().SetPosition({x, 5, 0});
        b->GetTransform().SetPosition({x + 4, 5, 0});
        auto* rope = o->AddComponent<RopeSolver>();
        rope->SetSegmentCount(8);
        rope->SetStartAnchor(&a->GetTransform());
        rope->SetEndAnchor(&b->GetTransform());
        return rope;
    }
    // The rope-physics wind, inactive until the level is won.
    WindZone* Wind() {
        SceneObject* o = R().CreateObject("wind");
        auto* wind = o->AddComponent<WindZone>();
        wind->SetDirection({0, 0, 1});
        wind->SetStrength(4.0f);
        wind->SetTurbulence(0.0f);
        o->SetActive(false);
        return wind;
    }
    static float MaxZ(const RopeSolver& r) {
        float z = 0.0f;
        for (int i = 0; i < r.PointCount(); ++i) z = std::max(z, std::abs(r.Point(i).z));
        return z;
    }
};
}  // namespace

TEST_F(RopeTest, RopeHangsBetweenAnchorsThatItFollows) {
    RopeSolver* rope = Rope("rope", 0);
    EXPECT_EQ(rope->PointCount(), 0);  // built at the first physics step
    Seconds(2.0);
    ASSERT_EQ(rope->PointCount(), 9);
    EXPECT_EQ(rope->Point(0), glm::vec3(0, 5, 0));
    EXPECT_EQ(rope->Point(8), glm::vec3(4, 5, 0));
    EXPECT_LT(rope->Point(4).y, 5.0f - 0.05f);  // sags in the middle

    rope->EndAnchor()->SetPosition({4, 7, 1});
    R().Step(0.02f);
    EXPECT_EQ(rope->Point(8), glm::vec3(4, 7, 1));

    // An end whose anchor is gone hangs free.
    R().Destroy(&rope->EndAnchor()->Object());
    Seconds(2.0);
    EXPECT_EQ(rope->EndAnchor(), nullptr);
    EXPECT_LT(rope->Point(8).y, 4.0f);  // fell from 7 and swings below its start
    EXPECT_EQ(rope->Point(0), glm::vec3(0, 5, 0));
}

TEST_F(RopeTest, WindSwaysOnlyTheListedRopesOnceItsObjectIsActivated) {
    RopeSolver* listed = Rope("listed", 0);
    RopeSolver* other = Rope("other", 10);
    WindZone* wind = Wind();
    wind->AddSolver(listed);
    Seconds(2.0);
    EXPECT_LT(MaxZ(*listed), 1e-5f);  // no wind while the zone is inactive

    wind->GetObject().SetActive(true);
    Seconds(2.0);
    EXPECT_GT(listed->Point(4).z, 0.05f);
    EXPECT_LT(MaxZ(*other), 1e-5f);

    // A solver added while it blows is taken up at the next reactivation.
    wind->AddSolver(other);
    Seconds(1.0);
    EXPECT_LT(MaxZ(*other), 1e-5f);
    wind->GetObject().SetActive(false);
    wind->GetObject().SetActive(true);
    Seconds(2.0);
    EXPECT_GT(other->Point(4).z, 0.05f);

    // Removing a solver stops the wind on it at once; it swings back under gravity.
    wind->RemoveSolver(listed);
    EXPECT_EQ(wind->ActiveSolvers(), std::vector<RopeSolver*>{other});
    Seconds(6.0);
    EXPECT_LT(std::abs(listed->Point(4).z), 0.01f);
}

TEST_F(RopeTest, DestroyedSolversDropOutOfTheWind) {
    RopeSolver* rope = Rope("rope", 0);
    WindZone* wind = Wind();
    wind->AddSolver(rope);
    wind->GetObject().SetActive(true);
    Seconds(0.5);
    R().Destroy(&rope->GetObject());
    Seconds(0.5);
    EXPECT_TRUE(wind->ActiveSolvers().empty());
    ASSERT_EQ(wind->AffectedSolvers().size(), 1u);
    EXPECT_FALSE(wind->AffectedSolvers()[0]);
}

TEST_F(RopeTest, BadRopeSettingsFallBackWithAWarning) {
    RopeSolver* rope = Rope("rope", 0);
    rope->SetSegmentCount(0);
    rope->SetMass(-3.0f);
    EXPECT_EQ(rope->SegmentCount(), 1);
    EXPECT_EQ(rope->Mass(), 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    Frames(2);
    EXPECT_EQ(rope->PointCount(), 2);
}

// Slung between two points under gravity and wind, a rope keeps its length within 5%
// however many segments it has.
TEST_F(RopeTest, LongRopesHoldTheirLengthLikeShortOnes) {
    WindZone* wind = Wind();
    wind->SetTurbulence(0.5f);
    wind->GetObject().SetActive(true);
    for (const int segments : {4, 10, 24, 40, 64}) {
        SCOPED_TRACE(segments);
        RopeSolver* rope = Rope("rope", 0);
        rope->SetSegmentCount(segments);
        wind->AddSolver(rope);
        R().Step(0.02f);
        float worst = 0.0f;
        for (int step = 0; step < 500; ++step) {
            R().Step(0.02f);
            float length = 0.0f;
            for (int i = 1; i < rope->PointCount(); ++i) length += glm::length(rope->Point(i) - rope->Point(i - 1));
            worst = std::max(worst, length / 4.0f - 1.0f);
        }
        EXPECT_LT(worst, 0.05f);
        R().Destroy(&rope->GetObject());
        R().Step(0.02f);
    }
}

// Ropes of one length have their length passes run side by side; each must come out exactly
// as if it were the only rope of the world, to the last bit (lengths mixed, an end let go).
TEST_F(RopeTest, RopesSteppedTogetherMatchEachRopeSteppedAlone) {
    struct RopeSetup {
        float x;
        int segments;
        bool freeEnd;
    };
    const RopeSetup setups[] = {{0, 8, false}, {10, 8, false}, {20, 8, true}, {30, 12, false}, {40, 8, false}};
    constexpr int kSteps = 150;
    // Builds the chosen ropes, swings their start anchors, returns each rope's points per step.
    auto play = [&](const std::vector<int>& which) {
        std::vector<RopeSolver*> ropes;
        for (int i : which) {
            RopeSolver* r = Rope("rope", setups[i].x);
            r->SetSegmentCount(setups[i].segments);
            ropes.push_back(r);
        }
        std::vector<std::vector<glm::vec3>> out(which.size());
        for (int step = 0; step < kSteps; ++step) {
            const float t = static_cast<float>(step) * 0.02f;
            if (step == 50)
                for (size_t k = 0; k < ropes.size(); ++k)
                    if (setups[which[k]].freeEnd) ropes[k]->SetEndAnchor(nullptr);  // let go: it swings free
            for (size_t k = 0; k < ropes.size(); ++k) {
                const float x = setups[which[k]].x;
                ropes[k]->StartAnchor()->SetPosition(
                    {x + std::sin(t * 3.0f + x), 5.0f + 0.5f * std::cos(t * 2.0f), 0.3f * std::sin(t)});
            }
            R().Step(0.02f);
            for (size_t k = 0; k < ropes.size(); ++k)
                for (int p = 0; p < ropes[k]->PointCount(); ++p) out[k].push_back(ropes[k]->Point(p));
        }
        return out;
    };
    const auto together = play({0, 1, 2, 3, 4});
    for (int i = 0; i < 5; ++i) {
        Relaunch();
        const auto alone = play({i});
        ASSERT_EQ(alone[0].size(), together[static_cast<size_t>(i)].size()) << "rope " << i;
        ASSERT_GT(alone[0].size(), 0u);
        for (size_t p = 0; p < alone[0].size(); ++p)
            ASSERT_EQ(std::memcmp(&alone[0][p], &together[static_cast<size_t>(i)][p], sizeof(glm::vec3)), 0)
                << "rope " << i << ", point sample " << p;
    }
}

// Taken in or paid out, a built rope settles at its new length where it hangs; a length that is
// not a length, or one given before the rope exists, changes nothing.
TEST_F(RopeTest, ARopeTakesItsNewLengthWithoutBeingRebuilt) {
    RopeSolver* rope = Rope("rope", 0);
    rope->SetRestLength(9.0f);  // not built yet: ignored
    Seconds(1.0);
    ASSERT_EQ(rope->PointCount(), 9);
    EXPECT_FLOAT_EQ(rope->RestLength(), 4.0f);
    auto along = [&] {
        float length = 0.0f;
        for (int i = 1; i < rope->PointCount(); ++i) length += glm::length(rope->Point(i) - rope->Point(i - 1));
        return length;
    };
    for (const float length : {6.0f, 4.2f}) {
        SCOPED_TRACE(length);
        rope->SetRestLength(length);
        EXPECT_FLOAT_EQ(rope->RestLength(), length);
        Seconds(3.0);
        EXPECT_NEAR(along(), length, 0.05f * length);
        EXPECT_EQ(rope->Point(0), glm::vec3(0, 5, 0));
        EXPECT_EQ(rope->Point(8), glm::vec3(4, 5, 0));
    }
    // Paid out to 6 the middle hangs far lower than at 4.2.
    EXPECT_GT(rope->Point(4).y, 5.0f - 0.8f);
    for (const float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) rope->SetRestLength(bad);
    EXPECT_FLOAT_EQ(rope->RestLength(), 4.2f);
}

// A keep-out sees every free point after the step and nothing else; a point it lifts onto a
// floor rests there instead of bouncing off it.
TEST_F(RopeTest, APointConstraintKeepsTheFreePointsOutOfASurface) {
    RopeSolver* rope = Rope("rope", 0);
    int calls = 0;
    rope->SetPointConstraint([&calls](glm::vec3& p) {
        ++calls;
        p.y = std::max(p.y, 4.9f);
    });
    R().Step(0.02f);
    EXPECT_EQ(calls, 7);  // the nine points less the two held ends
    rope->SetRestLength(8.0f);  // slack enough to lie on the floor
    Seconds(3.0);
    for (int i = 1; i < rope->PointCount() - 1; ++i) {
        EXPECT_GE(rope->Point(i).y, 4.9f) << i;
        if (i >= 2 && i <= 6) EXPECT_LT(rope->Point(i).y, 4.9f + 0.02f) << i << " lies on the floor";
    }
    EXPECT_EQ(rope->Point(0), glm::vec3(0, 5, 0));
    rope->SetPointConstraint({});
    Seconds(1.0);
    EXPECT_LT(rope->Point(4).y, 4.0f);  // without it the slack falls through
}
