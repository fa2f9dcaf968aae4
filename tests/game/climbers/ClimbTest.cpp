/*
 * Drives a loaded team by taps and held input, frame by frame, and checks how speed, height and
 * team size turn into tiredness, rest, falls and loss. A tap raises a speed multiplier that decays
 * while the level plays. A moving team tires from its last climber forward, and a standing one
 * rests. Frames last 1/60 s, and the exact frame counts and sums in the tests depend on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"

namespace {

using Engine::LogLevel;
using Game::LevelStage;

const char* kSlowUpgrades = R"({"baseSpeed": 0.4})";
// Rates above MaxTirednessIncrese fill a whole climber in one frame.
const char* kExhaustingUpgrades = R"({"baseSpeed": 1, "TirednessExponentialMultiplier": 1000})";

class ClimbTest : public GameTest::GameSceneFixture {
protected:
    int distanceEvents = 0;
    void LoadTeam(const std::string& upgrades, int climbers) {
        Prepare(GameTest::kLevelJson, upgrades);
        for (int i = 1; i <= climbers; ++i) Prefs().SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        LoadGame();
        Movement().OnClimbedDistanceChanged.AddUnowned([this] { ++distanceEvents; });
    }
    // The index counts from 0 at the leader, unlike Place, which counts from 1.
    Game::UnitTiredness& Tiredness(int index) { return *Movement().Units()[static_cast<size_t>(index)]->Tiredness(); }
    std::vector<float> TeamTiredness() {
        std::vector<float> out;
        for (const auto& u : Movement().Units()) out.push_back(u->Tiredness()->CurrentTiredness());
        return out;
    }
};

TEST_F(ClimbTest, TapsRaiseTheMultiplierUpToOne) {
    LoadTeam(kSlowUpgrades, 1);
    Level().Play();
    struct Case {
        int taps;
        float multiplier;
    };
    // A tap adds 0.3 and the sum stops at 1: three taps give 0.9, four give 1.0 and not 1.2. Each
    // case first waits for the multiplier to reach zero, or taps of the case before would count
    // too.
    for (const Case& c : std::vector<Case>{{1, 0.3f}, {3, 0.9f}, {4, 1.0f}, {5, 1.0f}}) {
        while (Movement().SpeedMultiplier() > 0.0f) Frames(1);
        for (int i = 0; i < c.taps; ++i) Movement().SpeedUp();
        EXPECT_FLOAT_EQ(Movement().SpeedMultiplier(), c.multiplier) << c.taps;
        EXPECT_FLOAT_EQ(Movement().CurrentSpeed(), 0.4f * c.multiplier) << c.taps;
    }
}

TEST_F(ClimbTest, AFullMultiplierDecaysToZeroInAboutPointSevenSevenSeconds) {
    LoadTeam(kSlowUpgrades, 1);
    Level().Play();
    for (int i = 0; i < 4; ++i) Movement().SpeedUp();
    // 46 frames are 0.767 s and 47 are 0.783 s, so the multiplier runs out between them, and ends
    // at exactly zero rather than at a small remainder.
    Frames(46);
    EXPECT_GT(Movement().SpeedMultiplier(), 0.0f);
    Frames(1);
    EXPECT_EQ(Movement().SpeedMultiplier(), 0.0f);
    EXPECT_EQ(Movement().CurrentSpeed(), 0.0f);
}

TEST_F(ClimbTest, BeforePlayTapsShakeButNothingMovesOrDecays) {
    LoadTeam(kSlowUpgrades, 1);
    Game::Unit* leader = Place(1).CurrentUnit();
    const glm::vec3 start = leader->GetTransform().Position();
    Movement().SpeedUp();
    Movement().SpeedUp();
    Frames(30);
    EXPECT_FLOAT_EQ(Movement().SpeedMultiplier(), 0.6f);
    EXPECT_EQ(Camera().shakes, 2);
    EXPECT_EQ(leader->GetTransform().Position(), start);
    EXPECT_EQ(distanceEvents, 0);
}

TEST_F(ClimbTest, OnlyFramesWithSpeedRaiseTheDistanceEvent) {
    LoadTeam(kSlowUpgrades, 1);
    Level().Play();
    Frames(5);
    EXPECT_EQ(distanceEvents, 0);
    Movement().SpeedUp();
    Frames(1);
    EXPECT_EQ(distanceEvents, 1);
    HoldSpace(true);  // full speed every frame while held
    Frames(3);
    EXPECT_EQ(distanceEvents, 4);
    EXPECT_FLOAT_EQ(Movement().SpeedMultiplier(), 1.0f);
}

TEST_F(ClimbTest, TheTeamTiresFromTheBackOneClimberPerFrameAndLosesAfterTheLeader) {
    LoadTeam(kExhaustingUpgrades, 3);
    std::vector<int> fell;
    Level().Play();
    for (int i = 0; i < 3; ++i)
        Tiredness(i).OnFullTired.AddUnowned([&fell, i] { fell.push_back(i); });
    // This is 5 above the base safe distance, so the rate is far over its ceiling and a climber
    // fills in one frame.
    SetLeaderHeight(10.0f);
    HoldSpace(true);
    Frames(1);
    EXPECT_EQ(TeamTiredness(), (std::vector<float>{0, 0, 1}));
    // Two more frames fell climber 1 and then the leader, yet play goes on: the loss comes a frame
    // after the last climber has tired.
    Frames(2);
    EXPECT_EQ(fell, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Level().Stage(), LevelStage::Playing);
    Frames(1);
    EXPECT_EQ(Level().Stage(), LevelStage::Finish);
    EXPECT_EQ(UI().loseCalls, 1);
    EXPECT_GE(Prefs().GetFloat("highScore"), 10.0f);
    for (const auto& u : Movement().Units()) EXPECT_EQ(u->State(), Game::UnitState::Hanging);
    EXPECT_EQ(Camera().punches, 3);
}

TEST_F(ClimbTest, TheTirednessRateGrowsWithTheSquareOfTheHeightAboveTheSafeDistance) {
    LoadTeam("{}", 3);
    Level().Play();
    struct Case {
        float height;
        int staminaUpgrades;
        float rate;
    };
    // The rates fit 0.05 times the squared excess with a floor of 0.1: at 8 the excess is 3 and
    // 0.05 * 9 = 0.45; at 6 it gives 0.05, raised to 0.1. One upgrade moves the safe distance from
    // 5 to 15, so 25 then rates like 15 without it.
    for (const Case& c : std::vector<Case>{{5.0f, 0, 0.1f}, {6.0f, 0, 0.1f}, {8.0f, 0, 0.45f}, {15.0f, 0, 5.0f},
                                           {15.0f, 1, 0.1f}, {25.0f, 1, 5.0f}}) {
        Prefs().SetFloat("safe_distance_key0", 10.0f * static_cast<float>(c.staminaUpgrades));
        SetLeaderHeight(c.height);
        EXPECT_NEAR(Movement().CurrentTirednessIncrese(), c.rate, 1e-4f) << c.height;
        EXPECT_FLOAT_EQ(Movement().CurrentSafeDisatance(), 5.0f + 10.0f * c.staminaUpgrades);
    }
}

TEST_F(ClimbTest, BelowTheRateCeilingTirednessGrowsWithTapsAndTeamSize) {
    LoadTeam("{}", 3);
    Level().Play();
    SetLeaderHeight(8.0f);  // rate 0.45
    HoldSpace(true);
    Frames(1);
    const float dt = 1.0f / 60.0f;
    // Frame time * multiplier * rate * climbers: 1/60 * 1.0 * 0.45 * 3 = 0.0225, which goes to the
    // last climber alone.
    EXPECT_NEAR(Tiredness(2).CurrentTiredness(), dt * 1.0f * 0.45f * 3.0f, 1e-3f);
    EXPECT_EQ(Tiredness(1).CurrentTiredness(), 0.0f);
}

TEST_F(ClimbTest, AStandingTeamRestsOneClimberAboveTheBaseSafeDistanceOnly) {
    LoadTeam("{}", 3);
    Level().Play();
    Tiredness(0).AddValue(1.0f);  // fallen: never recovers during play
    Tiredness(2).AddValue(0.5f);
    struct Case {
        float height;
        std::vector<float> after;
    };
    // Rest is 1.4 a second, so one frame takes 0.5 down to about 0.4767.
    const float rested = 0.5f - 1.4f / 60.0f;
    // The cases share one team: the first changes nothing, so the second still starts from 0.5.
    for (const Case& c : std::vector<Case>{{5.0f, {1.0f, 0.0f, 0.5f}}, {5.5f, {1.0f, 0.0f, rested}}}) {
        SetLeaderHeight(c.height);
        Frames(1);
        const std::vector<float> got = TeamTiredness();
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.after[i], 1e-5f) << c.height << " #" << i;
    }
}

TEST_F(ClimbTest, TheFinishDrainsEveryClimberWithoutStandingThemUp) {
    LoadTeam("{}", 2);
    Level().Play();
    Frames(1);
    Tiredness(0).AddValue(0.5f);
    Tiredness(1).AddValue(0.2f);
    int rested = 0;
    for (int i = 0; i < 2; ++i) Tiredness(i).OnFullEnergy.AddUnowned([&] { ++rested; });
    // A null chunk is logged as an error, but the draining starts all the same; at 1.4 a second
    // the fuller climber is empty after about 0.36 s.
    Movement().MoveToFinishChunk(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Finish chunk is null"));
    EXPECT_NEAR(Tiredness(0).CurrentTiredness(), 0.5f - 1.4f / 60.0f, 1e-5f);  // first pass at once
    Seconds(1.0);
    EXPECT_EQ(TeamTiredness(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(rested, 0);
}

TEST_F(ClimbTest, AnEmptyTeamNeverTiresNorLoses) {
    LoadTeam(kExhaustingUpgrades, 0);
    Level().Play();
    // With no stored levels the board still gets a first climber, so the team is emptied here by
    // hand.
    Movement().StartMoving({});
    HoldSpace(true);
    Frames(10);
    EXPECT_EQ(Level().Stage(), LevelStage::Playing);
    EXPECT_FLOAT_EQ(Movement().TotalClimbedDistance(), 5.9f);
}

}  // namespace
