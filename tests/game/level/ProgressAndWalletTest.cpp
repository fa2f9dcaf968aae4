/*
 * Checks the saved progress and the wallet directly on the preference store, without a scene. Both
 * are thin accessors that read and write the store at each call, so the tests set a value on one
 * side and read it on the other. The wallet also reports each change through events, and their
 * order is part of what is checked, along with how sums behave at the integer limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/PreferenceStore.h"
#include "game/level/MoneyObserver.h"
#include "game/level/PrefsContainer.h"

namespace {

using Engine::LogLevel;

class ProgressTest : public RuntimeFixture {};

TEST_F(ProgressTest, FreshInstallReadsDefaultsAndWritesGoStraightToTheirKeys) {
    Game::PrefsContainer prefs(R().Prefs());
    EXPECT_EQ(prefs.Level(), 0);
    EXPECT_EQ(prefs.HighScore(), 0.0f);
    EXPECT_EQ(prefs.EarnedMoney(), 0);
    EXPECT_FALSE(prefs.TutorialComplete());

    prefs.SetLevel(4);
    prefs.SetHighScore(12.5f);
    prefs.SetEarnedMoney(90);
    prefs.SetTutorialComplete(true);
    EXPECT_EQ(R().Prefs().GetInt("level"), 4);
    EXPECT_EQ(R().Prefs().GetFloat("highScore"), 12.5f);
    EXPECT_EQ(R().Prefs().GetInt("earnedMoney"), 90);
    // The flag is stored as an integer, since it shares the store with the counters.
    EXPECT_EQ(R().Prefs().GetInt("tutorialComplete"), 1);
    // A second accessor (the next scene load) sees the same values: nothing is cached.
    Game::PrefsContainer again(R().Prefs());
    EXPECT_EQ(again.Level(), 4);
    EXPECT_EQ(again.HighScore(), 12.5f);
}

TEST_F(ProgressTest, TutorialFlagReadsTrueOnlyForExactlyOne) {
    Game::PrefsContainer prefs(R().Prefs());
    for (int stored : {0, 1, 2, -1}) {
        R().Prefs().SetInt("tutorialComplete", stored);
        EXPECT_EQ(prefs.TutorialComplete(), stored == 1) << stored;
    }
}

class WalletTest : public RuntimeFixture {
protected:
    // Built together with the fixture, before SetUp runs, so the runtime behind R() has to exist
    // once the base class is constructed.
    Game::MoneyObserver wallet{R().Prefs()};
    std::vector<std::string> events;
    // Records the events in the order they are raised. Call it once per test, because a second
    // call would add every handler again and double the entries.
    void Listen() {
        wallet.OnMoneyAdd.AddUnowned([this](int v) { events.push_back("add " + std::to_string(v)); });
        wallet.OnMoneyCountChanged.AddUnowned([this] { events.push_back("changed"); });
        wallet.OnMoneyTaken.AddUnowned([this] { events.push_back("taken"); });
        wallet.OnFailedTakeMoney.AddUnowned([this] { events.push_back("failed"); });
    }
};

TEST_F(WalletTest, AddingRaisesAddThenChangedAndStoresTheBalance) {
    Listen();
    EXPECT_EQ(wallet.Money(), 0);
    wallet.AddMoney(30);
    EXPECT_EQ(R().Prefs().GetInt("Money"), 30);
    EXPECT_EQ(events, (std::vector<std::string>{"add 30", "changed"}));
}

TEST_F(WalletTest, PaymentsSucceedUpToTheBalanceAndFailWithoutChangingIt) {
    struct Case {
        int balance, price;
        bool paid;
        int after;
        std::vector<std::string> events;
    };
    // The exact balance pays, one more does not, and a price of 0 is a normal payment that raises
    // both events although the balance stays the same.
    const std::vector<Case> cases = {
        {50, 50, true, 0, {"taken", "changed"}},
        {50, 51, false, 50, {"failed"}},
        {50, 0, true, 50, {"taken", "changed"}},
    };
    Listen();
    for (const Case& c : cases) {
        // The wallet holds no copy of the balance, so a case can set it straight in the store.
        R().Prefs().SetInt("Money", c.balance);
        events.clear();
        EXPECT_EQ(wallet.TryTakeMoney(c.price), c.paid) << c.price;
        EXPECT_EQ(wallet.Money(), c.after) << c.price;
        EXPECT_EQ(events, c.events) << c.price;
    }
}

TEST_F(WalletTest, SumsStopAtTheThirtyTwoBitLimits) {
    struct Case {
        int balance, added, expected;
    };
    // INT_MAX - 5 plus 10 would wrap to a negative number and is held at INT_MAX. A stored -20
    // counts as 0 before the sum, so adding 5 gives 5 and not -15.
    for (const Case& c : std::vector<Case>{{INT_MAX - 5, 10, INT_MAX},
                                           {INT_MAX, INT_MAX, INT_MAX},
                                           // A stored balance below 0 reads 0 and
                                           // the balance never goes below 0.
                                           {INT_MIN + 5, -10, 0},
                                           {-20, 5, 5}}) {
        R().Prefs().SetInt("Money", c.balance);
        wallet.AddMoney(c.added);
        EXPECT_EQ(wallet.Money(), c.expected) << c.balance << " + " << c.added;
    }
    // A negative price (never authored) cannot wrap a full wallet round either: it is refused.
    R().Prefs().SetInt("Money", INT_MAX);
    EXPECT_FALSE(wallet.TryTakeMoney(-10));
    EXPECT_EQ(wallet.Money(), INT_MAX);
}

}  // namespace
