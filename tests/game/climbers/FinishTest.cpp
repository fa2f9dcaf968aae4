// The scripted finish and the leader's flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IkSolver.h"
#include "game/climbers/UnitsAnimationEventsReceiver.h"

namespace {

using Game::LevelStage;
using Game::UnitState;

// Starts the finish either directly on a climber, with a point the test places and turns itself,
// or by playing a level to its end.
class FinishTest : public GameTest::GameSceneFixture {
protected:
    void LoadTeam(int count) {
        Prepare();
        for (int i = 1; i <= count; ++i) Prefs().SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        LoadGame();
    }
    Game::Unit& UnitAt(int oneBased) { return *Place(oneBased).CurrentUnit(); }
    Engine::Transform& Point(const glm::vec3& at, const glm::vec3& euler) {
        Engine::SceneObject* point = R().CreateObject("FinishPoint");
        point->GetTransform().SetPosition(at);
        point->GetTransform().SetEulerAngles(euler);
        return point->GetTransform();
    }
};

TEST_F(FinishTest, TheSequenceClimbsToTheTopStepsOverWalksOntoThePointAndEndsInVictory) {
    struct Case {
        glm::vec3 from;
        float firstMove;  // seconds, = units
    };
    // From the face below the top, and from exactly 1.3 below the point: no time on the way up.
    for (const Case& c : std::vector<Case>{{{0.5f, 0.0f, -0.3f}, 3.7f}, {{0.5f, 3.7f, -0.3f}, 0.0f}}) {
        FreshRuntime();
        LoadTeam(1);
        Game::Unit& unit = UnitAt(1);
        unit.GetTransform().SetPosition(c.from);
        // The first move ends 1.3 below the point, at 5 - 1.3 = 3.7, and goes at one unit a
        // second: from y = 0 it takes 3.7 s, from y = 3.7 none.
        Engine::Transform& point = Point({2.0f, 5.0f, 3.0f}, {0.0f, 90.0f, 0.0f});
        auto* animator = unit.GetComponent<Engine::Animator>();
        auto* ik = unit.GetComponent<Engine::IkSolver>();
        Frames(1);

        Engine::Sequence finish = unit.UnitAnimator()->StartFinishAnimation(&point);
        bool completed = false;
        finish.OnComplete([&] { completed = true; });
        // The steps after the first move take 3.35 s whatever the start, so the two cases last
        // 7.05 s and 3.35 s.
        EXPECT_NEAR(finish.Duration(), c.firstMove + 3.35f, 1e-4f);

        // From here times count from the end of the first move. At 0.05 s the step over has just
        // begun, and the animator may still be blending, with ClimbOver as its next state.
        Seconds(c.firstMove + 0.05);
        const float y = unit.GetTransform().Position().y;
        EXPECT_GT(y, 3.7f) << c.firstMove;
        EXPECT_LT(y, 3.9f) << c.firstMove;
        EXPECT_TRUE(animator->IsInState("ClimbOver") || animator->NextStateName() == "ClimbOver") << c.firstMove;
        Seconds(0.25);
        EXPECT_FLOAT_EQ(ik->PositionWeight(), 0.0f);
        // Over the top: 0.6 forward (+z) at the point's height, then the turn and the walk.
        Seconds(1.0);
        // At 1.3 s: 0.6 forward from z = -0.3 gives 0.3, and x is still the start's 0.5.
        const glm::vec3 over = unit.GetTransform().Position();
        EXPECT_LT(glm::length(over - glm::vec3(0.5f, 5.0f, 0.3f)), 1e-4f) << c.firstMove;
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
        Seconds(0.1);
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
        // The walk is running at 1.4 s and has ended by 2.9 s; victory waits for the sequence's
        // end at 3.35 s, which the last 0.5 s passes.
        Seconds(1.5);
        EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.0f);
        EXPECT_LT(glm::length(unit.GetTransform().Position() - point.Position()), 1e-4f);
        EXPECT_FALSE(completed);
        EXPECT_FALSE(animator->GetBool("Victory"));
        Seconds(0.5);
        EXPECT_TRUE(completed) << c.firstMove;
        EXPECT_TRUE(animator->GetBool("Victory"));
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
        const float alignment = std::abs(glm::dot(unit.GetTransform().Rotation(), point.Rotation()));
        EXPECT_NEAR(alignment, 1.0f, 1e-4f);
    }
}

