// 10,000 float tweens stepped for 1,000 frames: ours (linked to a target, out-quad easing,
// written through a setter) side by side with tweeny (out-quad, written through onStep).
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/tween/TweenModule.h"

namespace {
constexpr int kTweens = 10000;
constexpr int kFrames = 1000;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Longer than the run, so every tween steps every frame.
constexpr float kDurationSeconds = 100.0f;

// Time and heap allocations per single tween step, the same way for both libraries.
void ReportPerStep(benchmark::State& state, std::size_t allocations) {
    const double steps = static_cast<double>(state.iterations()) * kTweens * kFrames;
    state.counters["s_per_tween_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
}

void BM_TweenFloatSteps(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::SceneObject* owner = runtime.CreateObject("owner");
    Engine::TweenModule& tweens = runtime.GetModule<Engine::TweenModule>();
    std::vector<float> values(kTweens, 0.0f);
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tweens.KillAll();
        tweens.Update(0.0f, 0.0f);  // frees the killed slots for reuse
        for (int i = 0; i < kTweens; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            Engine::Tween::To(owner, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDurationSeconds);
        }
        const std::size_t before = AllocationCounter::Count();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f) tweens.Update(kFrameSeconds, kFrameSeconds);
        state.PauseTiming();
        allocations += AllocationCounter::Count() - before;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(values.data());
    ReportPerStep(state, allocations);
}
BENCHMARK(BM_TweenFloatSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TweenyFloatSteps(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::size_t allocations = 0;
    constexpr int kFrameMs = 16;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tweeny::tween<float>> list;
        list.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            float* v = &values[static_cast<size_t>(i)];
            list.push_back(tweeny::from(0.0f)
                               .to(1.0f)
                               .during(static_cast<int>(kDurationSeconds * 1000.0f))
                               .via(tweeny::easing::quadraticOut));
            list.back().onStep([v](float x) {
                *v = x;
                return false;
            });
        }
        const std::size_t before = AllocationCounter::Count();
        state.ResumeTiming();
        for (int f = 0; f < kFrames; ++f)
            for (auto& t : list) t.step(kFrameMs);
        state.PauseTiming();
        allocations += AllocationCounter::Count() - before;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(values.data());
    ReportPerStep(state, allocations);
}
BENCHMARK(BM_TweenyFloatSteps)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
