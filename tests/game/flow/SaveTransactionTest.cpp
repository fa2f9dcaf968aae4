// A purchase, a merge and a win each reach the save as one commit: a process killed in the
// middle of one leaves the save as it was before it, and one that got through leaves all of it.
// The kill is real: a child process plays on the store file and ends itself (_exit) from inside
// the game's own events, mid-way; the parent then opens the file as the next start would.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/game/InterfaceTestScene.h"
#include "game/level/LevelContext.h"

namespace {

using GameTest::InterfaceSceneFixture;

class SaveTransactionTest : public InterfaceSceneFixture {
protected:
    void SetUp() override {
        options.prefsPath = ::testing::TempDir() + "ropeteam_kill_" + std::to_string(::getpid()) + ".sqlite";
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((options.prefsPath + suffix).c_str());
    }

    /// Plays body in a child process on a runtime over the store file, loaded with money and
    /// the stored values given; the child's exit code (kKilled when body ended it, kReturned
    /// when it came back).
    int InChild(const std::function<void(Engine::PreferenceStore&)>& before, const std::function<void()>& body) {
        // Nothing of ours holds the file while the child plays on it.
        runtime.reset();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            runtime = std::make_unique<Engine::Runtime>(options);
            PrepareInterface();
            Prefs().SetInt("tutorial_compliete", 1);
            before(Prefs());
            LoadGame();
            Frames(1);
            body();
            ::_exit(kReturned);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    /// The save as the next start finds it.
    Engine::PreferenceStore& NextStart() {
        Relaunch();
        return Prefs();
    }

    static void Kill() { ::_exit(kKilled); }
    static constexpr int kKilled = 0;
    static constexpr int kReturned = 3;
};

TEST_F(SaveTransactionTest, AKillDuringAPurchaseLeavesTheMoneyTheCounterAndThePlace) {
    // Where the kill lands: after the balance was lowered, after the climber stood on its place.
    struct Case {
        const char* at;
        std::function<void(Game::LevelManager&)> arm;
    };
    const std::vector<Case> cases{
        {"money taken", [](Game::LevelManager& l) { l.MoneyObserver().OnMoneyTaken.Add(&l, [] { Kill(); }); }},
        {"climber placed",
         [](Game::LevelManager& l) { l.UnitsMergeController()->OnAddUnit.Add(&l, [] { Kill(); }); }},
    };
    for (const Case& c : cases) {
        SetUp();
        const int code = InChild([](Engine::PreferenceStore& p) { p.SetInt("Money", 1000); },
                                 [&] {
                                     c.arm(Level());
                                     Button<Game::BuyClimberButton>("BuyClimber").TryToBuy();
                                 });
        ASSERT_EQ(code, kKilled) << c.at;
        Engine::PreferenceStore& saved = NextStart();
        EXPECT_EQ(saved.GetInt("Money", -1), 1000) << c.at;
        EXPECT_EQ(saved.GetInt("bought_climbers_level", 0), 0) << c.at;
        EXPECT_EQ(saved.GetInt("Place1_saved_unit_lvl", -1), 1) << c.at;  // the first-run climber
        EXPECT_EQ(saved.GetInt("Place2_saved_unit_lvl", 0), 0) << c.at;
    }
}

TEST_F(SaveTransactionTest, APurchaseThatGotThroughIsSavedWhole) {
    const int code = InChild([](Engine::PreferenceStore& p) { p.SetInt("Money", 1000); },
                             [this] {
                                 Button<Game::BuyClimberButton>("BuyClimber").TryToBuy();
                                 Button<Game::SpeedButton>("Speed").TryToBuy();
                                 Kill();
                             });
    ASSERT_EQ(code, kKilled);
    Engine::PreferenceStore& saved = NextStart();
    // Test tuning: a climber costs 100, a speed upgrade 250; base speed 12, +0.05 per upgrade.
    EXPECT_EQ(saved.GetInt("Money", -1), 1000 - 100 - 250);
    EXPECT_EQ(saved.GetInt("bought_climbers_level", -1), 1);
    EXPECT_EQ(saved.GetInt("Place2_saved_unit_lvl", -1), 1);
    EXPECT_EQ(saved.GetInt("speed_level", -1), 1);
    EXPECT_FLOAT_EQ(saved.GetFloat("current_max_speed0", -1.0f), 12.05f);
}

TEST_F(SaveTransactionTest, AKillDuringAMergeLeavesTheBoardAsItWas) {
    const int code = InChild(
        [](Engine::PreferenceStore& p) {
            p.SetInt("Money", 5000);
            for (int i = 1; i <= 3; ++i) p.SetInt("Place" + std::to_string(i) + "_saved_unit_lvl", 1);
        },
        [this] {
            Level().UnitsMergeController()->OnAddUnit.Add(&Level(), [] { Kill(); });
            Button<Game::MergeButton>("Merge").TryToBuy();
        });
    ASSERT_EQ(code, kKilled);
    Engine::PreferenceStore& saved = NextStart();
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(saved.GetInt("Place" + std::to_string(i) + "_saved_unit_lvl", -1), 1) << i;
    EXPECT_EQ(saved.GetInt("merge_level", 0), 0);
    EXPECT_EQ(saved.GetInt("Money", -1), 5000);
}

TEST_F(SaveTransactionTest, AKillDuringAWinLeavesTheLevelTheScoreAndTheEarnedMoney) {
    for (bool killed : {true, false}) {
        SetUp();
        const int code = InChild(
            [](Engine::PreferenceStore& p) {
                p.SetInt("level", 3);
                p.SetFloat("highScore", 5.0f);
                p.SetInt("earnedMoney", 77);
            },
            [this, killed] {
                // The win panel opens after the level and the score were changed, before the
                // earned money is cleared.
                if (killed) Level().Context()->OnWon.Add(&Level(), [](int) { Kill(); });
                Level().Win();
                Kill();
            });
        ASSERT_EQ(code, kKilled);
        Engine::PreferenceStore& saved = NextStart();
        EXPECT_EQ(saved.GetInt("level", -1), killed ? 3 : 4) << killed;
        EXPECT_FLOAT_EQ(saved.GetFloat("highScore", -1.0f), killed ? 5.0f : 0.0f) << killed;
        EXPECT_EQ(saved.GetInt("earnedMoney", -1), killed ? 77 : 0) << killed;
    }
}

}  // namespace
