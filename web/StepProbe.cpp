/*
 * Times single game steps in a headless runtime. Run boots the game, has StartSixClimbers bring a
 * level into play, then collects one sample per step and reduces them to a median and a mean. The
 * level is reached through the LevelManager instance, so a scene must be loaded before the setup
 * runs.
 */
#include "web/StepProbe.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "engine/Runtime.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace StepProbe {
namespace {
constexpr int kFramesPerTap = 10;
}  // namespace

Engine::Runtime::Options HeadlessOptions() {
    Engine::Runtime::Options options;
    options.headless = true;
    options.seed = 7;
    return options;
}

void LoadGame(Engine::Runtime& runtime) {
    RegisterScenes(runtime);
    runtime.LoadScene(runtime.FirstSceneName());
}

bool Playing() {
    Game::LevelManager* level = Game::LevelManager::Instance();
    return level && level->Stage() == Game::LevelStage::Playing;
}

bool StartSixClimbers(Engine::Runtime& runtime, Autoplayer& player) {
    if (!player.WaitForLevel()) return false;
    Game::LevelManager* level = Game::LevelManager::Instance();
    Game::UnitsMergeController* board = level->UnitsMergeController();
    Game::UpgradesSettings* upgrades = level->UpgradesSettings();
    if (!board || !upgrades || !level->UnitsMovementController()) return false;
    while (board->HasEmptyPlace() && board->CurrentUnitsCount() < 6) {
        const int before = board->CurrentUnitsCount();
        board->TrySpawnUnit(1);
        // A spawn that leaves the count unchanged would keep this loop going for ever, so it fails
        // the setup instead.
        if (board->CurrentUnitsCount() == before) return false;
    }
    for (int i = 0; i < 50; ++i) upgrades->IncreseSafeDistance(level->PrefsContainer().Level());
    runtime.StepFrames(2);
    level->Play();
    runtime.StepFrames(60);
    // An attempt that is already over after the 60 steps counts as a failed start.
    return level->Stage() == Game::LevelStage::Playing;
}

Result Run(int frames) {
    Result result;
    Engine::Runtime runtime(HeadlessOptions());
    Autoplayer player(runtime, {});
    LoadGame(runtime);
    if (!StartSixClimbers(runtime, player)) return result;
    std::vector<double> times;
    // A negative count would turn into a huge size_t, hence the clamp to 0.
    times.reserve(static_cast<size_t>(std::max(frames, 0)));
    double total = 0.0;
    for (long long frame = 0; static_cast<int>(times.size()) < frames; ++frame) {
        // Restarting comes before the clock is read, so its cost stays out of the samples. If it
        // fails, the result goes back with ok still false.
        if (!Playing() && !(player.Restart() && StartSixClimbers(runtime, player))) return result;
        const auto start = std::chrono::steady_clock::now();
        // The tap lies inside the timed span and falls on frames 0, 10, 20 and so on, counted
        // across restarts.
        if (frame % kFramesPerTap == 0) Game::LevelManager::Instance()->UnitsMovementController()->SpeedUp();
        runtime.Step(Autoplayer::kStep);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        times.push_back(ms);
        total += ms;
    }
    std::sort(times.begin(), times.end());
    result.ok = true;
    result.frames = frames;
    // An even count takes the upper of the two middle samples: with 4 samples, index 2, the third
    // smallest.
    result.medianMs = times.empty() ? 0.0 : times[times.size() / 2];
    result.meanMs = times.empty() ? 0.0 : total / static_cast<double>(times.size());
    return result;
}

}  // namespace StepProbe
