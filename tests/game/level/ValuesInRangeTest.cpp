// Saved values and tuning fields are outside input: each is held in its range, with one warning
// naming the key or field, the value found and the value used instead.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/PreferenceStore.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelSettings.h"
#include "game/level/Shop.h"
#include "game/level/UpgradesSettings.h"

namespace {

using Engine::LogLevel;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ValuesInRangeTest : public RuntimeFixture {
protected:
    void SetUp() override {
        upgrades = R().GetResources().CreateInstance<Game::UpgradesSettings>("UpgradesSettings");
        level = std::make_shared<Game::LevelContext>(R().Prefs());
        level->SetUpgradesSettings(upgrades);
    }
    size_t WarningsAbout(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
    Game::UpgradesSettings* upgrades = nullptr;
    std::shared_ptr<Game::LevelContext> level;
};

TEST_F(ValuesInRangeTest, StoredIntsBelowTheirRangeReadTheirFloorWithOneWarning) {
    struct Case {
        const char* key;
        int stored;
        std::function<int(Game::LevelContext&)> read;
        int expected;
    };
    const std::vector<Case> cases{
        {"level", -4, [](Game::LevelContext& l) { return l.PrefsContainer().Level(); }, 0},
        {"level", INT_MIN, [](Game::LevelContext& l) { return l.PrefsContainer().Level(); }, 0},
        {"Money", INT_MIN, [](Game::LevelContext& l) { return l.MoneyObserver().Money(); }, 0},
        {"earnedMoney", -9, [](Game::LevelContext& l) { return l.PrefsContainer().EarnedMoney(); }, 0},
        {"bought_climbers_level", -1,
         [](Game::LevelContext& l) { return l.Shop().Count(Game::PurchaseKind::Climber); }, 0},
        {"merge_level", INT_MIN, [](Game::LevelContext& l) { return l.Shop().Count(Game::PurchaseKind::Merge); }, 0},
        {"speed_level", -5, [](Game::LevelContext& l) { return l.Shop().Count(Game::PurchaseKind::Speed); }, 0},
        {"stamina_level", -5, [](Game::LevelContext& l) { return l.Shop().Count(Game::PurchaseKind::Stamina); }, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        log.Clear();
        R().Prefs().SetInt(c.key, c.stored);
        EXPECT_EQ(c.read(*level), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(c.read(*level), c.expected) << c.key;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.key;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Saved value \"" + std::string(c.key) + "\" is " +
                                                        std::to_string(c.stored) + ", out of range; using 0"))
            << c.key;
        EXPECT_EQ(R().Prefs().GetInt(c.key, 0), c.stored) << "a read rewrites nothing: " << c.key;
    }
}

TEST_F(ValuesInRangeTest, StoredFloatsOutOfRangeOrNotANumberAreNotUsed) {
    struct Case {
        const char* key;
        float stored;
        std::function<float(Game::LevelContext&)> read;
        float expected;
        const char* warning;
    };
    auto speed = [](Game::LevelContext& l) { return l.Shop().GetCurrentMaxSpeed(0); };
    auto distance = [](Game::LevelContext& l) { return l.Shop().GetSafeDistance(0); };
    auto score = [](Game::LevelContext& l) { return l.PrefsContainer().HighScore(); };
    // The construction default of the base speed is 0.4; a bought speed is never below it.
    const std::vector<Case> cases{
        {"current_max_speed0", kNaN, speed, 0.4f, "is nan, out of range; using 0.4"},
        {"current_max_speed0", kInf, speed, 0.4f, "is inf, out of range; using 0.4"},
        {"current_max_speed0", -kInf, speed, 0.4f, "is -inf, out of range; using 0.4"},
        {"current_max_speed0", -1.0f, speed, 0.4f, "is -1, out of range; using 0.4"},
        {"current_max_speed0", 1e30f, speed, Game::UpgradesSettings::kMaxSpeed, "is 1e+30, out of range; using 50"},
        {"safe_distance_key0", kNaN, distance, 0.0f, "is nan, out of range; using 0"},
        {"safe_distance_key0", -5.0f, distance, 0.0f, "is -5, out of range; using 0"},
        {"safe_distance_key0", 1e30f, distance, Game::UpgradesSettings::kMaxSafeDistance,
         "is 1e+30, out of range; using 1000000"},
        {"highScore", kNaN, score, 0.0f, "is nan, out of range; using 0"},
        {"highScore", -3.0f, score, 0.0f, "is -3, out of range; using 0"},
    };
    for (const Case& c : cases) {
        SetUp();
        log.Clear();
        R().Prefs().SetFloat(c.key, c.stored);
        EXPECT_FLOAT_EQ(c.read(*level), c.expected) << c.key << " " << c.stored;
        EXPECT_FLOAT_EQ(c.read(*level), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.key << " " << c.stored;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Saved value \"" + std::string(c.key) + "\" " + c.warning))
            << c.key << " " << c.stored;
    }
    // Values in range pass untouched and unannounced.
    SetUp();
    log.Clear();
    R().Prefs().SetFloat("current_max_speed0", 0.45f);
    R().Prefs().SetFloat("safe_distance_key0", 20.0f);
    R().Prefs().SetFloat("highScore", 12.5f);
    EXPECT_FLOAT_EQ(speed(*level), 0.45f);
    EXPECT_FLOAT_EQ(distance(*level), 20.0f);
    EXPECT_FLOAT_EQ(score(*level), 12.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(ValuesInRangeTest, ANegativeCounterNeverMakesAPurchasePay) {
    // "speed_level" -5 priced the speed at -1000 and a purchase with a balance of 0 raised it.
    for (int stored : {-5, INT_MIN}) {
        for (Game::PurchaseKind kind : {Game::PurchaseKind::Climber, Game::PurchaseKind::Merge,
                                        Game::PurchaseKind::Speed, Game::PurchaseKind::Stamina}) {
            SetUp();
            R().Prefs().SetInt(Game::Shop::CounterKey(kind), stored);
            R().Prefs().SetInt("Money", 0);
            Game::Shop& shop = level->Shop();
            EXPECT_EQ(shop.Price(kind), upgrades->BaseCost(kind)) << Game::Shop::CounterKey(kind) << stored;
            EXPECT_FALSE(shop.CanAfford(kind));
            EXPECT_FALSE(shop.TryBuy(kind, [] { ADD_FAILURE() << "applied without paying"; }));
            EXPECT_EQ(level->MoneyObserver().Money(), 0);
            EXPECT_EQ(R().Prefs().GetInt(Game::Shop::CounterKey(kind), 0), stored);
        }
    }
    // A price below 0 is never paid out either: the wallet refuses it.
    R().Prefs().SetInt("Money", 10);
    EXPECT_FALSE(level->MoneyObserver().TryTakeMoney(-1000));
    EXPECT_EQ(level->MoneyObserver().Money(), 10);
}

class TuningRangeTest : public RuntimeFixture {
protected:
    Game::LevelSettings* LoadLevel(const std::string& json) {
        R().GetResources().AddText("LevelSettings", json);
        return R().GetResources().Load<Game::LevelSettings>("LevelSettings");
    }
    Game::UpgradesSettings* LoadUpgrades(const std::string& json) {
        R().GetResources().AddText("UpgradesSettings", json);
        return R().GetResources().Load<Game::UpgradesSettings>("UpgradesSettings");
    }
    void FreshRuntime() {
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>(options);
        log.Clear();
    }
};

TEST_F(TuningRangeTest, LevelFieldsThatBreakTheGameAreReplacedWithOneWarningEach) {
    struct Case {
        const char* field;
        const char* value;
        std::function<double(const Game::LevelSettings&)> read;
        double used;
        const char* usedText;
    };
    auto chunks = [](const Game::LevelSettings& s) { return s.ChunksInLevel(); };
    auto offset = [](const Game::LevelSettings& s) { return s.ChunksOffset(); };
    auto reduce = [](const Game::LevelSettings& s) { return s.SpeedReduce(); };
    auto tap = [](const Game::LevelSettings& s) { return s.AddSpeedByTap(); };
    auto earning = [](const Game::LevelSettings& s) { return s.BaseEarning(); };
    auto merge = [](const Game::LevelSettings& s) { return s.UnitsForMerge(); };
    const std::vector<Case> cases{
        {"ChunksInLevel", "0", chunks, 1, "1"},         {"ChunksInLevel", "-3", chunks, 1, "1"},
        {"ChunksOffset", "0", offset, 1, "1"},          {"ChunksOffset", "-20", offset, 1, "1"},
        {"SpeedReduce", "1e30", reduce, 100, "100"},    {"SpeedReduce", "-1", reduce, 0, "0"},
        {"AddSpeedByTap", "0", tap, 0.001, "0.001"},    {"AddSpeedByTap", "-0.3", tap, 0.001, "0.001"},
        {"AddSpeedByTap", "5", tap, 1, "1"},            {"BaseEarning", "-1", earning, 0, "0"},
        {"UnitsForMerge", "-2", merge, 2, "2"},         {"UnitsForMerge", "1", merge, 2, "2"},
        {"UnitsForMerge", "100", merge, 10, "10"},
    };
    for (const Case& c : cases) {
        FreshRuntime();
        const Game::LevelSettings* s = LoadLevel(std::string("{\"") + c.field + "\": " + c.value + "}");
        ASSERT_NE(s, nullptr) << c.field << " " << c.value;
        EXPECT_FLOAT_EQ(static_cast<float>(c.read(*s)), static_cast<float>(c.used)) << c.field << " " << c.value;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.field << " " << c.value;
        EXPECT_TRUE(log.ContainsFragment(std::string("LevelSettings: ") + c.field + " is "))
            << c.field << " " << c.value;
        EXPECT_TRUE(log.ContainsFragment(std::string(", out of range; using ") + c.usedText))
            << c.field << " " << c.value;
    }
    // A number past the float range is no float at all: the file is refused as malformed (and
    // the game plays on the built-in tuning, see the content's tests).
    FreshRuntime();
    EXPECT_EQ(LoadLevel(R"({"ChunksOffset": 1e300})"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The shipped tuning is in range: not a word.
    FreshRuntime();
    ASSERT_NE(LoadLevel(R"({"UnitsForMerge": 3, "ChunksInLevel": 3, "ChunksOffset": 20, "SpeedReduce": 1.3,
                            "AddSpeedByTap": 0.3, "BaseEarning": 2})"),
              nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(TuningRangeTest, UpgradeFieldsThatBreakTheGameAreReplacedWithOneWarningEach) {
    struct Case {
        const char* field;
        const char* value;
        std::function<double(const Game::UpgradesSettings&)> read;
        double used;
    };
    auto kindCost = [](Game::PurchaseKind k) {
        return [k](const Game::UpgradesSettings& s) { return s.BaseCost(k); };
    };
    auto kindStep = [](Game::PurchaseKind k) {
        return [k](const Game::UpgradesSettings& s) { return s.ExtraCostPerLvl(k); };
    };
    const std::vector<Case> cases{
        {"climbersBaseCost", "-100", kindCost(Game::PurchaseKind::Climber), 0},
        {"mergeExtraCostPerLvl", "-750", kindStep(Game::PurchaseKind::Merge), 0},
        {"speedBaseCost", "-1", kindCost(Game::PurchaseKind::Speed), 0},
        {"staminaExtraCostPerLvl", "-250", kindStep(Game::PurchaseKind::Stamina), 0},
        {"baseSpeed", "-1", [](const Game::UpgradesSettings& s) { return s.BaseSpeed(); }, 0.01},
        {"baseSpeed", "0", [](const Game::UpgradesSettings& s) { return s.BaseSpeed(); }, 0.01},
        {"baseSpeed", "1e30", [](const Game::UpgradesSettings& s) { return s.BaseSpeed(); }, 50},
        {"extraSpeedPerUpgrade", "-0.05", [](const Game::UpgradesSettings& s) { return s.ExtraSpeedPerUpgrade(); }, 0},
        {"TirednessReduce", "-1", [](const Game::UpgradesSettings& s) { return s.TirednessReduce(); }, 0},
        {"TirednessExponentialMultiplier", "-0.05",
         [](const Game::UpgradesSettings& s) { return s.TirednessExponentialMultiplier(); }, 0},
        {"SafeDistanceByUpgrade", "-10", [](const Game::UpgradesSettings& s) { return s.SafeDistanceByUpgrade(); }, 0},
        {"MinTirednessIncrese", "1e30", [](const Game::UpgradesSettings& s) { return s.MinTirednessIncrese(); }, 1000},
    };
    for (const Case& c : cases) {
        FreshRuntime();
        const Game::UpgradesSettings* s = LoadUpgrades(std::string("{\"") + c.field + "\": " + c.value + "}");
        ASSERT_NE(s, nullptr) << c.field;
        EXPECT_FLOAT_EQ(static_cast<float>(c.read(*s)), static_cast<float>(c.used)) << c.field << " " << c.value;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.field << " " << c.value;
        EXPECT_TRUE(log.ContainsFragment(std::string("UpgradesSettings: ") + c.field + " is ")) << c.field;
    }
}

}  // namespace
