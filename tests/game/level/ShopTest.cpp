// The shop: prices from the tuning and the counters, affordability, and a purchase that pays,
// counts and applies, or does nothing at all.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/PreferenceStore.h"
#include "game/level/LevelContext.h"
#include "game/level/Shop.h"
#include "game/level/UpgradesSettings.h"

namespace {

using Game::PurchaseKind;

// Gives every test a level context with default tuning on an empty store. The shop, the wallet and
// the tuning all meet in that context and share the store, so a test can prepare a purchase by
// writing the balance and the counters there.
class ShopTest : public RuntimeFixture {
protected:
    void SetUp() override {
        level = std::make_shared<Game::LevelContext>(R().Prefs());
        // An instance created without JSON keeps its construction defaults, which the prices below
        // rely on. Until a tuning is set the shop sells nothing.
        level->SetUpgradesSettings(R().GetResources().CreateInstance<Game::UpgradesSettings>("UpgradesSettings"));
    }
    Game::Shop& Shop() { return level->Shop(); }
    std::shared_ptr<Game::LevelContext> level;
};

TEST_F(ShopTest, PricesGrowByTheirStepWithEveryPurchaseCountedInTheStore) {
    struct Case {
        PurchaseKind kind;
        const char* key;
        std::vector<int> prices;  // after 0, 1, 2 purchases (construction defaults)
    };
    // A price is the base plus the step times the counter: a third climber costs 100 + 2 * 250 =
    // 600, a third merge 300 + 2 * 750 = 1800.
    const std::vector<Case> cases{{PurchaseKind::Climber, "bought_climbers_level", {100, 350, 600}},
                                  {PurchaseKind::Merge, "merge_level", {300, 1050, 1800}},
                                  {PurchaseKind::Speed, "speed_level", {250, 500, 750}},
                                  {PurchaseKind::Stamina, "stamina_level", {250, 500, 750}}};
    for (const Case& c : cases) {
        EXPECT_STREQ(Game::Shop::CounterKey(c.kind), c.key);
        for (int count = 0; count < 3; ++count) {
            R().Prefs().SetInt(c.key, count);
            EXPECT_EQ(Shop().Price(c.kind), c.prices[static_cast<size_t>(count)]) << c.key << count;
        }
        // Past the 32-bit range the price holds at its limit instead of wrapping to a bargain.
        R().Prefs().SetInt(c.key, INT_MAX);
        EXPECT_EQ(Shop().Price(c.kind), INT_MAX) << c.key;
    }
}

TEST_F(ShopTest, APurchasePaysCountsAndAppliesOrDoesNothing) {
    struct Case {
        PurchaseKind kind;
        int balance;
        bool bought;
        bool applied;  // the board's part ran
    };
    // Covers the exact price and one coin less. A bought Speed has applied false because the
    // callback is for purchases that change the board, and Speed is not one of them.
    const std::vector<Case> cases{
        {PurchaseKind::Climber, 100, true, true},  {PurchaseKind::Climber, 99, false, false},
        {PurchaseKind::Merge, 300, true, true},    {PurchaseKind::Merge, 0, false, false},
        {PurchaseKind::Speed, 250, true, false},   {PurchaseKind::Stamina, 249, false, false},
    };
    for (const Case& c : cases) {
        // Clears the counters and upgraded speeds of the case before. The balance and the level
        // must be written after it.
        R().Prefs().DeleteAll();
        R().Prefs().SetInt("Money", c.balance);
        R().Prefs().SetInt("level", 4);
        EXPECT_EQ(Shop().CanAfford(c.kind), c.bought);
        std::vector<std::string> order;
        level->MoneyObserver().OnMoneyCountChanged.AddUnowned([&] { order.push_back("balance"); });
        bool applied = false;
        EXPECT_EQ(Shop().TryBuy(c.kind,
                                [&] {
                                    applied = true;
                                    // Reads the counter from inside the callback: a 1 here shows
                                    // that the purchase was already counted when the board's part
                                    // ran, and "balance" before it shows that it was already paid.
                                    order.push_back("applied, count " + std::to_string(Shop().Count(c.kind)));
                                }),
                  c.bought);
        // The handler refers to the local list of this round, so it has to go before the list
        // does.
        level->MoneyObserver().OnMoneyCountChanged.Clear();
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(Shop().Count(c.kind), c.bought ? 1 : 0);
        EXPECT_EQ(level->MoneyObserver().Money(), c.bought ? 0 : c.balance);
        if (c.applied) EXPECT_EQ(order, (std::vector<std::string>{"balance", "applied, count 1"}));
        // Speed and stamina apply to the saved level, here 4, and to no other.
        const bool speed = c.bought && c.kind == PurchaseKind::Speed;
        // One upgrade adds 0.05 to the base of 0.4.
        EXPECT_FLOAT_EQ(Shop().GetCurrentMaxSpeed(4), speed ? 0.45f : 0.4f);
        EXPECT_FLOAT_EQ(Shop().GetCurrentMaxSpeed(3), 0.4f);
        // Without an argument the saved level is used.
        EXPECT_FLOAT_EQ(Shop().GetCurrentMaxSpeed(), Shop().GetCurrentMaxSpeed(4));
    }
    // Two stamina upgrades at level 0 give twice the step.
    R().Prefs().DeleteAll();
    R().Prefs().SetInt("Money", 10000);
    EXPECT_TRUE(Shop().TryBuy(PurchaseKind::Stamina));
    EXPECT_TRUE(Shop().TryBuy(PurchaseKind::Stamina));
    EXPECT_FLOAT_EQ(Shop().GetSafeDistance(0), 20.0f);
    // The second upgrade costs one step more than the first, so 750 is paid in all.
    EXPECT_EQ(level->MoneyObserver().Money(), 10000 - 250 - 500);
}

TEST_F(ShopTest, WithoutTuningNothingIsForSale) {
    Game::LevelContext bare(R().Prefs());
    R().Prefs().SetInt("Money", 1000);
    EXPECT_FALSE(bare.Shop().CanAfford(PurchaseKind::Climber));
    // The balance would cover the default price, so the refusal comes from the absent tuning. The
    // callback fails the test if it runs at all.
    EXPECT_FALSE(bare.Shop().TryBuy(PurchaseKind::Climber, [] { ADD_FAILURE(); }));
    EXPECT_EQ(bare.MoneyObserver().Money(), 1000);
}

}  // namespace
