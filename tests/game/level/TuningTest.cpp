/*
 * Checks how the level and upgrade tuning is read from JSON: defaults for absent fields, refusal
 * of malformed ones, replacement of values out of range, and lookups that accept any stored
 * number. A test puts text into the resources under the asset's name, loads it as a settings
 * object and asks that object for its values. Upgrade counters, speeds and safe distances are not
 * part of the JSON; they go through the settings object into the preference store. The log is
 * checked too, since a replaced or refused value has to be reported.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "engine/PreferenceStore.h"
#include "engine/TemplateRegistry.h"
#include "game/level/LevelSettings.h"
#include "game/level/UpgradesSettings.h"

namespace {

using Engine::LogLevel;

// The two loaders work under fixed asset names and the resources cache what they load, so a table
// that loads one name several times needs FreshRuntime between its cases.
class TuningTest : public RuntimeFixture {
protected:
    // Returns null if the JSON does not fit the fields. The runtime owns the result, so the
    // pointer must not be used after FreshRuntime.
    Game::LevelSettings* LoadLevel(const std::string& json) {
        R().GetResources().AddText("LevelSettings", json);
        return R().GetResources().Load<Game::LevelSettings>("LevelSettings");
    }
    Game::UpgradesSettings* LoadUpgrades(const std::string& json) {
        R().GetResources().AddText("UpgradesSettings", json);
        return R().GetResources().Load<Game::UpgradesSettings>("UpgradesSettings");
    }
    /// A new runtime (a fresh resource cache) and an empty log, for the next case of a table.
    void FreshRuntime() {
        // The old runtime is destroyed first. Assigning the new one directly would build it while
        // the old one is still alive on the same options.
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>(options);
        log.Clear();
    }
    // The template builds nothing; the lookups under test need just its name.
    void RegisterNamed(const std::string& name) {
        R().GetModule<Engine::TemplateRegistry>().Register(Engine::ObjectTemplate(name, [](Engine::SceneObject&) {}));
    }
};

TEST_F(TuningTest, MissingFieldsKeepTheConstructionDefaults) {
    Game::LevelSettings* level = LoadLevel(R"({"ChunksInLevel": 4})");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->UnitsForMerge(), 3);
    EXPECT_EQ(level->ChunksInLevel(), 4);
    EXPECT_FLOAT_EQ(level->ChunksOffset(), 20.0f);
    EXPECT_FLOAT_EQ(level->SpeedReduce(), 1.3f);
    EXPECT_FLOAT_EQ(level->AddSpeedByTap(), 0.3f);
    EXPECT_EQ(level->BaseEarning(), 1);
    // Derived as 4 chunks * an offset of 20, so an authored field and a default one combine.
    EXPECT_FLOAT_EQ(level->MountainHeight(), 80.0f);

    Game::UpgradesSettings* upgrades = LoadUpgrades(R"({"speedBaseCost": 7})");
    ASSERT_NE(upgrades, nullptr);
    // No purchase is stored yet, so each price equals its base cost, and the one authored field
    // leaves the other three at their defaults.
    EXPECT_EQ(upgrades->CurrentSpeedPrice(), 7);
    EXPECT_EQ(upgrades->CurrentClimbersPrice(), 100);
    EXPECT_EQ(upgrades->CurrentMergePrice(), 300);
    EXPECT_EQ(upgrades->CurrentStaminaPrice(), 250);
    EXPECT_FLOAT_EQ(upgrades->GetCurrentMaxSpeed(0), 0.4f);
    EXPECT_FLOAT_EQ(upgrades->TirednessReduce(), 1.4f);
    EXPECT_FLOAT_EQ(upgrades->TirednessExponentialMultiplier(), 0.05f);
    EXPECT_FLOAT_EQ(upgrades->TirednessExponent(), 2.0f);
    EXPECT_FLOAT_EQ(upgrades->SafeDistanceByUpgrade(), 10.0f);
    EXPECT_FLOAT_EQ(upgrades->MaxTirednessIncrese(), 3.0f);
    EXPECT_FLOAT_EQ(upgrades->MinTirednessIncrese(), 0.1f);
}

TEST_F(TuningTest, TheShippedAssetsLoad) {
    // No text is added in this test, so both names resolve to the content the runtime brings
    // along.
    EXPECT_NE(R().GetResources().Load<Game::LevelSettings>("LevelSettings"), nullptr);
    EXPECT_NE(R().GetResources().Load<Game::UpgradesSettings>("UpgradesSettings"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(TuningTest, AFieldOfTheWrongShapeIsReportedAndTheAssetTreatedAsMissing) {
    // A wrong type refuses the whole asset, unlike a number out of range, which is replaced while
    // the asset still loads.
    EXPECT_EQ(LoadLevel(R"({"UnitsForMerge": "three"})"), nullptr);
    EXPECT_TRUE(log.ContainsFragment("UnitsForMerge"));
    EXPECT_EQ(LoadUpgrades(R"({"baseSpeed": [1]})"), nullptr);
    EXPECT_TRUE(log.ContainsFragment("baseSpeed"));
}

TEST_F(TuningTest, ClimberTemplatesAreClampedIntoTheTable) {
    for (const char* name : {"C1", "C2", "C3"}) RegisterNamed(name);
    Game::LevelSettings* level = LoadLevel(R"({"Units": ["C1", "C2", "C3"]})");
    struct Case {
        int level;
        const char* expected;
    };
    // Climber levels count from 1, so level 1 is the first entry, and anything outside 1 to 3
    // takes the nearest end. INT_MIN is in the list because subtracting 1 before clamping would
    // overflow.
    for (const Case& c : std::vector<Case>{{1, "C1"}, {0, "C1"}, {-5, "C1"}, {2, "C2"}, {3, "C3"}, {4, "C3"},
                                           {INT_MAX, "C3"}, {INT_MIN, "C1"}}) {
        const Engine::ObjectTemplate* t = level->GetUnitByLevel(c.level);
        ASSERT_NE(t, nullptr) << c.level;
        EXPECT_EQ(t->Name(), c.expected) << c.level;
    }
}

TEST_F(TuningTest, EmptyTablesAndUnknownNamesAreLoggedAndGiveNone) {
    // The table is not empty, but its one name has no template. The error names both the template
    // and the field that asked for it.
    Game::LevelSettings* level = LoadLevel(R"({"Units": ["Ghost"]})");
    EXPECT_EQ(level->GetUnitByLevel(1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No object template named 'Ghost' (wanted by LevelSettings.Units)"));

    // Loaded under another name to show that the error carries the name of the asset and not that
    // of its type.
    R().GetResources().AddText("Empty", "{}");
    Game::LevelSettings* empty = R().GetResources().Load<Game::LevelSettings>("Empty");
    EXPECT_EQ(empty->GetUnitByLevel(1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Units length is 0 in Empty"));
    // The result is a usable description without chunks, so a caller can read it even when the
    // table is empty.
    EXPECT_EQ(empty->GetLevelInfoByLevel(3).ChunkCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Levels length is 0 in Empty"));
}

TEST_F(TuningTest, LevelDescriptionsAreUsedInTurnForAnyStoredNumber) {
    // The red part of each fog colour equals the entry's index, which tells the test which entry
    // it was given.
    Game::LevelSettings* level = LoadLevel(R"({"Levels": [
        {"FogColor": [0, 0, 0]}, {"FogColor": [1, 0, 0]}, {"FogColor": [2, 0, 0]},
        {"FogColor": [3, 0, 0]}, {"FogColor": [4, 0, 0]}]})");
    struct Case {
        int level;
        float entry;
    };
    // The list wraps round in both directions with its length of 5: 7 gives 2, -1 gives 4 and -7
    // gives 3. The plain % of C++ would yield -1 and -2 for the negative ones. INT_MIN leaves -3,
    // which becomes 2.
    for (const Case& c : std::vector<Case>{{0, 0}, {4, 4}, {5, 0}, {7, 2}, {-1, 4}, {-7, 3},
                                           {INT_MAX, 2}, {INT_MIN, 2}}) {
        EXPECT_EQ(level->GetLevelInfoByLevel(c.level).FogColor().r, c.entry) << c.level;
    }
}

TEST_F(TuningTest, PricesGrowByTheirStepAndStopAtTheLimit) {
    Game::UpgradesSettings* upgrades = LoadUpgrades("{}");
    struct Case {
        int bought, climbers, merge, speed, stamina;
    };
    // Three purchases give 100 + 3 * 250 = 850 for climbers and 300 + 3 * 750 = 2550 for merges.
    // Ten million steps of 250 make 2.5 billion, above the 32-bit limit, so the price stays at
    // INT_MAX.
    for (const Case& c : std::vector<Case>{{0, 100, 300, 250, 250},
                                           {1, 350, 1050, 500, 500},
                                           {3, 850, 2550, 1000, 1000},
                                           {10000000, INT_MAX, INT_MAX, INT_MAX, INT_MAX}}) {
        upgrades->SetClimbersLevel(c.bought);
        upgrades->SetMergeLevel(c.bought);
        upgrades->SetSpeedLevel(c.bought);
        upgrades->SetStaminaLevel(c.bought);
        EXPECT_EQ(upgrades->CurrentClimbersPrice(), c.climbers) << c.bought;
        EXPECT_EQ(upgrades->CurrentMergePrice(), c.merge) << c.bought;
        EXPECT_EQ(upgrades->CurrentSpeedPrice(), c.speed) << c.bought;
        EXPECT_EQ(upgrades->CurrentStaminaPrice(), c.stamina) << c.bought;
    }
    // The limit applies to the price and not to the counter, which is stored as it was set.
    for (const char* key : {"bought_climbers_level", "merge_level", "speed_level", "stamina_level"})
        EXPECT_EQ(R().Prefs().GetInt(key), 10000000) << key;
}

TEST_F(TuningTest, SpeedAndSafeDistanceBelongToTheLevelTheyWereBoughtFor) {
    Game::UpgradesSettings* upgrades = LoadUpgrades("{}");
    // The saved level is appended to the key, so each level keeps its own speed and level 4 still
    // reads the base of 0.4.
    upgrades->IncreaseMaxSpeed(3);
    EXPECT_FLOAT_EQ(upgrades->GetCurrentMaxSpeed(3), 0.45f);
    EXPECT_FLOAT_EQ(upgrades->GetCurrentMaxSpeed(4), 0.4f);
    EXPECT_FLOAT_EQ(R().Prefs().GetFloat("current_max_speed3"), 0.45f);

    upgrades->IncreseSafeDistance(0);
    upgrades->IncreseSafeDistance(0);
    // A level with two digits, to show that its key ending in 12 is not mixed up with level 1,
    // which still reads 0.
    upgrades->IncreseSafeDistance(12);
    EXPECT_FLOAT_EQ(upgrades->GetSafeDistance(0), 20.0f);
    EXPECT_FLOAT_EQ(upgrades->GetSafeDistance(1), 0.0f);
    EXPECT_FLOAT_EQ(R().Prefs().GetFloat("safe_distance_key0"), 20.0f);
    EXPECT_FLOAT_EQ(R().Prefs().GetFloat("safe_distance_key12"), 10.0f);
}

// Values that break the game are replaced, each with one warning naming the field.
TEST_F(TuningTest, LevelFieldsThatBreakTheGameAreReplacedWithOneWarningEach) {
    // The value is kept as JSON text so that it reaches the parser exactly as written. The reader
    // returns double so that integer and float fields fit in one table, and usedText is the
    // replacement as the warning prints it.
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
    // A value below the range takes the lower limit and one above it the upper: UnitsForMerge
    // turns 1 into 2 and 100 into 10, AddSpeedByTap turns 0 into 0.001 and 5 into 1. Where the
    // lower limit is 0, as for BaseEarning, the case uses a negative value.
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
        // Without this the cached asset of the case before could be returned, and its warning
        // would be counted as well.
        FreshRuntime();
        const Game::LevelSettings* s = LoadLevel(std::string("{\"") + c.field + "\": " + c.value + "}");
        ASSERT_NE(s, nullptr) << c.field << " " << c.value;
        // Compared as floats because the fields are floats: 0.001 stored in a float and widened
        // again is not the double 0.001.
        EXPECT_FLOAT_EQ(static_cast<float>(c.read(*s)), static_cast<float>(c.used)) << c.field << " " << c.value;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.field << " " << c.value;
        EXPECT_TRUE(log.ContainsFragment(std::string("LevelSettings: ") + c.field + " is "))
            << c.field << " " << c.value;
        // Checked apart from the first half of the message, which leaves out how the refused
        // number itself is printed.
        EXPECT_TRUE(log.ContainsFragment(std::string(", out of range; using ") + c.usedText))
            << c.field << " " << c.value;
    }
    // A number past the float range is no float at all: the file is refused as malformed (and
    // the game plays on the built-in tuning, see the content's tests).
    FreshRuntime();
    // 1e30 above still fits into a float and is brought into range; 1e300 does not fit, so there
    // is no value to correct.
    EXPECT_EQ(LoadLevel(R"({"ChunksOffset": 1e300})"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The shipped tuning is in range: not a word.
    FreshRuntime();
    ASSERT_NE(LoadLevel(R"({"UnitsForMerge": 3, "ChunksInLevel": 3, "ChunksOffset": 20, "SpeedReduce": 1.3,
                            "AddSpeedByTap": 0.3, "BaseEarning": 2})"),
              nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(TuningTest, UpgradeFieldsThatBreakTheGameAreReplacedWithOneWarningEach) {
    struct Case {
        const char* field;
        const char* value;
        std::function<double(const Game::UpgradesSettings&)> read;
        double used;
    };
    // Returns a reader for one kind of purchase. The kind is captured by value because the reader
    // is used long after this call has returned.
    auto kindCost = [](Game::PurchaseKind k) {
        return [k](const Game::UpgradesSettings& s) { return s.BaseCost(k); };
    };
    auto kindStep = [](Game::PurchaseKind k) {
        return [k](const Game::UpgradesSettings& s) { return s.ExtraCostPerLvl(k); };
    };
    // Costs and steps below 0 become 0, so a purchase can be free but cannot pay the player, and
    // prices cannot fall with each purchase. baseSpeed has a limit on both sides: -1 and 0 become
    // 0.01, and 1e30 becomes 50.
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
        // Exactly one warning also means that the defaults of the fields left out are in range
        // themselves.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.field << " " << c.value;
        EXPECT_TRUE(log.ContainsFragment(std::string("UpgradesSettings: ") + c.field + " is ")) << c.field;
    }
}

}  // namespace
