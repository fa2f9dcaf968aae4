// The shipped game, headless: the real scenes and assets, played by the autoplayer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/PreferenceStore.h"
#include "engine/render/RenderSettings.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitMergePlace.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/interface/UpgradeButton.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/level/UpgradesSettings.h"

namespace {
// Every helper works on the runtime the fixture currently holds. Boot() has to run before Level()
// or SavedBoard(), which dereference the LevelManager instance, and again after each Relaunch(),
// because the new runtime starts without scenes.
class GameScenario : public RuntimeFixture {
protected:
    /// Boots the app as main() does and waits for the level.
    void Boot() {
        RegisterScenes(R());
        R().LoadScene(R().FirstSceneName());
        // A failed ASSERT here returns from Boot() only: the test is marked failed, but its body
        // carries on after the call.
        ASSERT_TRUE(Autoplayer(R(), {}).WaitForLevel()) << "the game scene never became ready";
    }
    // Each call plays through a new Autoplayer, so Results() holds just this call's attempts. The
    // exit code is checked with EXPECT, not ASSERT, because a function that returns a value cannot
    // use ASSERT.
    std::vector<AttemptResult> Autoplay(int attempts) {
        Autoplayer::Options options;
        options.attempts = attempts;
        Autoplayer player(R(), options);
        EXPECT_EQ(player.Run(nullptr, nullptr), 0);
        return player.Results();
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
    std::vector<Game::UpgradeButton*> VisibleButtons() {
        std::vector<Game::UpgradeButton*> out;
        // The search also yields buttons on hidden objects, so ActiveInHierarchy() is what decides
        // whether the player sees one.
        for (auto* b : R().FindComponents<Game::UpgradeButton>(true))
            if (b->GetObject().ActiveInHierarchy()) out.push_back(b);
        return out;
    }
    // Saved climber levels in the order of Places(), so two boards compare place by place; a value
    // above 0 means that a climber stands there.
    std::vector<int> SavedBoard() {
        std::vector<int> out;
        for (const auto& p : Level().UnitsMergeController()->Places()) out.push_back(p->SavedUnitLvl());
        return out;
    }
    // One line per attempt, used both as failure trace and as the text two runs are compared by.
    static std::string Lines(const std::vector<AttemptResult>& results) {
        std::string out;
        for (const auto& r : results) out += r.Line() + "\n";
        return out;
    }
};
}  // namespace

// A new player first only taps; from the second attempt on the buttons are there, the
// autoplayer buys climbers, level 1 falls within three attempts, and level 2's first
// attempts merge the climbers.
TEST_F(GameScenario, AFreshInstallLearnsToTapThenBuysMergesAndWinsLevelOne) {
    Boot();
    // Without this check the next one would also pass in a scene that has no purchase buttons at
    // all.
    ASSERT_FALSE(R().FindComponents<Game::UpgradeButton>(true).empty()) << "the scene has purchase buttons";
    EXPECT_TRUE(VisibleButtons().empty()) << "the first attempt hides every purchase button";

    const std::vector<AttemptResult> first = Autoplay(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].level, 1);
    EXPECT_GT(first[0].earned, 0) << "holds taken pay into the wallet";
    EXPECT_EQ(first[0].board, SavedBoard());

    ASSERT_TRUE(Autoplayer(R(), {}).Restart());
    EXPECT_FALSE(VisibleButtons().empty()) << "the second attempt shows the purchase buttons";
    Autoplayer::Options options;
    options.attempts = 2;
    Autoplayer player(R(), options);
    ASSERT_TRUE(player.WaitForLevel());
    // The saved level counts from zero: 0 while level 1 is being played, 1 once it is won. The
    // loop below stops as soon as this number moves.
    const int winsBefore = Level().PrefsContainer().Level();
    std::vector<AttemptResult> later;
    // Numbering goes on from the single attempt above, so at most attempts 2 and 3 are played. The
    // restart before attempt 2 has already been done, hence the check inside.
    for (int attempt = 2; attempt <= 3 && Level().PrefsContainer().Level() == winsBefore; ++attempt) {
        if (attempt > 2) {
            ASSERT_TRUE(player.Restart());
        }
        // As a run buys: after a lost attempt a climb upgrade first.
        const AttemptResult& before = later.empty() ? first.back() : later.back();
        // On the first pass nothing is in later yet, so the result that steers the purchase comes
        // from the opening attempt.
        const std::vector<Autoplayer::Purchase> bought = player.BuyBetweenAttempts(before.result == "lost");
        if (attempt == 2) {
            EXPECT_FALSE(bought.empty()) << "the first attempt's earnings buy something";
        }
        later.push_back(player.PlayAttempt(attempt));
    }
    // Attaches the attempts played so far to any failure reported from here on.
    SCOPED_TRACE(Lines(first) + Lines(later));
    EXPECT_GE(Level().UpgradesSettings()->ClimbersLevel(), 1) << "a climber was bought";
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back().result, "won");
    EXPECT_EQ(later.back().level, 1);
    EXPECT_EQ(Level().PrefsContainer().Level(), 1) << "the win saved the next level";
    // Level 1 pays for a second climber; the third, and the merge of the three, come early in
    // level 2.
    for (int attempt = 4; attempt <= 6 && Level().UpgradesSettings()->MergeLevel() < 1; ++attempt) {
        ASSERT_TRUE(player.Restart());
        player.BuyBetweenAttempts(later.back().result == "lost");
        // The purchase just above may already have brought the merge; then no further attempt is
        // needed and the loop ends.
        if (Level().UpgradesSettings()->MergeLevel() < 1) later.push_back(player.PlayAttempt(attempt));
    }
    SCOPED_TRACE(Lines(later));
    EXPECT_GE(Level().UpgradesSettings()->MergeLevel(), 1) << "a merge was bought";
    EXPECT_GE(Level().UpgradesSettings()->ClimbersLevel(), 2) << "two climbers bought for it";
}

