// The whole game as it ships: the boot scene hands over to the authored game scene, six climbers
// climb at six taps a second. Headless frame cost (with its heap allocations), start-up to the
// first game frame, and frames per second drawn at the portrait size (under xvfb-run, Mesa).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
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
#include "game/flow/LevelManager.h"
#include "game/flow/MountainController.h"
#include "game/level/UpgradesSettings.h"
#include "web/StepProbe.h"

namespace {
constexpr int kWidth = 540, kHeight = 960;
constexpr int kFramesPerTap = 10;  // six taps a second at 60 frames a second

Engine::Runtime::Options Headless(std::string prefsPath = {}) {
    Engine::Runtime::Options options;
    options.headless = true;
    options.seed = 7;
    options.prefsPath = std::move(prefsPath);
    return options;
}

// A fresh save file for a benchmark run (the store's side files included), as a phone keeps it.
std::string FreshSaveFile(const char* name) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        std::filesystem::remove(path.string() + suffix, ignored);
    }
    return path.string();
}

using StepProbe::StartSixClimbers;

// One climbing frame: a tap every tenth frame, then the step. Restarts the level (untimed)
// whenever the team reached the top or fell.
struct Climb {
    Engine::Runtime runtime;
    Autoplayer player{runtime, {}};
    long long frame = 0;
    bool ok = false;

    explicit Climb(std::string prefsPath = {}) : runtime(Headless(std::move(prefsPath))) {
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
    // What the mountain has placed so far in this level: the newest chunk, the newest ordinary
    // chunk's end height, the finish chunk.
    std::tuple<float, const void*, std::uint32_t> ChunksPlaced() {
        if (!mountain) mountain = runtime.FindComponent<Game::MountainController>();
        if (!mountain) return {0.0f, nullptr, 0u};
        const auto& chunks = mountain->SpawnedChunks();
        return {mountain->LastChunkEndPos(), static_cast<const void*>(mountain->SpawnedFinishChunk()),
                chunks.empty() ? 0u : chunks.back().Id().index};
    }
    Engine::Ref<Game::MountainController> mountain;  // found once per level
};

// Per-frame wall time as a median over the run, and the heap allocations of frames in which
// the team only climbed (no restart, no win) counted at malloc. Frames that placed a new chunk
// are reported apart (their worst time and allocations), as are the steady frames between them.
// state.range(0): 1 plays on a save file on disk as the game does, 0 keeps the save in memory.
void BM_GameFrameHeadless(benchmark::State& state) {
    const bool onDisk = state.range(0) != 0;
    Climb climb(onDisk ? FreshSaveFile("ropeteam-bench-frame.sqlite") : std::string());
    if (!climb.ok) {
        state.SkipWithError("the game scene has no level with a board of six places");
        return;
    }
    std::vector<double> times;
    times.reserve(1 << 16);
    std::size_t allocations = 0, countedFrames = 0;
    std::size_t steadyAllocations = 0, steadyFrames = 0, chunkFrames = 0, chunkAllocations = 0;
    double chunkWorst = 0.0, chunkTotal = 0.0;
    // ROPETEAM_TRACE_FRAME=n prints where the n-th timed frame allocates; =steady prints the first
    // few steady climbing frames that allocate at all.
    const char* traceEnv = std::getenv("ROPETEAM_TRACE_FRAME");
    const bool traceSteady = traceEnv && std::string(traceEnv) == "steady";
    const long traceFrame = traceEnv && !traceSteady ? std::atol(traceEnv) : -1;
    long frameIndex = 0;
    int steadyTracesLeft = 100000;
    for (auto _ : state) {
        if (!climb.Playing()) {
            state.PauseTiming();
            if (!climb.Again()) {
                state.SkipWithError("the level did not come back");
                return;
            }
            state.ResumeTiming();
        }
        const auto chunksBefore = climb.ChunksPlaced();
        const bool trace = traceSteady || (traceFrame >= 0 && frameIndex++ == traceFrame);
        if (trace) AllocationCounter::StartTrace();
        const std::size_t before = AllocationCounter::ThreadCount();
        const auto start = std::chrono::steady_clock::now();
        climb.Step();
        const auto end = std::chrono::steady_clock::now();
        const std::size_t made = AllocationCounter::ThreadCount() - before;
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        const bool steady = climb.Playing() && climb.ChunksPlaced() == chunksBefore;
        if (trace && !traceSteady) AllocationCounter::StopTrace(true);
        if (trace && traceSteady) {
            const bool print = steady && made > 0 && steadyTracesLeft > 0;
            if (print) std::fprintf(stderr, "=== steady frame %ld: %zu allocations\n", frameIndex, made), --steadyTracesLeft;
            AllocationCounter::StopTrace(print);
            ++frameIndex;
        }
        if (climb.Playing()) {
            allocations += made;
            ++countedFrames;
            if (climb.ChunksPlaced() != chunksBefore) {
                ++chunkFrames;
                chunkAllocations = std::max(chunkAllocations, made);
                chunkWorst = std::max(chunkWorst, ms);
                chunkTotal += ms;
            } else {
                steadyAllocations += made;
                ++steadyFrames;
            }
        }
        if (times.size() < times.capacity()) times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0.0 : times[times.size() / 2];
    state.counters["p99_ms"] = times.empty() ? 0.0 : times[times.size() * 99 / 100];
    state.counters["allocs_per_frame"] = countedFrames ? static_cast<double>(allocations) / countedFrames : 0.0;
    state.counters["steady_allocs_per_frame"] = steadyFrames ? static_cast<double>(steadyAllocations) / steadyFrames : 0.0;
    state.counters["chunk_frames"] = static_cast<double>(chunkFrames);
    state.counters["chunk_frame_worst_ms"] = chunkWorst;
    // The worst of a handful is at the mercy of one preemption; the mean of them (the finish
    // chunk's frames included) moves less between runs.
    state.counters["chunk_frame_mean_ms"] = chunkFrames ? chunkTotal / static_cast<double>(chunkFrames) : 0.0;
    state.counters["chunk_frame_max_allocs"] = static_cast<double>(chunkAllocations);
}
BENCHMARK(BM_GameFrameHeadless)->ArgName("save_on_disk")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(6000);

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