TEST_F(FinishTest, DestroyingAClimberMidFinishRunsNoCompletionStep) {
    LoadTeam(1);
    Engine::Transform& point = Point({0.5f, 3.0f, 2.0f}, {});
    Engine::Sequence finish = UnitAt(1).UnitAnimator()->StartFinishAnimation(&point);
    bool completed = false;
    finish.OnComplete([&] { completed = true; });
    Seconds(1.0);
    R().Destroy(&UnitAt(1).GetObject());
    // Long enough for the sequence to have ended had it gone on, so a late completion would be
    // seen.
    Seconds(8.0);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(finish.IsActive());
}

TEST_F(FinishTest, OnlyTheLeaderPlantsTheFlagWhichSwingsUprightAndStaysThere) {
    LoadTeam(3);
    // One list per climber, in call order, so an event from a follower shows up in its own list.
    std::vector<std::vector<std::string>> events(3);
    for (int i = 0; i < 3; ++i) {
        auto* receiver = UnitAt(i + 1).GetComponent<Game::UnitsAnimationEventsReceiver>();
        receiver->OnTakeFlag.AddUnowned([&events, i] { events[static_cast<size_t>(i)].push_back("take"); });
        receiver->OnSetFlag.AddUnowned([&events, i] { events[static_cast<size_t>(i)].push_back("set"); });
        receiver->OnStartFlagAlignment.AddUnowned([&events, i] { events[static_cast<size_t>(i)].push_back("align"); });
    }
    Level().Play();
    HoldSpace(true);
    // The bound of 2000 frames, about 33 s, makes a climb that never ends fail at the ASSERT
    // instead of hanging.
    for (int i = 0; i < 2000 && Level().Stage() == LevelStage::Playing; ++i) Frames(1);
    ASSERT_EQ(Level().Stage(), LevelStage::Finish);
    Seconds(10.0);

    const std::vector<std::vector<std::string>> expected = {{"take", "set", "align"}, {}, {}};
    EXPECT_EQ(events, expected);
    Game::UnitAnimator& leader = *Movement().FirstUnit()->UnitAnimator();
    Engine::Transform& flag = *leader.Flag();
    EXPECT_TRUE(leader.FlagPlanted());
    EXPECT_TRUE(flag.Object().ActiveInHierarchy());
    EXPECT_EQ(flag.Parent(), &leader.GetTransform());
    // w is the cosine of half the turn angle, so an absolute value of 1 means no rotation in the
    // world, although the flag is a child of a climber that turns.
    EXPECT_NEAR(std::abs(flag.Rotation().w), 1.0f, 1e-5f);
    for (int i = 2; i <= 3; ++i) {
        EXPECT_FALSE(UnitAt(i).UnitAnimator()->FlagPlanted());
        EXPECT_FALSE(UnitAt(i).UnitAnimator()->Flag()->Object().ActiveInHierarchy());
    }
    // Upright in the world, whatever its climber does.
    leader.GetTransform().SetEulerAngles({20.0f, 70.0f, 0.0f});
    // The flag has to cancel its parent's new tilt, which takes running frames.
    Frames(2);
    EXPECT_NEAR(std::abs(flag.Rotation().w), 1.0f, 1e-5f);
    // Every climber stands on its finish point in the victory pose.
    Game::FinishChunk* chunk = Mountain().SpawnedFinishChunk();
    // Units are in rope order, leader first, and a follower at index i belongs on the chunk's
    // point i.
    for (int i = 0; i < 3; ++i) {
        Game::Unit& unit = *Movement().Units()[static_cast<size_t>(i)];
        EXPECT_EQ(unit.State(), UnitState::FinishAnimation);
        if (i > 0) {
            EXPECT_LT(glm::length(unit.GetTransform().Position() - chunk->GetPointByIndex(i)->Position()), 1e-3f) << i;
        }
        EXPECT_TRUE(unit.GetComponent<Engine::Animator>()->GetBool("Victory")) << i;
    }
}

}  // namespace
