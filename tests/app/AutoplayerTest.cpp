/*
 * Lets the autoplayer play in a test scene and checks what it buys, how its attempts end and
 * whether equal runs repeat. A scene test writes its preferences, starts the game with a set of
 * upgrade settings and hands the runtime to an Autoplayer; the outcome is then read from the
 * result lines, from the onAction and onFrame callbacks, or from the level itself. The settings
 * steer the ending: under steady tapping the restful ones lead to a win and the tiring ones to a
 * loss. Tests that start the game several times call FreshRuntime before each start, because
 * money, level and upgrades left behind would change the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMovementController.h"
#include "tests/game/GameTestScene.h"

namespace {
using Purchase = Autoplayer::Purchase;

// Climbers tire quickly past the safe distance: an attempt ends in a loss on the way up.
const char* kTiringUpgrades = R"({"baseSpeed": 3, "TirednessExponentialMultiplier": 5, "MinTirednessIncrese": 0.5,
  "MaxTirednessIncrese": 5})";

class AutoplayerTest : public GameTest::GameSceneFixture {
protected:
    // Preferences the game should load with have to be written before this call, as LoadGame runs
    // at once. The default settings let steady tapping reach the summit.
    void Start(const std::string& upgrades = GameTest::kRestfulUpgradesJson) {
        Prepare(GameTest::kLevelJson, upgrades);
        LoadGame();
    }
    /// Runs the autoplayer and returns its lines.
    std::vector<std::string> Autoplay(int attempts, double tps = 6.0,
                                      Autoplayer::Strategy strategy = Autoplayer::Strategy::Steady) {
        // Options not set here, the seed among them, keep the autoplayer's defaults, so two calls
        // with the same arguments differ only by the state of the game they start from.
        Autoplayer::Options options;
        options.attempts = attempts;
        options.tapsPerSecond = tps;
        options.strategy = strategy;
        // Bounds an attempt that is neither won nor lost; it would be reported as "unfinished"
        // instead of holding up the test.
        options.maxAttemptSeconds = 120.0;
        Autoplayer player(R(), options);
        EXPECT_EQ(player.Run(nullptr, nullptr), 0);
        std::vector<std::string> lines;
        for (const AttemptResult& r : player.Results()) lines.push_back(r.Line());
        return lines;
    }
};
}  // namespace

TEST(AttemptResult, PrintsItsKeysInOrderWithOneDecimal) {
    struct Case {
        AttemptResult r;
        const char* line;
    };
    // The rows sit on the edges of the format: 27.44 is cut to 27.4 while 99.96 rounds up to
    // 100.0, earnings may be negative, the balance reaches the 32-bit maximum, and the board
    // prints as many places as it is given, down to nothing after "board=".
    const Case cases[] = {
        {{3, 1, "lost", 27.44f, 312, 512, {2, 1, 1, 0, 0, 0}},
         "attempt=3 level=1 result=lost height=27.4 earned=312 balance=512 board=2,1,1,0,0,0"},
        {{1, 10, "won", 99.96f, 0, 2147483647, {7}}, "attempt=1 level=10 result=won height=100.0 earned=0 balance=2147483647 board=7"},
        {{2, 1, "unfinished", 0.0f, -5, 0, {}}, "attempt=2 level=1 result=unfinished height=0.0 earned=-5 balance=0 board="},
    };
    for (const Case& c : cases) EXPECT_EQ(c.r.Line(), c.line);
}

// Each row: the board and balance before buying, whether the attempt before was lost, what
// the player buys, and the board after.
TEST_F(AutoplayerTest, BuysMergesFirstThenClimbersThenTheCheaperUpgradeAndAfterALossOneUpgradeBefore) {
    struct Case {
        const char* what;
        std::vector<int> board;
        int money;
        // In order of purchase. With 750, the first climber costs 100 and the second 350, which
        // leaves exactly the 300 for merging the three level 1 climbers into one of level 2. With
        // 950 after a loss, speed takes 250 and two climbers 450; the 250 left is short of the
        // merge at 300 and of speed, now 500, so stamina is bought.
        std::vector<Purchase> bought;
        std::vector<int> boardAfter;
        bool afterLoss = false;
    };
    // Default prices: climber 100 (+250 each), merge 300 (+750), speed and stamina 250 (+250).
    const Case cases[] = {
        {"nothing affordable", {1, 0, 0, 0, 0, 0}, 99, {}, {1, 0, 0, 0, 0, 0}},
        {"two climbers, then the merge they make", {1, 0, 0, 0, 0, 0}, 100 + 350 + 300,
         {Purchase::Climber, Purchase::Climber, Purchase::Merge}, {2, 0, 0, 0, 0, 0}},
        {"a merge before a climber", {1, 1, 1, 0, 0, 0}, 300, {Purchase::Merge}, {2, 0, 0, 0, 0, 0}},
        {"full board, no merge: speed before stamina at the same price", {1, 2, 3, 4, 5, 6}, 500,
         {Purchase::Speed, Purchase::Stamina}, {1, 2, 3, 4, 5, 6}},
        {"an unaffordable merge does not stop a cheaper climber", {1, 1, 1, 0, 0, 0}, 299, {Purchase::Climber},
         {1, 1, 1, 1, 0, 0}},
        {"not after a loss: the board takes what the upgrade would", {1, 1, 1, 0, 0, 0}, 250 + 300,
         {Purchase::Merge, Purchase::Climber}, {2, 1, 0, 0, 0, 0}},
        {"after a loss: one climb upgrade, then the board", {1, 1, 1, 0, 0, 0}, 250 + 300,
         {Purchase::Speed, Purchase::Merge}, {2, 0, 0, 0, 0, 0}, true},
        {"after a loss only one upgrade goes first", {1, 0, 0, 0, 0, 0}, 250 + 100 + 350 + 250,
         {Purchase::Speed, Purchase::Climber, Purchase::Climber, Purchase::Stamina}, {1, 1, 1, 0, 0, 0}, true},
        {"after a loss with no upgrade affordable: the board as ever", {1, 1, 1, 0, 0, 0}, 249, {Purchase::Climber},
         {1, 1, 1, 1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Prices rise with each purchase, so upgrades kept from an earlier row would change what
        // this row's money can buy.
        FreshRuntime();
        // Places are numbered from 1 in the preferences and from 0 in the row: board[0] is stored
        // under Place1_saved_unit_lvl.
        for (size_t i = 0; i < c.board.size(); ++i)
            Prefs().SetInt("Place" + std::to_string(i + 1) + "_saved_unit_lvl", c.board[i]);
        Prefs().SetInt("Money", c.money);
        Start();
        Frames(1);
        Autoplayer player(R(), {});
        EXPECT_EQ(player.BuyBetweenAttempts(c.afterLoss), c.bought);
        EXPECT_EQ(SavedLevels(), c.boardAfter);
    }
}

// The run tells BuyBetweenAttempts how the attempt before ended: after a loss the first
// purchase is a climb upgrade, after a win the board's.
TEST_F(AutoplayerTest, TheRunBuysAClimbUpgradeFirstOnlyAfterALostAttempt) {
    // The upgrade settings decide how the first attempt ends, and that ending is the only thing
    // meant to change the first purchase; money and tapping rate are the same in both rows.
    struct Case {
        const char* upgrades;
        const char* result;
        const char* firstBuy;
    };
    const Case cases[] = {{kTiringUpgrades, "lost", "buy:speed"}, {GameTest::kRestfulUpgradesJson, "won", "buy:climber"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        FreshRuntime();
        Prefs().SetInt("Money", 900);
        Start(c.upgrades);
        Autoplayer::Options options;
        options.attempts = 2;
        options.tapsPerSecond = 6.0;
        options.maxAttemptSeconds = 120.0;
        Autoplayer player(R(), options);
        int plays = 0;
        std::string firstBuy;
        // Looks only at the time between the first and the second play, when plays is 1. Purchases
        // reported before the first attempt say nothing about its ending and are passed over, and
        // once firstBuy is filled later purchases leave it alone.
        player.onAction = [&](const std::string& action) {
            if (action == Autoplayer::kActionPlay) ++plays;
            else if (plays == 1 && firstBuy.empty() && action.rfind("buy:", 0) == 0) firstBuy = action;
        };
        ASSERT_EQ(player.Run(nullptr, nullptr), 0);
        // Checked before the first result is read, and it proves that the run went on to a second
        // attempt, so there was a pause for buying in between.
        ASSERT_EQ(player.Results().size(), 2u);
        EXPECT_EQ(player.Results()[0].result, c.result) << player.Results()[0].Line();
        EXPECT_EQ(firstBuy, c.firstBuy);
    }
}

TEST_F(AutoplayerTest, PurchasesPayAndCountLikeTheButtons) {
    Prefs().SetInt("Money", 100000);
    Start();
    Frames(1);
    Game::UpgradesSettings& upgrades = *Level().UpgradesSettings();
    // Each kind is bought once from a fresh start, so the prices are the first ones and each
    // counter must go from 0 to 1. The counter is a function because it has to be read after the
    // purchase.
    struct Case {
        Purchase purchase;
        int price;
        std::function<int()> count;
    };
    const Case cases[] = {
        {Purchase::Climber, 100, [&] { return upgrades.ClimbersLevel(); }},
        {Purchase::Speed, 250, [&] { return upgrades.SpeedLevel(); }},
        {Purchase::Stamina, 250, [&] { return upgrades.StaminaLevel(); }},
    };
    for (const Case& c : cases) {
        // Taken anew for each row, since the earlier purchases have already lowered the balance;
        // the difference afterwards is the cost of this purchase alone.
        const int before = Level().MoneyObserver().Money();
        EXPECT_EQ(Autoplayer::Price(Level(), c.purchase), c.price);
        ASSERT_TRUE(Autoplayer::Buy(Level(), c.purchase));
        EXPECT_EQ(before - Level().MoneyObserver().Money(), c.price);
        EXPECT_EQ(c.count(), 1);
    }
    EXPECT_GT(upgrades.GetCurrentMaxSpeed(0), 12.0f) << "the speed bought applies to the level played";
    EXPECT_GT(upgrades.GetSafeDistance(0), 0.0f);
    // The wallet of the running level follows the preference, as the balance read back below
    // shows. Ten is less than any climber costs, and the refused purchase must leave both the
    // money and the climber count as they were.
    Prefs().SetInt("Money", 10);
    EXPECT_FALSE(Autoplayer::Buy(Level(), Purchase::Climber)) << "the wallet refuses";
    EXPECT_EQ(Level().MoneyObserver().Money(), 10);
    EXPECT_EQ(upgrades.ClimbersLevel(), 1);
}

// The lines count levels from 1 and the preference from 0: two wins take the stored level from 0
// to 2, while the lines name levels 1 and 2. The heights are left out of the comparison, which
// stops at "height=".
TEST_F(AutoplayerTest, AWonAttemptAdvancesAndTheNextAttemptPlaysTheNextLevel) {
    Start();
    const std::vector<std::string> lines = Autoplay(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("attempt=1 level=1 result=won height=", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("attempt=2 level=2 result=won height=", 0), 0u) << lines[1];
    EXPECT_NE(lines[0].find(" board=1,0,0,0,0,0"), std::string::npos) << lines[0];
    EXPECT_EQ(Level().PrefsContainer().Level(), 2);
}

// No score is stored before the attempt, so the high score afterwards is the height of this very
// attempt and can be compared with the line.
TEST_F(AutoplayerTest, ALostAttemptReportsItsHeightAndKeepsItAsTheHighScore) {
    Start(kTiringUpgrades);
    const std::vector<std::string> lines = Autoplay(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("attempt=1 level=1 result=lost height=", 0), 0u) << lines[0];
    const float height = Level().PrefsContainer().HighScore();
    EXPECT_GT(height, 5.0f) << "climbed past the safe distance before tiring";
    char expected[32];
    // Formats the height with one decimal as the line does. The space at the end closes the
    // number, so a longer one that merely begins with the same digits would not match.
    std::snprintf(expected, sizeof expected, "height=%.1f ", static_cast<double>(height));
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
}

// PlayAttempt is called directly here, without Run, so the test itself has to wait for the level
// first. Running out of time ends only the autoplayer's attempt: the game is told of no ending and
// its level stays in the Playing stage.
TEST_F(AutoplayerTest, WithoutTapsTheAttemptRunsOutOfTime) {
    Start();
    Autoplayer::Options options;
    options.tapsPerSecond = 0.0;
    options.maxAttemptSeconds = 3.0;
    Autoplayer player(R(), options);
    ASSERT_TRUE(player.WaitForLevel());
    const AttemptResult r = player.PlayAttempt(1);
    EXPECT_EQ(r.result, "unfinished");
    EXPECT_EQ(Level().Stage(), Game::LevelStage::Playing);
}

// Both runs start from a fresh runtime with the same money and settings. As the lines carry
// balance and board, comparing them covers the purchases between attempts as well as the climbing.
TEST_F(AutoplayerTest, TheSameSeedPlaysTheSameAttempts) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        FreshRuntime();
        Prefs().SetInt("Money", 900);
        Start(kTiringUpgrades);
        runs.push_back(Autoplay(3, 5.0));
    }
    // Guards the comparison below, which two empty runs would also pass.
    ASSERT_EQ(runs[0].size(), 3u);
    EXPECT_EQ(runs[0], runs[1]);
}

// Names are matched whole and by case: the empty text, an unknown word, capitals and a trailing
// space are each refused with an empty result, not turned into a default strategy.
TEST(AutoplayerStrategy, NamesReadBackAndNothingElseIsOne) {
    for (const auto s : {Autoplayer::Strategy::Steady, Autoplayer::Strategy::Pacer})
        EXPECT_EQ(Autoplayer::StrategyNamed(Autoplayer::StrategyName(s)), s);
    EXPECT_STREQ(Autoplayer::StrategyName(Autoplayer::Strategy::Pacer), "pacer");
    for (const char* bad : {"", "fast", "STEADY", "pacer "}) EXPECT_FALSE(Autoplayer::StrategyNamed(bad)) << bad;
}

// A saved level at the 32-bit maximum is shown as one past it (the level the interface counts
// from 1), never wrapped to a negative number; and the result still tells a win from a loss,
// although the saved level cannot advance any further.
TEST_F(AutoplayerTest, AStoredLevelAtTheMaximumShowsOnePastItAndStillTellsTheWin) {
    struct Case {
        const char* upgrades;
        const char* result;
    };
    const Case cases[] = {{GameTest::kRestfulUpgradesJson, "won"}, {kTiringUpgrades, "lost"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        FreshRuntime();
        Prefs().SetInt("level", std::numeric_limits<int>::max());
        Start(c.upgrades);
        Frames(1);
        // The game may bound the saved level; the line shows what the game plays, plus one.
        const long long shown = static_cast<long long>(Level().PrefsContainer().Level()) + 1;
        // The shown level was read before the attempt, because a win may store a new one. It was
        // widened before the addition, since 2147483647 + 1 does not fit an int.
        const std::vector<std::string> lines = Autoplay(1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("attempt=1 level=" + std::to_string(shown) + " result=" + c.result + " ", 0), 0u)
            << lines[0];
        EXPECT_EQ(lines[0].find("level=-"), std::string::npos) << lines[0];
    }
}

// Climbers tire at a constant rate past the safe distance and rest while the team stands
// still: tapping on loses low on the mountain, pacing reaches the summit.
const char* kRestingPaysUpgrades = R"({"baseSpeed": 3, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0.5,
  "MaxTirednessIncrese": 1000, "TirednessReduce": 1.4})";
// So steep that, with one tap giving full speed, the climb on while the multiplier runs down
// (about 0.77) would carry a climber stopped at red past exhaustion: the finger has to stop
// before red.
const char* kSteepRestingPaysUpgrades = R"({"baseSpeed": 3, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 2,
  "MaxTirednessIncrese": 1000, "TirednessReduce": 1.4})";

TEST_F(AutoplayerTest, ThePacerStopsBeforeTheBackClimberTurnsRedAndGoesOnWhenRested) {
    // Both rows go through the same two runs: steady tapping has to lose first, which shows that
    // the settings punish it, and only then does the pacer's win on the same level prove that
    // resting helps.
    struct Case {
        const char* what;
        const char* upgrades;
        float tapGain;          // one tap of 1 is full speed at once
        bool coastOutlastsRed;  // stopping only at red would tire the back climber out
    };
    const Case cases[] = {{"a gentle rate", kRestingPaysUpgrades, 0.3f, false},
                          {"a steep rate", kSteepRestingPaysUpgrades, 1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string levelJson = GameTest::kLevelJson;
        // The tap gain is changed by replacing this exact text in the level's JSON, so it must
        // match the fixture letter for letter. The check after it reports a changed fixture;
        // without it, replace would throw on the missing position.
        const std::string gain = "\"AddSpeedByTap\": 0.3";
        ASSERT_NE(levelJson.find(gain), std::string::npos);
        levelJson.replace(levelJson.find(gain), gain.size(), "\"AddSpeedByTap\": " + std::to_string(c.tapGain));
        const auto start = [&] {
            Prepare(levelJson, c.upgrades);
            LoadGame();
        };
        FreshRuntime();
        start();
        const std::vector<std::string> steady = Autoplay(1);
        ASSERT_EQ(steady.size(), 1u);
        EXPECT_EQ(steady[0].rfind("attempt=1 level=1 result=lost ", 0), 0u) << steady[0];

        FreshRuntime();
        start();
        Autoplayer::Options options;
        options.strategy = Autoplayer::Strategy::Pacer;
        // More than the 120 seconds steady tapping gets, because the pauses for rest lengthen the
        // climb.
        options.maxAttemptSeconds = 300.0;
        Autoplayer player(R(), options);
        // framesSinceTap grows with each measured frame and returns to 0 on a tap. A gap above 30
        // frames is a pause: taps 40 frames apart make one. Pauses are counted at the tap that
        // ends them, so a last one without a further tap shows only in longestPause.
        int taps = 0, tapsWhileRed = 0, framesSinceTap = 0, longestPause = 0, pauses = 0, exhausted = 0;
        bool wasRed = false;
        float coastMax = 0.0f, tirednessMax = 0.0f;
        player.onAction = [&](const std::string& action) {
            if (action != Autoplayer::kActionTap) return;
            ++taps;
            if (Autoplayer::BackClimberRed(Level())) ++tapsWhileRed;
            if (framesSinceTap > 30) ++pauses;
            framesSinceTap = 0;
        };
        player.onFrame = [&](int, double seconds) {
            // Frames reported with negative seconds stay out of all the measures. The callback
            // returns false on both paths, and the run goes on to its end.
            if (seconds < 0.0) return false;
            longestPause = std::max(longestPause, ++framesSinceTap);
            wasRed = wasRed || Autoplayer::BackClimberRed(Level());
            coastMax = std::max(coastMax, Autoplayer::CoastTiredness(Level()));
            for (const auto& unit : Level().UnitsMovementController()->Units()) {
                // Places without a climber, and climbers without tiredness, have nothing to
                // measure.
                if (!unit || !unit->Tiredness()) continue;
                tirednessMax = std::max(tirednessMax, unit->Tiredness()->CurrentTiredness());
                // Counts frames per climber, not climbers: one exhausted for ten frames adds ten.
                // Only zero is a pass, so the size does not matter.
                if (unit->Tiredness()->IsFullTired()) ++exhausted;
            }
            return false;
        };
        ASSERT_EQ(player.Run(nullptr, nullptr), 0);
        ASSERT_EQ(player.Results().size(), 1u);
        EXPECT_EQ(player.Results()[0].result, "won") << player.Results()[0].Line();
        EXPECT_EQ(exhausted, 0) << "no climber tired out on the way up";
        EXPECT_GT(tirednessMax, 0.3f) << "the climb tired the back climber";
        EXPECT_LT(tirednessMax, 1.0f);
        EXPECT_EQ(tapsWhileRed, 0) << "no tap while the back climber is red";
        EXPECT_GE(pauses, 2) << "it stood still to rest, then tapped on, more than once";
        EXPECT_GT(longestPause, 30);
        EXPECT_GT(taps, 50);
        // What remains between red and exhaustion is 1 - kPacerRed. On the steep row the coast has
        // to exceed that, or the row would not show why the pacer stops early, and red need not be
        // reached. On the gentle row the climber must have turned red, or the check on taps while
        // red would prove nothing.
        if (c.coastOutlastsRed) EXPECT_GT(coastMax, 1.0f - Autoplayer::kPacerRed) << "the fixture shows the coast";
        else EXPECT_TRUE(wasRed) << "the climb tired the back climber to red";
    }
}

// The picture's wait after the end belongs to the last attempt only: the attempts before it
// play as they would without a picture.
TEST_F(AutoplayerTest, ALongerWaitAfterTheLastEndChangesNoEarlierAttempt) {
    std::vector<std::vector<std::string>> runs;
    // The wait in seconds is the only difference between the two runs. All three lines are
    // compared, so the wait may not alter the last attempt's own result either.
    for (const double last : {0.0, 9.0}) {
        FreshRuntime();
        Prefs().SetInt("Money", 900);
        Start(kTiringUpgrades);
        Autoplayer::Options options;
        options.attempts = 3;
        options.maxAttemptSeconds = 120.0;
        options.lastAttemptSecondsAfterEnd = last;
        Autoplayer player(R(), options);
        ASSERT_EQ(player.Run(nullptr, nullptr), 0);
        std::vector<std::string> lines;
        for (const AttemptResult& r : player.Results()) lines.push_back(r.Line());
        runs.push_back(lines);
    }
    ASSERT_EQ(runs[0].size(), 3u);
    EXPECT_EQ(runs[0], runs[1]);
}
