// Sound effects through the pooled streams: a burst of eight effects every frame for 600 frames
// (headless device), the way a busy climb plays clicks and falls. Reports the cost per effect
// and how many scene objects the pool had to make beyond its first ten.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "AllocationCounter.h"
#include "app/content/ContentSounds.h"
#include "app/content/GameAudio.h"
#include "app/content/MusicComposer.h"
#include "appcore/audio/AudioClipExtensions.h"
#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/AudioSettingsManager.h"
#include "appcore/audio/AudioStreamManager.h"
#include "appcore/audio/GameSounds.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/SoundClip.h"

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

// The music of a level look, written a frame slice at a time as GameAudio does, for every look
// and form: the longest slice is what a frame pays; the sum is the whole cost of a look
// change. Reports both, and the largest loop's size in memory.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_MusicComposeSlices(benchmark::State& state) {
    double worst = 0.0, total = 0.0, bytes = 0.0;
    int slices = 0;
    for (auto _ : state) {
        for (int form = 0; form < Content::ContentSounds::kMusicLooks * Content::MusicComposer::kVariants; ++form) {
            Content::MusicComposer composer(form % Content::ContentSounds::kMusicLooks,
                                            form / Content::ContentSounds::kMusicLooks);
            bool done = false;
            while (!done) {
                // The thread's own CPU time: a shared machine's preemption is not the slice's cost.
                const double start = ThreadSeconds();
                done = composer.Compose(Content::GameAudio::kNotesPerFrame);
                const double s = ThreadSeconds() - start;
                worst = std::max(worst, s);
                total += s;
                ++slices;
            }
            const auto clip = composer.TakeClip();
            bytes = std::max(bytes, static_cast<double>(clip->Samples().size() * sizeof(float)));
            benchmark::DoNotOptimize(clip);
        }
    }
    const double looks = static_cast<double>(state.iterations()) * Content::ContentSounds::kMusicLooks *
                         Content::MusicComposer::kVariants;
    state.counters["ms_worst_slice"] = worst * 1e3;
    state.counters["ms_per_look"] = total * 1e3 / looks;
    state.counters["slices_per_look"] = slices / looks;
    state.counters["MB_per_loop"] = bytes / 1e6;
}
BENCHMARK(BM_MusicComposeSlices)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
