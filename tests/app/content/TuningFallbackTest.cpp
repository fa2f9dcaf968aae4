// A broken, mistyped or missing tuning file, or a climber table that names no climber, leaves
// the game on its built-in tuning: the level still has a mountain and a rope team, and an
// attempt still ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/level/UpgradesSettings.h"

namespace {

using Engine::LogLevel;

// Fast and untiring, so that an attempt takes seconds.
constexpr const char* kFastUpgrades =
    R"({"baseSpeed": 10, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0, "MaxTirednessIncrese": 1000})";

// Runs the game on tuning texts that cannot be used as given. The order within a case matters:
// FreshRuntime first, then the texts, then Load, because a new runtime starts without the texts
// added to the old one and the scene reads its tuning as it loads.
class TuningFallbackTest : public RuntimeFixture {
protected:
    void Load() {
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(2);
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
    /// Plays with the space bar held until the attempt ends (true) or the time runs out.
    bool PlaysToTheEnd(double seconds) {
        // Space stays held on return. Callers either end their test or build a new runtime next,
        // so the held key does not reach another attempt.
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        // Time is counted in frames at 60 a second, so 60.0 seconds allows 3600 frames, however
        // long they take to run.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
            if (Level().Stage() == Game::LevelStage::Finish) return true;
            Frames(1);
        }
        // The loop checks the stage before each frame, so an attempt that ends on the very last
        // frame is only seen here.
        return Level().Stage() == Game::LevelStage::Finish;
    }
    void FreshRuntime() {
        // The old runtime is destroyed before the new one is built; assigning directly would
        // construct the second while the first was still alive.
        runtime.reset();
        runtime = std::make_unique<Engine::Runtime>(options);
        // Without this, a warning logged by an earlier case would satisfy the next case's check.
        log.Clear();
    }
};

TEST_F(TuningFallbackTest, ABrokenLevelTuningPlaysOnTheBuiltInOne) {
    struct Case {
        const char* what;
        const char* json;
        const char* warning;
    };
    // The first three texts fail as a whole and share one warning. The others can be read, but
    // hold a list with nothing usable in it, and only that list is replaced, each with its own
    // warning.
    const std::vector<Case> cases{
        {"truncated", R"({"UnitsForMerge": 3, "Units": [)", "LevelSettings could not be read; using the built-in defaults"},
        {"wrongly typed", R"({"ChunksInLevel": "three"})", "LevelSettings could not be read; using the built-in defaults"},
        {"not a number", R"({"ChunksOffset": NaN})", "LevelSettings could not be read; using the built-in defaults"},
        {"no climbers", R"({"Units": []})", "LevelSettings: Units names no climber template; using the built-in climbers"},
        {"unknown climbers", R"({"Units": ["Nobody", "NoOneElse"]})",
         "LevelSettings: Units names no climber template; using the built-in climbers"},
        {"no levels", R"({"Levels": []})", "LevelSettings: Levels is empty; using the built-in levels"},
    };
    for (const Case& c : cases) {
        FreshRuntime();
        R().GetResources().AddText("LevelSettings", c.json);
        R().GetResources().AddText("UpgradesSettings", kFastUpgrades);
        Load();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.what;
        const Game::LevelSettings* settings = Level().LevelSettings();
        ASSERT_NE(settings, nullptr) << c.what;
        EXPECT_GE(settings->UnitCount(), 1u) << c.what;
        EXPECT_GE(settings->LevelCount(), 1u) << c.what;
        // The board starts with exactly one climber, so the attempt below is played by a team of
        // one.
        EXPECT_EQ(Level().UnitsMergeController()->CurrentUnitsCount(), 1) << c.what;
        EXPECT_TRUE(PlaysToTheEnd(60.0)) << c.what << ": the attempt never ended, at height "
                                         << Level().UnitsMovementController()->TotalClimbedDistance();
    }
}

TEST_F(TuningFallbackTest, ABrokenUpgradeTuningPlaysOnTheConstructionDefaults) {
    // An unclosed object, a word where a number belongs, and an array in place of an object.
    for (const char* json : {"{", R"({"baseSpeed": "fast"})", "[1, 2]"}) {
        FreshRuntime();
        R().GetResources().AddText("UpgradesSettings", json);
        Load();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "UpgradesSettings could not be read; using the built-in defaults"))
            << json;
        const Game::UpgradesSettings* upgrades = Level().UpgradesSettings();
        ASSERT_NE(upgrades, nullptr) << json;
        // A base speed of 0.4 and a first climber price of 100 are the built-in values, so these
        // checks fail if part of a rejected text is kept.
        EXPECT_FLOAT_EQ(upgrades->BaseSpeed(), 0.4f) << json;
        EXPECT_EQ(Level().Context()->Shop().Price(Game::PurchaseKind::Climber), 100) << json;
    }
}

TEST_F(TuningFallbackTest, MissingTuningFilesPlayOnTheBuiltInOnes) {
    const std::filesystem::path empty = std::filesystem::path(::testing::TempDir()) / "ropeteam_no_assets";
    std::filesystem::create_directories(empty);
    // Set before FreshRuntime, because the runtime takes its options when it is constructed.
    options.assetDir = empty.string();
    FreshRuntime();
    // The upgrades are still supplied, so the level tuning is the one that falls back here and the
    // attempt is quick enough to end within the minute.
    R().GetResources().AddText("UpgradesSettings", kFastUpgrades);
    Load();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "LevelSettings could not be read; using the built-in defaults"));
    ASSERT_NE(Level().LevelSettings(), nullptr);
    EXPECT_TRUE(PlaysToTheEnd(60.0));
}

}  // namespace
