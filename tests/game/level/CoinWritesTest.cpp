// Coins come with every hold: they reach the save in the store's batches, not one write a coin.
// A stage change sends the batch at once; a purchase takes it along in its own commit.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "RuntimeFixture.h"
#include "engine/PreferenceStore.h"
#include "game/level/LevelContext.h"
#include "game/level/UpgradesSettings.h"

namespace {

class CoinWritesTest : public RuntimeFixture {
protected:
    void SetUp() override {
        UseStoreFile();
        level = std::make_shared<Game::LevelContext>(R().Prefs());
        level->SetUpgradesSettings(R().GetResources().CreateInstance<Game::UpgradesSettings>("UpgradesSettings"));
    }
    /// The balance in the file as another reader sees it now (-1 without one).
    int MoneyInFile() {
        std::string error;
        auto snapshot = Engine::PreferenceStore::ReadSnapshot(options.prefsPath, error);
        return snapshot ? snapshot->GetInt("Money", -1) : -1;
    }
    std::shared_ptr<Game::LevelContext> level;
};

TEST_F(CoinWritesTest, CoinsWaitForTheBatchAndAStageChangeSendsIt) {
    R().Prefs().SetInt("Money", 10);
    level->MoneyObserver().AddMoney(5);
    level->MoneyObserver().AddMoney(5);
    EXPECT_EQ(level->MoneyObserver().Money(), 20);  // memory is the truth at once
    EXPECT_EQ(MoneyInFile(), 10);                   // the file waits for the batch

    // No frame steps here: only the stage change can have sent the batch to the helper.
    level->ChangeStage(Game::LevelStage::Playing);
    int inFile = MoneyInFile();
    for (int i = 0; i < 200 && inFile != 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        inFile = MoneyInFile();
    }
    EXPECT_EQ(inFile, 20);
}

TEST_F(CoinWritesTest, APurchaseTakesTheWaitingCoinsAlongInItsCommit) {
    R().Prefs().SetInt("Money", 0);
    for (int i = 0; i < 30; ++i) level->MoneyObserver().AddMoney(10);
    EXPECT_EQ(MoneyInFile(), 0);
    ASSERT_TRUE(level->Shop().TryBuy(Game::PurchaseKind::Speed));  // 250 of the 300
    EXPECT_EQ(MoneyInFile(), 50);
    EXPECT_EQ(R().Prefs().GetInt("speed_level", 0), 1);
}

}  // namespace
