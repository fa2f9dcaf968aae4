/*
 * Takes a level attempt through LevelManager from loading to a win, a loss or a reload, and checks
 * what each leaves in the preferences. Saved values are written between Prepare and LoadGame, then
 * Play starts the attempt and held Space carries the team up. The scene's UI and camera record the
 * calls made to them, including what was stored at the moment the win panel opened, so the tests
 * can check order as well as results. Cases that need a different save start from a fresh runtime.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../GameTestScene.h"
#include "engine/render/RenderSettings.h"

namespace {

using Engine::LogLevel;
using Game::LevelStage;

class LevelFlowTest : public GameTest::GameSceneFixture {
protected:
    /// Loads, plays and climbs at full speed until the stage leaves Playing (or time runs out).
    void ClimbToTheEnd(int maxFrames = 2000) {
        HoldSpace(true);
        // Play has to come first: in any other stage the loop ends before its first frame. At
        // speed 12 a frame climbs 0.2 units, so the 98 units to the win take about 490 frames,
        // well within the default limit. Space is still held on return.
        for (int i = 0; i < maxFrames && Level().Stage() == LevelStage::Playing; ++i) Frames(1);
    }
};

TEST_F(LevelFlowTest, AWinAdvancesTheLevelResetsTheScoreAndHandsTheEarnedMoneyToThePanel) {
    Prepare();
    Prefs().SetInt("earnedMoney", 7);  // from earlier lost attempts
    Prefs().SetFloat("highScore", 4.5f);
    LoadGame();
    std::vector<int> earnedAtStageChange;
    // Reads the stored earnings inside the event, which shows that the win clears them before it
    // announces the new stage.
    Level().OnStageChanged.AddUnowned([&] { earnedAtStageChange.push_back(Level().PrefsContainer().EarnedMoney()); });
    // Only the difference counts, since the holds add an amount the test doesn't fix in advance.
    const int moneyBefore = Prefs().GetInt("Money");
    Level().Play();
    Level().MoneyObserver().AddMoney(5);
    ClimbToTheEnd();

    ASSERT_EQ(Level().Stage(), LevelStage::Finish);
    // The 5 above and whatever the holds paid on the way up.
    const int gained = Prefs().GetInt("Money") - moneyBefore;
    EXPECT_GT(gained, 5);
    ASSERT_EQ(UI().winCalls.size(), 1u);
    const auto& call = UI().winCalls[0];
    // The panel gets the 7 carried over from earlier attempts as well as what this one gained.
    EXPECT_EQ(call.earnedMoney, 7 + gained);
    EXPECT_EQ(call.levelThen, 1);           // advanced before the panel opened
    EXPECT_EQ(call.highScoreThen, 0.0f);    // reset before the panel opened
    EXPECT_EQ(call.storedEarnedThen, 7 + gained);  // cleared only after the panel got it
    // The stage changes after the panel has opened, so code run by the panel still sees a level
    // being played.
    EXPECT_EQ(call.stageThen, LevelStage::Playing);
    EXPECT_EQ(Prefs().GetInt("earnedMoney"), 0);
    EXPECT_EQ(Prefs().GetInt("level"), 1);
    EXPECT_EQ(earnedAtStageChange, (std::vector<int>{7, 0}));  // Play, then the win
    // The leader was 2 units below the finish chunk's base (5 chunks of 20).
    EXPECT_GE(Movement().TotalClimbedDistance(), 98.0f);
    // A frame moves 0.2 units, so the win is noticed slightly past 98; the margin leaves room for
    // that last step.
    EXPECT_LT(Movement().TotalClimbedDistance(), 98.5f);
    EXPECT_TRUE(Mountain().SpawnedFinishChunk()->GetObject().FindChild("Celebration")->ActiveSelf());
    EXPECT_TRUE(Level().RopeWind()->GetObject().ActiveSelf());
    EXPECT_EQ(Camera().finishCalls, 1);
    for (const auto& unit : Movement().Units()) EXPECT_EQ(unit->State(), Game::UnitState::FinishAnimation);
}

TEST_F(LevelFlowTest, ALaterLossOrWinIsIgnoredOnceTheAttemptIsOver) {
    Prepare();
    LoadGame();
    Level().Play();
    ClimbToTheEnd();
    // Both calls come after the attempt has finished. If the second win counted, the stored level
    // would be 2, and if the loss did, the lose panel would have been called.
    Level().Lose();
    Level().Win();
    EXPECT_EQ(Prefs().GetInt("level"), 1);
    EXPECT_EQ(UI().loseCalls, 0);
    EXPECT_EQ(UI().winCalls.size(), 1u);
}

TEST_F(LevelFlowTest, ALossStoresTheHeightOnlyWhenItBeatsTheHighScore) {
    struct Case {
        float stored, height, expected;
    };
    // The height replaces the stored score in the first case, 12 against 0, and leaves the better
    // 30 alone in the second. With equal values the score stays 12 either way.
    for (const Case& c : std::vector<Case>{{0.0f, 12.0f, 12.0f}, {30.0f, 12.0f, 30.0f}, {12.0f, 12.0f, 12.0f}}) {
        FreshRuntime();
        Prepare();
        Prefs().SetFloat("highScore", c.stored);
        Prefs().SetInt("earnedMoney", 3);
        LoadGame();
        Level().Play();
        // Set after Play and with no frame in between, so the loss sees exactly this height.
        SetLeaderHeight(c.height);
        Level().Lose();
        EXPECT_EQ(Prefs().GetFloat("highScore"), c.expected) << c.stored << " vs " << c.height;
        EXPECT_EQ(Level().Stage(), LevelStage::Finish);
        EXPECT_EQ(UI().loseCalls, 1);
        EXPECT_EQ(Prefs().GetInt("earnedMoney"), 3);  // kept for the next won attempt
        EXPECT_EQ(Prefs().GetInt("level"), 0);
    }
}

TEST_F(LevelFlowTest, PlayTwiceHandsOverAndMovesTheCameraAgain) {
    Prepare();
    LoadGame();
    int stageChanges = 0;
    Level().OnStageChanged.AddUnowned([&] { ++stageChanges; });
    Level().Play();
    Level().Play();
    EXPECT_EQ(stageChanges, 2);
    EXPECT_EQ(UI().hideStartCalls, 2);
    EXPECT_EQ(Camera().climbOffsetCalls, 2);
    // The second hand-over must not add the climber to the team again, though the other effects of
    // Play do repeat.
    ASSERT_EQ(Movement().Units().size(), 1u);
    EXPECT_EQ(Movement().FirstUnit(), Place(1).CurrentUnit());
    EXPECT_TRUE(Place(1).CurrentUnit()->GetTransform().IsChildOf(Movement().GetTransform()));
}

TEST_F(LevelFlowTest, WalletAdditionsFromAnySourceCountAsEarnedMoney) {
    Prepare();
    LoadGame();
    // One amount goes through the level and the other straight to its money observer. Both must
    // reach the balance and the earnings, each counted once: 4 + 6 = 10.
    Level().AddMoney(4);
    Level().MoneyObserver().AddMoney(6);
    EXPECT_EQ(Prefs().GetInt("earnedMoney"), 10);
    EXPECT_EQ(Prefs().GetInt("Money"), 10);
    // One below the limit, so adding 50 would overflow an int. The next addition starts from this
    // stored value and stops at INT_MAX.
    Prefs().SetInt("earnedMoney", INT_MAX - 1);
    Level().AddMoney(50);
    EXPECT_EQ(Prefs().GetInt("earnedMoney"), INT_MAX);
}

TEST_F(LevelFlowTest, ASecondLevelControllerRemovesItselfWithoutSettingAnythingUp) {
    Prepare();
    LoadGame();
    Game::LevelManager* first = Game::LevelManager::Instance();
    // Taken before the second controller exists, to show later that it placed no chunks of its
    // own.
    const size_t chunks = Mountain().SpawnedChunks().size();
    Engine::SceneObject* extra = R().CreateObject("SecondLevel");
    auto* second = extra->AddComponent<Game::LevelManager>();
    // The second controller is handed the mountain and board already in use. Had it set them up
    // again, the chunk count or the number of climbers would have changed.
    second->SetMountainController(&Mountain());
    second->SetUnitsMergeController(&Board());
    EXPECT_FALSE(extra->IsAlive());
    EXPECT_EQ(Game::LevelManager::Instance(), first);
    EXPECT_EQ(Mountain().SpawnedChunks().size(), chunks);
    EXPECT_EQ(Board().CurrentUnitsCount(), 1);
}

TEST_F(LevelFlowTest, RestartAfterAWinLoadsTheNextLevelWithTheSameBoard) {
    Prepare();
    // With a climber saved on place 2, place 1 stays empty, so the list checked after the reload
    // starts with 0.
    Prefs().SetInt("Place2_saved_unit_lvl", 2);
    LoadGame();
    Game::LevelManager* before = &Level();
    Level().Play();
    ClimbToTheEnd();
    // Releases the key that ClimbToTheEnd leaves held, so it doesn't carry over into the reloaded
    // scene.
    HoldSpace(false);
    Level().Restart();
    // The reload takes effect during later frames. The old pointer is compared and never
    // dereferenced, as its object may be gone by then; the loop also ends if there is no instance,
    // which the first assertion below catches.
    for (int i = 0; i < 30 && Game::LevelManager::Instance() == before; ++i) Frames(1);
    ASSERT_NE(Game::LevelManager::Instance(), nullptr);
    ASSERT_NE(Game::LevelManager::Instance(), before);
    EXPECT_EQ(Level().Stage(), LevelStage::Start);
    EXPECT_EQ(Level().PrefsContainer().Level(), 1);
    EXPECT_EQ(SavedLevels(), (std::vector<int>{0, 2, 0, 0, 0, 0}));
    ASSERT_NE(Place(2).CurrentUnit(), nullptr);
    EXPECT_EQ(Place(2).CurrentUnit()->Level(), 2);
    // Level 1 uses the second description.
    EXPECT_FLOAT_EQ(R().GetModule<Engine::RenderSettings>().FogColor().r, 0.9f);
}

TEST_F(LevelFlowTest, NextAndFirstLevelChangeTheSavedLevelBeforeReloading) {
    struct Case {
        void (Game::LevelManager::*call)();
        int stored, expected;
    };
    // Member pointers let one body test both calls. NextLevel takes 3 to 4 and stays at INT_MAX
    // rather than overflowing, while FirstLevel goes to 0 from wherever it was.
    for (const Case& c : std::vector<Case>{{&Game::LevelManager::NextLevel, 3, 4},
                                           {&Game::LevelManager::FirstLevel, 9, 0},
                                           {&Game::LevelManager::NextLevel, INT_MAX, INT_MAX}}) {
        FreshRuntime();
        Prepare();
        Prefs().SetInt("level", c.stored);
        LoadGame();
        Game::LevelManager* before = &Level();
        (Level().*c.call)();
        // Checked before any frame runs: the new number must already be stored when the scene
        // loads again and reads it.
        EXPECT_EQ(Prefs().GetInt("level"), c.expected);
        for (int i = 0; i < 30 && Game::LevelManager::Instance() == before; ++i) Frames(1);
        EXPECT_NE(Game::LevelManager::Instance(), before) << "the scene was not reloaded";
    }
}

TEST_F(LevelFlowTest, TheDebugSwitchStartsShownAndFollowsTheConsole) {
    Prepare();
    LoadGame();
    Engine::SceneObject* panel = R().ActiveScene().FindRoot("UI")->FindChild("DebugPanel");
    EXPECT_FALSE(panel->ActiveSelf());
    // The panel is still hidden right after loading and appears with the first frame.
    Frames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    const Engine::DebugOption* option = R().Console().FindOption("DebugPanelEnabled");
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->get());
    // No frame runs between this and the checks, so setting the option must switch the panel
    // directly.
    EXPECT_TRUE(R().Console().SetOption("DebugPanelEnabled", false));
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(option->get());
}

// A saved speed that is not a number won at once, 1e30 won from the foot of the mountain and a
// negative one never ended: each now climbs at the base speed (12 in the test tuning), or at
// the cap, and the attempt goes on as any other.
TEST_F(LevelFlowTest, ADamagedSavedSpeedClimbsAtASaneSpeed) {
    struct Case {
        float stored;
        float speed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Infinity falls back to the base speed like the other unusable values, whereas 1e30 is finite
    // and positive and is therefore cut to 50.
    for (const Case& c : std::vector<Case>{{std::nanf(""), 12.0f}, {inf, 12.0f}, {-0.5f, 12.0f}, {1e30f, 50.0f}}) {
        FreshRuntime();
        Prepare();
        Prefs().SetFloat("current_max_speed0", c.stored);
        LoadGame();
        Level().Play();
        HoldSpace(true);
        // Even at the cap, 30 frames cover at most 25 units, so none of these attempts can have
        // reached the win at 98.
        Frames(30);
        EXPECT_FLOAT_EQ(Movement().CurrentSpeed(), c.speed) << c.stored;
        EXPECT_TRUE(std::isfinite(Movement().TotalClimbedDistance())) << c.stored;
        EXPECT_EQ(Level().Stage(), Game::LevelStage::Playing) << c.stored;
        EXPECT_LT(Movement().TotalClimbedDistance(), 98.0f) << c.stored;
        HoldSpace(false);
    }
}

TEST_F(LevelFlowTest, StoredLevelNumbersOfAnySizePickADescription) {
    struct Case {
        int stored;
        float fogRed;
    };
    // A level below 0 is a damaged save: it plays level 0 (the first description).
    for (const Case& c : std::vector<Case>{{-7, 0.1f}, {INT_MAX, 0.9f}, {INT_MIN, 0.1f}, {2, 0.1f}}) {
        FreshRuntime();
        Prepare();
        // The levels take turns with the descriptions: 2 is back at the first, and INT_MAX, being
        // odd, gets the second.
        Prefs().SetInt("level", c.stored);
        LoadGame();
        EXPECT_FLOAT_EQ(R().GetModule<Engine::RenderSettings>().FogColor().r, c.fogRed) << c.stored;
        EXPECT_EQ(Mountain().SpawnedChunks().size(), 2u);
    }
}

TEST_F(LevelFlowTest, EmptyTablesLeaveTheLevelCleanlyIdle) {
    Prepare(R"({"ChunksInLevel": 3, "Units": [], "Levels": []})");
    // With no unit types this climber can't be built, but its saved level must survive for a later
    // start.
    Prefs().SetInt("Place3_saved_unit_lvl", 2);
    LoadGame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Levels length is 0 in LevelSettings"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Units length is 0 in LevelSettings"));
    EXPECT_EQ(Board().CurrentUnitsCount(), 0);
    EXPECT_EQ(Prefs().GetInt("Place3_saved_unit_lvl"), 2);  // nothing saved is lost
    Level().Play();
    HoldSpace(true);
    // Two seconds without a single climber: the climbed distance still grows, and the stage must
    // stay Playing.
    Frames(120);
    EXPECT_EQ(Level().Stage(), LevelStage::Playing);
    EXPECT_FLOAT_EQ(Movement().TotalClimbedDistance(), 5.9f);
}

}  // namespace
