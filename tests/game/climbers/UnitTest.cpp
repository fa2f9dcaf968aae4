/*
 * Drives one or two climbers through the loaded test scene and checks their tiredness meter, their
 * walking, climbing and hanging states, and the money their holds pay. Each test prepares the
 * scene, writes the saved climber levels into the preferences and then loads the game, because
 * loading is what puts the climbers on their places. Time moves on through Frames and Seconds, so
 * expected positions are worked out from speed and frames at 60 per second. Holds are not waited
 * for: the limb's OnTargetChanged event is raised by hand, which leaves the stage and the
 * climber's state to decide the pay.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../GameTestScene.h"

namespace {

using Game::LevelStage;
using Game::UnitState;

class UnitTest : public GameTest::GameSceneFixture {
protected:
    // The saved level has to be written between Prepare and LoadGame: a value set after loading
    // would come too late for the climber placed on Place1. The default speed of 0.4 is slow
    // enough to tell single frames of walking apart.
    void LoadOne(int level, const std::string& levelJson = GameTest::kLevelJson,
                 const std::string& upgrades = R"({"baseSpeed": 0.4})") {
        Prepare(levelJson, upgrades);
        Prefs().SetInt("Place1_saved_unit_lvl", level);
        LoadGame();
    }
    // Dereferences without a check, so a climber must stand on place 1 by the time this is called.
    Game::Unit& Leader() { return *Place(1).CurrentUnit(); }
    Game::UnitLimb& Limb() {
        return *Game::ClimberRig::Find(Leader().GetObject(), Game::ClimberRig::kLimbs[0])->GetComponent<Game::UnitLimb>();
    }
    Engine::Transform& Hold() { return R().ActiveScene().FindRoot("Mountain")->Child(1).GetTransform(); }
};

TEST_F(UnitTest, TirednessRaisesItsEventsOnlyOnTheWayIntoFullAndEmpty) {
    LoadOne(1);
    Game::UnitTiredness& meter = *Leader().Tiredness();
    std::vector<std::string> events;
    meter.OnFullTired.AddUnowned([&] { events.push_back("tired"); });
    meter.OnFullEnergy.AddUnowned([&] { events.push_back("rested"); });
    struct Step {
        bool add;
        float value;
        bool enableEvent;
        float after;
        std::vector<std::string> events;
    };
    // The steps share one meter, so each starts from the value the last one left. The value is
    // held within 0 and 1: step 2 adds 0.5 to a full meter and stays at 1 without a second
    // "tired". Step 4 reaches 0 with the event disabled and stays silent, and step 5 enables it
    // but is already at 0, so nothing is crossed. Step 7 goes from 0.1 to 0 with the event enabled
    // and raises "rested".
    const std::vector<Step> steps = {
        {true, 0.5f, false, 0.5f, {}},
        {true, 0.5f, false, 1.0f, {"tired"}},
        {true, 0.5f, false, 1.0f, {}},
        {false, 0.9f, true, 0.1f, {}},
        {false, 0.2f, false, 0.0f, {}},
        {false, 0.2f, true, 0.0f, {}},
        {true, 0.1f, false, 0.1f, {}},
        {false, 0.2f, true, 0.0f, {"rested"}},
        {true, 0.3f, false, 0.3f, {}},
        {true, 1.0f, false, 1.0f, {"tired"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        // Cleared before each step, so the comparison below sees that step's events alone.
        events.clear();
        if (s.add) meter.AddValue(s.value);
        else meter.RemoveValue(s.value, s.enableEvent);
        EXPECT_NEAR(meter.CurrentTiredness(), s.after, 1e-6f) << "step " << i;
        EXPECT_EQ(events, s.events) << "step " << i;
    }
}

TEST_F(UnitTest, TirednessTintsTheClimbersOwnBodyAndRunsTheEffectFromTheThreshold) {
    Prepare();
    Prefs().SetInt("Place1_saved_unit_lvl", 1);
    Prefs().SetInt("Place2_saved_unit_lvl", 1);
    LoadGame();
    Game::UnitTiredness& meter = *Place(1).CurrentUnit()->Tiredness();
    Game::UnitTiredness& other = *Place(2).CurrentUnit()->Tiredness();
    ASSERT_EQ(meter.BodyMaterials().size(), 1u);
    auto* renderer = Place(1).CurrentUnit()->GetObject().FindChild(Game::ClimberRig::kBody)->GetComponent<Engine::MeshRenderer>();
    // Pointer identity matters here: the tint reaches the screen because the renderer uses the
    // very material the meter holds.
    EXPECT_EQ(renderer->SharedMaterial(), meter.BodyMaterials()[0].get());
    auto* effect = Place(1).CurrentUnit()->GetObject().FindChild("TiredFx")->GetComponent<Engine::ParticleEffect>();
    struct Case {
        float tiredness;
        glm::vec4 color;
        bool effect;
    };
    // Green and blue are 1 minus the tiredness, so 0.6 gives 0.4. Going from 0.6 back to 0.59
    // shows that the effect also stops again below the threshold, and that 0.6 itself counts as
    // tired.
    for (const Case& c : std::vector<Case>{{0.5f, {1, 0.5f, 0.5f, 1}, false},
                                           {0.6f, {1, 0.4f, 0.4f, 1}, true},
                                           {0.59f, {1, 0.41f, 0.41f, 1}, false},
                                           {1.0f, {1, 0, 0, 1}, true}}) {
        // The meter is changed by amounts, so the target is turned into a difference: from 0.6 to
        // 0.59 it is -0.01, passed on as a removal of 0.01.
        const float delta = c.tiredness - meter.CurrentTiredness();
        if (delta > 0) meter.AddValue(delta);
        else meter.RemoveValue(-delta, false);
        const glm::vec4 got = meter.BodyMaterials()[0]->Color();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.color[k], 1e-4f) << c.tiredness;
        EXPECT_EQ(effect->IsEmitting(), c.effect) << c.tiredness;
    }
    // The second climber stays white, which would fail if both bodies shared one material.
    EXPECT_EQ(other.BodyMaterials()[0]->Color(), glm::vec4(1.0f));
}

TEST_F(UnitTest, AWalkingClimberTurnsToClimbingWhenItReachesTheRockAndThenOnlyRises) {
    LoadOne(1);
    Level().Play();
    HoldSpace(true);  // 0.4 units per second, from the second frame
    Frames(2);
    EXPECT_EQ(Leader().State(), UnitState::Walking);
    EXPECT_NEAR(Leader().GetTransform().Position().z, -0.81f + 0.4f / 60.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Leader().GetTransform().Position().y, 0.0f);
    // The second step takes z from about -0.803 to about -0.797, and that is near enough to the
    // rock to switch state.
    Frames(1);
    EXPECT_EQ(Leader().State(), UnitState::Climbing);
    EXPECT_FLOAT_EQ(Leader().CurrentRockOffset(), -0.3f);  // the rock face at 0, minus the gap
    const float y = Leader().GetTransform().Position().y;
    // Sixty frames are one second, so the climber rises by 0.4 while its depth settles at the rock
    // offset.
    Frames(60);
    EXPECT_NEAR(Leader().GetTransform().Position().y, y + 0.4f, 0.01f);
    EXPECT_NEAR(Leader().GetTransform().Position().z, -0.3f, 0.01f);
    EXPECT_NEAR(Leader().IkController()->Weight(), 1.0f, 1e-5f);
}

TEST_F(UnitTest, WithoutRockInReachTheClimberKeepsItsDepth) {
    // An empty chunk list leaves the mountain without rock, yet the climber still has to start
    // climbing.
    LoadOne(1, R"({"ChunksInLevel": 5, "Units": ["TestClimber1"],
                   "Levels": [{"FinishChunk": "TestFinishChunk", "Chunks": []}]})");
    Level().Play();
    HoldSpace(true);
    Frames(3);
    ASSERT_EQ(Leader().State(), UnitState::Climbing);
    // Taken after the switch to climbing, since walking still changes the depth.
    const float z = Leader().GetTransform().Position().z;
    Frames(30);
    EXPECT_FLOAT_EQ(Leader().GetTransform().Position().z, z);
}

TEST_F(UnitTest, FallingTwiceKicksTheCameraOnceAndAHangingClimberIsCarriedUp) {
    // Two climbers are needed, because the one that falls must have another above it to hang from.
    Prepare(GameTest::kLevelJson, R"({"baseSpeed": 6})");
    Prefs().SetInt("Place1_saved_unit_lvl", 1);
    Prefs().SetInt("Place2_saved_unit_lvl", 1);
    LoadGame();
    Level().Play();
    Game::Unit& second = *Place(2).CurrentUnit();
    second.Fall();
    second.Fall();
    EXPECT_EQ(second.State(), UnitState::Hanging);
    EXPECT_EQ(Camera().punches, 1);
    EXPECT_TRUE(second.RagdollControlle()->IsRagdoll());
    EXPECT_FALSE(second.Rope()->IsMounted());  // tied to the climber above, nothing let go
    const float y = second.GetTransform().Position().y;
    HoldSpace(true);
    // The first frame picks the speed up and the other 30 move 6 / 60 = 0.1 units each, which
    // makes 3.0.
    Frames(31);
    EXPECT_NEAR(second.GetTransform().Position().y, y + 3.0f, 0.01f);
    EXPECT_EQ(second.State(), UnitState::Hanging);

    second.Climb();
    EXPECT_EQ(second.State(), UnitState::Climbing);
    // The state changes at once, but leaving the ragdoll and blending the limbs back in take time,
    // so both are checked after 0.6 seconds.
    Seconds(0.6);
    EXPECT_FALSE(second.RagdollControlle()->IsRagdoll());
    EXPECT_NEAR(second.IkController()->Weight(), 1.0f, 1e-5f);
}

TEST_F(UnitTest, HoldsPayOnlyAClimbingClimberWhileTheLevelIsPlayed) {
    LoadOne(1);
    Limb().OnTargetChanged.Raise(&Hold());  // stage Start
    EXPECT_EQ(Prefs().GetInt("Money"), 0);
    Level().Play();
    Limb().OnTargetChanged.Raise(&Hold());  // still walking
    EXPECT_EQ(Prefs().GetInt("Money"), 0);
    HoldSpace(true);
    Frames(3);
    ASSERT_EQ(Leader().State(), UnitState::Climbing);
    Limb().OnTargetChanged.Raise(&Hold());
    EXPECT_EQ(Prefs().GetInt("Money"), 1);
    EXPECT_EQ(Prefs().GetInt("earnedMoney"), 1);
    // The level is still being played here, so the fall alone withholds the pay.
    Leader().Fall();
    Limb().OnTargetChanged.Raise(&Hold());
    EXPECT_EQ(Prefs().GetInt("Money"), 1);
    // Climbing again before the loss, so that the fall can't be what stops the last payment.
    Leader().Climb();
    Level().Lose();
    Limb().OnTargetChanged.Raise(&Hold());
    EXPECT_EQ(Prefs().GetInt("Money"), 1);
}

TEST_F(UnitTest, EarningsGrowWithTheMergeSizePerLevelAndStopAtTheLimit) {
    struct Case {
        int level;
        int earn;
    };
    // A hold pays 3 to the power of level - 1: level 5 gives 3 * 3 * 3 * 3 = 81. From level 21 on
    // the result no longer fits an int and stays at the largest one instead of wrapping round.
    for (const Case& c : std::vector<Case>{{1, 1}, {2, 3}, {3, 9}, {5, 81}, {21, 2147483647}, {99, INT_MAX}}) {
        FreshRuntime();
        LoadOne(c.level);
        Level().Play();
        HoldSpace(true);
        Frames(3);
        // Wipes whatever was paid on the way here, so the balance afterwards is the pay for one
        // hold.
        Prefs().SetInt("Money", 0);
        Limb().OnTargetChanged.Raise(&Hold());
        // 3^20 is 3486784401: past the 32-bit range.
        EXPECT_EQ(Prefs().GetInt("Money"), c.earn) << c.level;
    }
}

}  // namespace
