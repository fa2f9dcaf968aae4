/*
 * Checks the displays that show the state of a climb: taps per second, level number, high score
 * marker, speed gauge, tiredness, climbed distance and balance. The fixture adds the displays it
 * needs to the scene through a hook, half on the screen canvas and half on a canvas in the world.
 * The tests then change the saved values, the movement or the wallet, step frames where a display
 * updates over time, and compare the text, fill or position with the source it follows.
 */
#include <gtest/gtest.h>

#include <string>

#include "../InterfaceTestScene.h"
#include "game/interface/ClimbedDistanceView.h"
#include "game/interface/HighScoreView.h"
#include "game/interface/LevelNumberView.h"
#include "game/interface/NumberFormat.h"
#include "game/interface/UnitsSpeedView.h"
#include "game/interface/UnitsTirednessIncreseView.h"

namespace {

using GameTest::AddElement;

class ReadoutsTest : public GameTest::InterfaceSceneFixture {
protected:
    ReadoutsTest() {
        // Set in the constructor so that the hook is in place before a test calls
        // PrepareInterface. It builds everything from the canvas it is given and keeps no
        // pointers, so it also works for the new scene after FreshRuntime.
        moreInterface = [](Engine::SceneObject& canvas) {
            Engine::SceneObject* gauge = AddElement(canvas, "Gauge", {0, 600}, {400, 40});
            auto* fill = gauge->AddComponent<Engine::Image>();
            fill->SetType(Engine::ImageType::Filled);
            gauge->AddComponent<Game::UnitsSpeedView>();
            Engine::SceneObject* tiredness = AddElement(canvas, "Tiredness", {0, 500}, {400, 200});
            tiredness->AddComponent<Engine::Text>();
            tiredness->AddComponent<Game::UnitsTirednessIncreseView>();
            Engine::SceneObject* number = AddElement(canvas, "LevelNumber", {0, 900}, {400, 80});
            number->AddComponent<Engine::Text>();
            number->AddComponent<Game::LevelNumberView>();

            // The world readouts stand on a world-space canvas beside the rope team.
            Engine::Runtime& runtime = canvas.GetRuntime();
            // Created as a root object and not under the given canvas, which is why World()
            // searches the roots of the active scene.
            Engine::SceneObject* world = runtime.CreateObject("WorldCanvas");
            world->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
            Engine::SceneObject* distance = world->CreateChild("Distance");
            distance->AddComponent<Engine::Text>();
            distance->AddComponent<Game::ClimbedDistanceView>();
            Engine::RectTransform::On(*distance).SetAnchoredPosition({-2, 0});
            Engine::SceneObject* marker = world->CreateChild("HighScore");
            // The marker keeps this x and z; its height is replaced by the high score plus 2.
            marker->GetTransform().SetLocalPosition({4, 0, 1});
            marker->AddComponent<Game::HighScoreView>();
        };
    }
    Engine::SceneObject& World(const std::string& name) {
        return *R().ActiveScene().FindRoot("WorldCanvas")->FindChild(name);
    }
};

TEST_F(ReadoutsTest, TapsPerSecondDividesByTheRealWindow) {
    PrepareInterface();
    LoadWithTutorialDone(0);
    auto* view = Find("Hud/Tps").AddComponent<Engine::Text>();
    auto* taps = Find("Hud/Tps").GetComponent<Game::TapsPerSecondView>();
    taps->SetTextDisplay(view);
    // Drops the time that passed while loading, so the first window holds just the frame stepped
    // below.
    taps->timePassed = 0.0f;
    for (int i = 0; i < 3; ++i) taps->AddTap();
    // A single frame of 1.5 seconds closes the window: 3 taps / 1.5 s = 2.00. Dividing by a fixed
    // second would give 3.00.
    Frames(1, 1.5f);
    EXPECT_EQ(view->GetText(), "TPS: 2.00");
    for (int i = 0; i < 5; ++i) taps->AddTap();
    // The window stays open at 0.6 s and closes at 1.2 s. The result 4.17 also shows that the
    // first three taps were dropped, as 8 / 1.2 would be 6.67.
    Frames(1, 0.6f);
    EXPECT_EQ(view->GetText(), "TPS: 2.00") << "the window is not over yet";
    Frames(1, 0.6f);
    EXPECT_EQ(view->GetText(), "TPS: 4.17");  // 5 / 1.2
}

TEST_F(ReadoutsTest, LevelNumberAndHighScoreMarker) {
    struct Case {
        int level;
        float highScore;
        const char* text;
        bool markerShown;
    };
    // Saved levels count from 0 and the label from 1, so 4 reads "Level 5". Without a high score
    // the marker is hidden but still placed, at height 0 + 2; with 7.5 it stands at 9.5.
    const Case cases[] = {{0, 0.0f, "Level 1", false}, {4, 7.5f, "Level 5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case loads its own scene, and both saved values are written before that load.
        FreshRuntime();
        PrepareInterface();
        Prefs().SetInt("level", c.level);
        Prefs().SetFloat("highScore", c.highScore);
        LoadWithTutorialDone(0);
        EXPECT_EQ(TextOf("LevelNumber"), c.text);
        Engine::SceneObject& marker = World("HighScore");
        EXPECT_EQ(marker.ActiveSelf(), c.markerShown);
        EXPECT_EQ(marker.GetTransform().LocalPosition(), glm::vec3(4, c.highScore + 2.0f, 1));
    }
}

TEST_F(ReadoutsTest, SpeedGaugeAndTirednessFigures) {
    PrepareInterface();
    LoadWithTutorialDone(0);
    auto* fill = Find("Gauge").GetComponent<Engine::Image>();
    EXPECT_EQ(fill->FillAmount(), 0.0f) << "standing still";
    Level().Play();
    Movement().SpeedUp();
    Frames(1);
    // The gauge shows the current speed as a share of the highest speed for this level, here saved
    // level 0.
    const float max = Level().UpgradesSettings()->GetCurrentMaxSpeed(0);
    EXPECT_NEAR(fill->FillAmount(), Movement().CurrentSpeed() / max, 1e-6f);
    EXPECT_GT(fill->FillAmount(), 0.1f);
    // Holding reaches the full speed within two frames, so the share is exactly 1.
    HoldSpace(true);
    Frames(2);
    EXPECT_EQ(fill->FillAmount(), 1.0f);
    // The first comparison ties the text to the live movement values; the second one pins the
    // figures themselves, so a wrong value on both sides cannot pass.
    EXPECT_EQ(TextOf("Tiredness"),
              "Tiredness increse\nCurrent: " + Game::NumberFormat::Fixed(Movement().CurrentTirednessIncrese(), 2) +
                  "\nsafe distance: " + Game::NumberFormat::Fixed(Movement().CurrentSafeDisatance(), 2) + "\n");
    EXPECT_EQ(TextOf("Tiredness"), "Tiredness increse\nCurrent: 0.00\nsafe distance: 5.00\n");
}

// A climb without speed never ends, so a base speed of 0 is refused (with a warning naming the
// field) and the team climbs at the lowest speed we allow: full speed fills the gauge.
TEST_F(ReadoutsTest, SpeedGaugeFillsAtTheLowestBaseSpeedWhenTheTuningHasNone) {
    // The second argument is the upgrades tuning as JSON. It is range-checked while loading, so
    // the warning is already in the log before play starts.
    PrepareInterface(6, R"({"baseSpeed": 0})");
    LoadWithTutorialDone(0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "UpgradesSettings: baseSpeed is 0, out of range; using 0.01"));
    Level().Play();
    HoldSpace(true);
    Frames(2);
    EXPECT_EQ(Find("Gauge").GetComponent<Engine::Image>()->FillAmount(), 1.0f);
}

TEST_F(ReadoutsTest, ClimbedDistanceFollowsTheLeaderUntilTheEnd) {
    PrepareInterface();
    LoadWithTutorialDone(0);
    Engine::SceneObject& distance = World("Distance");
    // The label stands at its anchored x of -2, and 2.5 is the height it keeps above the leader.
    EXPECT_EQ(distance.GetTransform().Position(), glm::vec3(-2, 2.5f, 0)) << "waits at the offset";
    Level().Play();
    HoldSpace(true);
    Frames(30);
    const float leaderY = Movement().FirstUnit()->GetTransform().Position().y;
    EXPECT_EQ(distance.GetComponent<Engine::Text>()->GetText(),
              Game::ClimbedDistanceView::FormatDistance(Movement().TotalClimbedDistance()));
    // The tolerance of 0.5 leaves room for the label to lag a little behind the moving leader.
    EXPECT_NEAR(distance.GetTransform().Position().y, leaderY + 2.5f, 0.5f);
    EXPECT_EQ(distance.GetTransform().Position().x, -2.0f) << "only the height follows";
    Level().Lose();
    EXPECT_FALSE(distance.ActiveSelf());
}

TEST_F(ReadoutsTest, BalancePunchesItsIconOnEveryChange) {
    PrepareInterface();
    LoadWithTutorialDone(0);
    Engine::SceneObject& coin = Find("Hud/Balance/Coin");
    Level().MoneyObserver().AddMoney(1234);
    EXPECT_EQ(TextOf("Hud/Balance"), "1.2k");
    Frames(3);
    const float punched = coin.GetTransform().LocalScale().x;
    EXPECT_LT(punched, 0.95f);
    // Taken while the icon is still shrunk, to hit the running animation. 1234 - 234 leaves 1000,
    // which reads "1.0k".
    Level().MoneyObserver().TryTakeMoney(234);
    EXPECT_EQ(TextOf("Hud/Balance"), "1.0k");
    EXPECT_EQ(coin.GetTransform().LocalScale().x, 1.0f) << "a change during the punch starts it over";
    Seconds(0.25);
    EXPECT_NEAR(coin.GetTransform().LocalScale().x, 1.0f, 1e-4f);
}

}  // namespace