// After the win the next load plays level 2: its own sky and its own number.
TEST_F(GameScenario, TheLoadAfterAWinPlaysLevelTwo) {
    // Must be written before Boot(), so that the level is already stored when the scene loads. The
    // value counts from zero, so 1 selects level 2, which the attempt result reports as 2.
    R().Prefs().SetInt("level", 1);
    Boot();
    const Game::LevelSettings& settings = *Level().LevelSettings();
    ASSERT_GE(settings.LevelCount(), 2u);
    const glm::vec4 fog = R().GetModule<Engine::RenderSettings>().FogColor();
    EXPECT_EQ(fog, settings.GetLevelInfoByLevel(1).FogColor()) << "level 2's fog";
    // Shows that the two levels differ in fog; with equal colours the check before it would not
    // tell them apart.
    EXPECT_NE(fog, settings.GetLevelInfoByLevel(0).FogColor());
    const std::vector<AttemptResult> results = Autoplay(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].level, 2);
}

TEST_F(GameScenario, ARelaunchKeepsBalanceBoardAndSettings) {
    // Comes before Boot() because it relaunches, which would throw away a scene already loaded.
    // The later Relaunch() keeps the same options and so opens the same file.
    UseStoreFile();
    Boot();
    Autoplay(2);
    // The settings gear's choices.
    AppCore::AudioSettingsManager::FindInstance()->SetIsMusicMuted(true);
    AppCore::AudioSettingsManager::FindInstance()->SetIsDefaultMuted(true);
    AppCore::VibroManager::Instance()->SetEnabled(false);
    // These are copies, not references, since the objects they are read from end with the old
    // runtime.
    const int balance = Level().MoneyObserver().Money();
    const std::vector<int> board = SavedBoard();
    const int level = Level().PrefsContainer().Level();
    const int climbersBought = Level().UpgradesSettings()->ClimbersLevel();

    Relaunch();
    Boot();
    EXPECT_EQ(Level().MoneyObserver().Money(), balance);
    EXPECT_EQ(SavedBoard(), board);
    EXPECT_EQ(Level().PrefsContainer().Level(), level);
    EXPECT_EQ(Level().UpgradesSettings()->ClimbersLevel(), climbersBought);
    // Counts the occupied places: a board of 2, 0, 1 gives 2 climbers standing.
    int standing = 0;
    for (int saved : board) standing += saved > 0;
    EXPECT_EQ(Level().UnitsMergeController()->CurrentUnitsCount(), standing) << "every saved climber is back";
    EXPECT_TRUE(AppCore::AudioSettingsManager::FindInstance()->IsMusicMuted());
    // Reads the audio group itself, not the saved choice, so a setting that is loaded but not
    // passed on fails here.
    EXPECT_TRUE(AppCore::AudioGroupManager::Instance()->MusicGroup()->Settings().Mute()) << "applied at boot";
    EXPECT_TRUE(AppCore::AudioGroupManager::Instance()->DefaultGroup()->Settings().Mute());
    EXPECT_FALSE(AppCore::VibroManager::Instance()->Enabled());
}

// Each run gets a new runtime with the fixture's fixed seed and an emptied preference store, so
// both begin as the same fresh install.
TEST_F(GameScenario, TheSameSeedPlaysTheSameAttempts) {
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        Relaunch();
        R().Prefs().DeleteAll();
        Boot();
        runs.push_back(Lines(Autoplay(3)));
    }
    EXPECT_EQ(runs[0], runs[1]);
    // Two runs that both broke off early would also be equal, so the third attempt must be
    // present. The trailing space keeps a number such as 30 from matching.
    EXPECT_NE(runs[0].find("attempt=3 "), std::string::npos) << runs[0];
}
