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
#include "game/level/Shop.h"
#include "game/level/UpgradesSettings.h"

namespace {

using Engine::LogLevel;
// NaN compares false with every number, so a range check written only as "below the floor or above
// the ceiling" would let it through. It gets rows of its own for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each test writes raw values into the runtime's preference store and reads them back through a
// LevelContext built on that same store.
class ValuesInRangeTest : public RuntimeFixture {
protected:
    // The tests also call this directly, once per table row, to get new settings and a new
    // context, so nothing a context remembers from one row reaches the next. The runtime and its
    // preference store stay the same, and keys written by earlier rows are still there.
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

// Each row is read twice: both reads must give the floor, but only one warning may appear. INT_MIN
// is included because arithmetic on it, such as negation, overflows where a small negative like -4
// would not.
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
        // Cleared after SetUp and before the reads, so the count below covers just this row. Bad
        // values from earlier rows are still stored, so a read that also looked at one of those
        // keys could push the total above one.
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

// The replacement depends on how the value is wrong. Below the range gives the low bound and a
// finite value above it gives the ceiling, so 1e30 reads as 50. An infinity is not clamped to the
// nearer end: for the speed, both +inf and -inf read as 0.4, the same as NaN.
TEST_F(ValuesInRangeTest, StoredFloatsOutOfRangeOrNotANumberAreNotUsed) {
    struct Case {
        const char* key;
        float stored;
        std::function<float(Game::LevelContext&)> read;
        float expected;
        const char* warning;
    };
    // The argument 0 pairs with the digit that ends the keys "current_max_speed0" and
    // "safe_distance_key0"; another index would not read the values stored here.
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
        // A NaN that leaked through would fail here, since it equals nothing, not even itself.
        EXPECT_FLOAT_EQ(c.read(*level), c.expected) << c.key << " " << c.stored;
        EXPECT_FLOAT_EQ(c.read(*level), c.expected) << c.key << " " << c.stored;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.key << " " << c.stored;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Saved value \"" + std::string(c.key) + "\" " + c.warning))
            << c.key << " " << c.stored;
    }
    // Values in range pass untouched and unannounced.
    SetUp();
    log.Clear();
    // The speed has to lie between 0.4 and 50 to count as in range, so 0.45 sits just above the
    // floor and would show up a read that falls back to the default too eagerly.
    R().Prefs().SetFloat("current_max_speed0", 0.45f);
    R().Prefs().SetFloat("safe_distance_key0", 20.0f);
    R().Prefs().SetFloat("highScore", 12.5f);
    EXPECT_FLOAT_EQ(speed(*level), 0.45f);
    EXPECT_FLOAT_EQ(distance(*level), 20.0f);
    EXPECT_FLOAT_EQ(score(*level), 12.5f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// A negative counter must count as 0 in the price as well as in the display, so each kind costs
// exactly its base cost.
TEST_F(ValuesInRangeTest, ANegativeCounterNeverMakesAPurchasePay) {
    // "speed_level" -5 priced the speed at -1000 and a purchase with a balance of 0 raised it.
    for (int stored : {-5, INT_MIN}) {
        for (Game::PurchaseKind kind : {Game::PurchaseKind::Climber, Game::PurchaseKind::Merge,
                                        Game::PurchaseKind::Speed, Game::PurchaseKind::Stamina}) {
            SetUp();
            R().Prefs().SetInt(Game::Shop::CounterKey(kind), stored);
            // With a balance of exactly 0, a price of 0 or less would be affordable and any
            // positive price is not, which makes this the sharpest balance for the check.
            R().Prefs().SetInt("Money", 0);
            Game::Shop& shop = level->Shop();
            EXPECT_EQ(shop.Price(kind), upgrades->BaseCost(kind)) << Game::Shop::CounterKey(kind) << stored;
            EXPECT_FALSE(shop.CanAfford(kind));
            // The callback is the step that applies the purchase. It must run only once the money
            // is taken, so reaching it here fails the test.
            EXPECT_FALSE(shop.TryBuy(kind, [] { ADD_FAILURE() << "applied without paying"; }));
            EXPECT_EQ(level->MoneyObserver().Money(), 0);
            // A refused purchase neither raises the counter nor repairs it: the stored -5 or
            // INT_MIN stays as it was.
            EXPECT_EQ(R().Prefs().GetInt(Game::Shop::CounterKey(kind), 0), stored);
        }
    }
    // A price below 0 is never paid out either: the wallet refuses it.
    R().Prefs().SetInt("Money", 10);
    // Subtracting -1000 from 10 would leave 1010, so the refusal has to come before the
    // subtraction. The same context reported 0 a moment ago and now has to report 10, so the
    // balance must follow the store and not a copy kept from the earlier read.
    EXPECT_FALSE(level->MoneyObserver().TryTakeMoney(-1000));
    EXPECT_EQ(level->MoneyObserver().Money(), 10);
}

}  // namespace
