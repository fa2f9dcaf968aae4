/*
 * Checks when the tutorial's hand and the button row are shown, and which saved values decide it.
 * A test writes its saved values, loads the game, looks at the hand and the buttons, then clicks
 * or ends the attempt and reads the values back. The values must be written before the load,
 * because the checks are about what a load makes of them. Where a test loads a second time, it
 * proves what lasts beyond one attempt.
 */
#include <gtest/gtest.h>

#include <string>

#include "../InterfaceTestScene.h"

namespace {

class TutorialTest : public GameTest::InterfaceSceneFixture {
protected:
    // Money is saved before the load so that the scene starts with it, and the one frame lets the
    // loaded objects update before a test looks at them.
    void Load(int money) {
        Prefs().SetInt("Money", money);
        LoadGame();
        Frames(1);
    }
    Engine::SceneObject& Hand() { return Find("Hand"); }
    Engine::SceneObject& Buttons() { return Find("Hud/Buttons"); }
    /// Where the hand stands when it points at a button.
    glm::vec3 PointedAt(const std::string& button) {
        // The layout is brought up to date first, since a position read before that could be an
        // old one.
        Engine::CanvasSystem::Of(R()).UpdateLayout();
        return Find("Hud/Buttons/" + button).GetTransform().Position() + glm::vec3(0, 90, 0);
    }
    // A failed ASSERT here leaves just this helper, so the calling test runs on. Depth is not
    // compared.
    void ExpectHandAt(const std::string& button) {
        ASSERT_TRUE(Hand().ActiveInHierarchy());
        const glm::vec3 at = Hand().GetTransform().Position();
        const glm::vec3 expected = PointedAt(button);
        EXPECT_FLOAT_EQ(at.x, expected.x) << button;
        EXPECT_FLOAT_EQ(at.y, expected.y) << button;
    }
};

TEST_F(TutorialTest, SavedStatesDecideWhatAnAttemptShows) {
    struct Case {
        const char* what;
        int complete;
        int alreadyLost;
        bool buttonsShown;
        bool handShown;
        int alreadyLostAfter;
    };
    const Case cases[] = {
        {"fresh install: only tapping", 0, 0, false, false, 1},
        {"after the first attempt: guided", 0, 1, true, true, 1},
        {"done", 1, 1, true, false, 1},
        {"done before any attempt ended: nothing more is recorded", 1, 0, true, false, 0},
    };
    for (const Case& c : cases) {
        // The runtime is rebuilt and both saved values are written again for each row, so no row
        // depends on what the one before it left.
        SCOPED_TRACE(c.what);
        FreshRuntime();
        PrepareInterface();
        Prefs().SetInt("tutorial_compliete", c.complete);
        Prefs().SetInt("tutorial_already_lost", c.alreadyLost);
        Load(1000);
        EXPECT_EQ(Buttons().ActiveSelf(), c.buttonsShown);
        EXPECT_EQ(Hand().ActiveSelf(), c.handShown);
        Level().Play();
        Level().Lose();
        Frames(1);
        EXPECT_EQ(Prefs().GetInt("tutorial_already_lost"), c.alreadyLostAfter);
        // In the first row the loss has just changed the saved value from 0 to 1, yet the buttons
        // stay hidden.
        EXPECT_EQ(Buttons().ActiveSelf(), c.buttonsShown) << "an ending changes nothing until the next load";
        EXPECT_EQ(Prefs().GetInt("tutorial_compliete"), c.complete);
    }
}

TEST_F(TutorialTest, FirstAttemptEndsOnAWinToo) {
    PrepareInterface();
    Load(0);
    Level().Play();
    Frames(1);
    EXPECT_EQ(Prefs().GetInt("tutorial_already_lost"), 0) << "playing is not the end";
    // No frame runs between the win and the next check, so the value has to be saved within the
    // call itself.
    Level().Win();
    EXPECT_EQ(Prefs().GetInt("tutorial_already_lost"), 1);
    LoadGame();
    Frames(1);
    EXPECT_TRUE(Buttons().ActiveSelf()) << "the next load shows the buttons";
}

TEST_F(TutorialTest, PointsAtBuyingThenMergingThenCompletes) {
    PrepareInterface();
    Prefs().SetInt("tutorial_already_lost", 1);
    // Two climbers and a merge cost 100 + 350 + 300 = 750, so money cannot end the guidance here.
    Load(10'000);
    ExpectHandAt("BuyClimber");
    EXPECT_TRUE(Tutorial().PointerScaleTweener().IsPlaying()) << "the hand pulses";
    Seconds(0.15);
    EXPECT_GT(Hand().GetTransform().LocalScale().x, 1.05f);
    Click("BuyClimber");
    Frames(1);
    // One purchase is not enough: the hand stays on the same button until the second one, then
    // moves to the merge.
    ExpectHandAt("BuyClimber");
    Click("BuyClimber");
    Frames(1);
    ExpectHandAt("Merge");
    EXPECT_EQ(Prefs().GetInt("tutorial_compliete"), 0);
    Click("Merge");
    Frames(1);
    EXPECT_FALSE(Hand().ActiveSelf());
    // The pulse has to be ended along with the hiding, not left running on a hidden hand.
    EXPECT_FALSE(Tutorial().PointerScaleTweener().IsActive());
    EXPECT_EQ(Prefs().GetInt("tutorial_compliete"), 1);

    LoadGame();
    Frames(1);
    EXPECT_FALSE(Hand().ActiveSelf()) << "never again";
}

TEST_F(TutorialTest, OwningEnoughClimbersGoesStraightToTheMerge) {
    PrepareInterface();
    Prefs().SetInt("tutorial_already_lost", 1);
    // With 2 saved, the hand starts where the previous test gets after two purchases.
    Prefs().SetInt("bought_climbers_level", 2);
    Load(10'000);
    Frames(1);
    ExpectHandAt("Merge");
}

TEST_F(TutorialTest, RunningOutOfMoneyEndsTheGuidanceForTheAttempt) {
    struct Case {
        const char* what;
        int money;
        // Money left after these purchases: 99 does not reach 100, 400 - 100 = 300 does not reach
        // 350, and 450 - 100 - 350 = 0 does not reach 300.
        int climbersToBuy;
    };
    // Climber prices 100 then 350; a merge costs 300.
    const Case cases[] = {
        {"poorer than the first climber", 99, 0},
        {"enough for one climber only", 400, 1},
        {"both climbers but not the merge", 450, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshRuntime();
        PrepareInterface();
        Prefs().SetInt("tutorial_already_lost", 1);
        Load(c.money);
        for (int i = 0; i < c.climbersToBuy; ++i) Click("BuyClimber");
        Frames(1);
        EXPECT_FALSE(Hand().ActiveSelf());
        EXPECT_EQ(Prefs().GetInt("tutorial_compliete"), 0);
        // This would pay for all the steps, so a hand that stays hidden shows that the guidance
        // has ended, not that it waits for money.
        Level().MoneyObserver().AddMoney(10'000);
        Frames(2);
        EXPECT_FALSE(Hand().ActiveSelf()) << "not back within the same attempt";

        LoadGame();
        Frames(2);
        EXPECT_TRUE(Hand().ActiveSelf()) << "the next load guides again";
    }
}

}  // namespace
