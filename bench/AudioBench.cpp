// Sound effects through the pooled streams: a burst of eight effects every frame for 600 frames
// (headless device), the way a busy climb plays clicks and falls. Reports the cost per effect
// and how many scene objects the pool had to make beyond its first ten.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "appcore/audio/AudioClipExtensions.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/audio/GameSounds.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace {
constexpr int kFrames = 600;
constexpr int kEffectsPerFrame = 8;

void BM_PooledSoundEffects(benchmark::State& state) {
    Engine::Log::SetQuiet(true);
    Engine::Runtime runtime;
    runtime.CreateObject("AudioGroupManager")->AddComponent<AppCore::AudioGroupManager>();
    runtime.CreateObject("AudioSettingsManager")->AddComponent<AppCore::AudioSettingsManager>();
    runtime.CreateObject("AudioStreamManager")->AddComponent<AppCore::AudioStreamManager>();
    const auto click = Game::GameSounds::ButtonClick();
    // One burst round first: the pool grows to its working size, buffers reach theirs.
    for (int f = 0; f < 60; ++f) {
        for (int i = 0; i < kEffectsPerFrame; ++i) AudioClipExtensions::Play(click, 1.0f, 1.0f);
        runtime.Step(1.0f / 60.0f);
    }
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCounter::Count();
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < kEffectsPerFrame; ++i) AudioClipExtensions::Play(click, 1.0f, 1.0f);
            runtime.Step(1.0f / 60.0f);
        }
        allocations += AllocationCounter::Count() - before;
    }
    const double effects = static_cast<double>(state.iterations()) * kFrames * kEffectsPerFrame;
    state.counters["s_per_effect"] =
        benchmark::Counter(effects, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_effect"] = static_cast<double>(allocations) / effects;
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kFrames);
    state.counters["pooled_streams"] =
        static_cast<double>(AppCore::AudioStreamManager::FindInstance()->StreamPool()->AllCount());
    Engine::Log::SetQuiet(false);
}
BENCHMARK(BM_PooledSoundEffects)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
