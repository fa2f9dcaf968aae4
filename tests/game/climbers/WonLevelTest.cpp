// A whole level played and won headless over the test scene, with the real camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/animation/Animator.h"

namespace {

using Game::LevelStage;
using Game::UnitState;

class WonLevelTest : public GameTest::GameSceneFixture {};

TEST_F(WonLevelTest, AWonLevelPaysForEveryHoldEndsOnTheFinishPointsAndPlantsTheFlag) {
    Prepare(GameTest::kLevelJson, R"({"baseSpeed": 4, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0})");
    const std::vector<int> levels = {2, 1, 1};
    for (size_t i = 0; i < levels.size(); ++i)
        Prefs().SetInt("Place" + std::to_string(i + 1) + "_saved_unit_lvl", levels[i]);
    LoadGame();
    Camera().passThrough = true;

    // What every hold should have paid: 3^(level - 1) for a climbing climber while playing.
    int expected = 0;
    int holds = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        Game::Unit* unit = Place(static_cast<int>(i) + 1).CurrentUnit();
        for (Game::UnitLimb* limb : unit->GetObject().GetComponentsInChildren<Game::UnitLimb>())
            limb->OnTargetChanged.AddUnowned([&, unit, level = levels[i]](Engine::Transform*) {
                ++holds;
                if (Level().Stage() == LevelStage::Playing && unit->State() == UnitState::Climbing)
                    expected += static_cast<int>(std::pow(3, level - 1));
            });
    }
    Engine::Transform* camera = &R().ActiveScene().FindRoot("CameraRig")->FindChild("Camera")->GetTransform();
    const int moneyBefore = Prefs().GetInt("Money");

    Level().Play();
    int frames = 0;
    for (; frames < 60 * 120 && Level().Stage() == LevelStage::Playing; ++frames) {
        // Tap about six times a second.
        if (frames % 10 == 0) Movement().SpeedUp();
        Frames(1);
    }
    ASSERT_EQ(Level().Stage(), LevelStage::Finish);
    ASSERT_EQ(UI().winCalls.size(), 1u);
    const int paid = Prefs().GetInt("Money") - moneyBefore;
    EXPECT_GT(holds, 20);
    EXPECT_EQ(paid, expected);
    EXPECT_EQ(UI().winCalls[0].earnedMoney, paid);
    Seconds(16.0);

    // Every climber on its finish point, turned as the point, in the victory pose.
    Game::FinishChunk* chunk = Mountain().SpawnedFinishChunk();
    for (int i = 0; i < 3; ++i) {
        Game::Unit& unit = *Movement().Units()[static_cast<size_t>(i)];
        Engine::Transform& point = *chunk->GetPointByIndex(i);
        EXPECT_LT(glm::length(unit.GetTransform().Position() - point.Position()), 1e-3f) << i;
        EXPECT_NEAR(std::abs(glm::dot(unit.GetTransform().Rotation(), point.Rotation())), 1.0f, 1e-4f) << i;
        auto* animator = unit.GetComponent<Engine::Animator>();
        EXPECT_TRUE(animator->GetBool("Victory")) << i;
        EXPECT_EQ(animator->CurrentStateName(), "Victory") << i;
        EXPECT_EQ(unit.UnitAnimator()->FlagPlanted(), i == 0) << i;
    }
    // The leader's flag stands upright beside it; nothing it earned after the win.
    Engine::Transform& flag = *Movement().FirstUnit()->UnitAnimator()->Flag();
    EXPECT_TRUE(flag.Object().ActiveSelf());
    EXPECT_NEAR(std::abs(flag.Rotation().w), 1.0f, 1e-5f);
    EXPECT_EQ(Prefs().GetInt("Money") - moneyBefore, paid);
    // The camera flew behind the clouds once and ended on the distant mountains, shown once.
    ASSERT_EQ(UI().cloudCalls.size(), 2u);
    EXPECT_NEAR(UI().cloudCalls[1].second - UI().cloudCalls[0].second, 2.0, 0.02);
    EXPECT_EQ(camera->Parent()->Object().Name(), "FullMountainsMount");
    EXPECT_LT(glm::length(camera->LocalPosition() - glm::vec3(0.0f, 0.0f, -6.0f)), 1e-4f);
    EXPECT_NE(R().ActiveScene().FindRoot("TestFullMountains"), nullptr);
    EXPECT_FALSE(Movement().GetObject().ActiveSelf());  // the team gives way to the range
    EXPECT_EQ(Prefs().GetInt("level"), 1);
}

}  // namespace
