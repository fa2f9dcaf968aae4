// The whole game as it ships: the boot scene hands over to the authored game scene, six climbers
// climb at six taps a second. Headless frame cost (with its heap allocations), start-up to the
// first game frame, and frames per second drawn at the portrait size (under xvfb-run, Mesa).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/render/GlApi.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/LevelManager.h"
#include "game/level/UpgradesSettings.h"
#include "web/StepProbe.h"

namespace {
constexpr int kWidth = 540, kHeight = 960;
constexpr int kFramesPerTap = 10;  // six taps a second at 60 frames a second

Engine::Runtime::Options Headless() {
    Engine::Runtime::Options options;
    options.headless = true;
    options.seed = 7;
    return options;
}

using StepProbe::StartSixClimbers;

// One climbing frame: a tap every tenth frame, then the step. Restarts the level (untimed)
// whenever the team reached the top or fell.
struct Climb {
    Engine::Runtime runtime{Headless()};
    Autoplayer player{runtime, {}};
    long long frame = 0;
    bool ok = false;

    Climb() {
        RegisterScenes(runtime);
        runtime.LoadScene(runtime.FirstSceneName());
        ok = StartSixClimbers(runtime, player);
    }
    bool Playing() const {
        Game::LevelManager* level = Game::LevelManager::Instance();
        return level && level->Stage() == Game::LevelStage::Playing;
    }
    void Step() {
        if (frame++ % kFramesPerTap == 0) Game::LevelManager::Instance()->UnitsMovementController()->SpeedUp();
        runtime.Step(Autoplayer::kStep);
    }
    bool Again() { return player.Restart() && StartSixClimbers(runtime, player); }
};

// Per-frame wall time as a median over the run, and the heap allocations of frames in which
// the team only climbed (no restart, no win) counted at malloc.
void BM_GameFrameHeadless(benchmark::State& state) {
    Climb climb;
    if (!climb.ok) {
        state.SkipWithError("the game scene has no level with a board of six places");
        return;
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    std::size_t allocations = 0, countedFrames = 0;
    for (auto _ : state) {
        if (!climb.Playing()) {
            state.PauseTiming();
            if (!climb.Again()) {
                state.SkipWithError("the level did not come back");
                return;
            }
            state.ResumeTiming();
        }
        const std::size_t before = AllocationCounter::ThreadCount();
        const auto start = std::chrono::steady_clock::now();
        climb.Step();
        const auto end = std::chrono::steady_clock::now();
        const std::size_t made = AllocationCounter::ThreadCount() - before;
        if (climb.Playing()) {
            allocations += made;
            ++countedFrames;
        }
        if (times.size() < times.capacity()) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["p99_ms"] = times.empty() ? 0.0 : times[times.size() * 99 / 100];
    state.counters["allocs_per_frame"] = countedFrames ? static_cast<double>(allocations) / countedFrames : 0.0;
}
BENCHMARK(BM_GameFrameHeadless)->Unit(benchmark::kMicrosecond)->Iterations(6000);

// From an empty process state to the first frame of the game scene: runtime, services, boot,
// scene build and one step.
void BM_StartupToFirstGameFrame(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Runtime runtime(Headless());
        RegisterScenes(runtime);
        runtime.LoadScene(runtime.FirstSceneName());
        int frames = 0;
        while (!Game::LevelManager::Instance() && frames++ < 600) runtime.Step(Autoplayer::kStep);
        runtime.Step(Autoplayer::kStep);
        if (!Game::LevelManager::Instance()) state.SkipWithError("the game scene never came");
        state.counters["boot_frames"] = frames;
    }
}
BENCHMARK(BM_StartupToFirstGameFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The full game drawn at 540 x 960: step, draw, wait for the rasteriser.
void BM_GameFrameDrawn(benchmark::State& state) {
    Engine::DesktopPlatform platform;
    if (!platform.InitOffscreen(kWidth, kHeight)) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    Climb climb;
    climb.runtime.GetModule<Engine::Screen>().SetSize(kWidth, kHeight);
    auto& renderer = climb.runtime.GetModule<Engine::SceneRenderer>();
    Engine::RenderTarget target;
    if (!climb.ok || !renderer.Init() || !target.Load(kWidth, kHeight)) {
        state.SkipWithError(climb.ok ? "no usable OpenGL context" : "the game scene has no level with six places");
        return;
    }
    for (auto _ : state) {
        if (!climb.Playing()) {
            state.PauseTiming();
            if (!climb.Again()) {
                state.SkipWithError("the level did not come back");
                break;
            }
            state.ResumeTiming();
        }
        climb.Step();
        target.Bind();
        renderer.RenderFrame(kWidth, kHeight);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    target.Unload();
    renderer.Shutdown();
}
BENCHMARK(BM_GameFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
}  // namespace
