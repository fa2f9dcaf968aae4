// Tween stepping and restarting, ours side by side with tweeny in the same run.
// Steps: 10,000 tweens stepped for 1,000 frames (linked to a target, written through a setter;
// tweeny writes through onStep). Restarts: one button's tween killed and made again (ours) or
// replaced by a new one (tweeny) while 500, 2,000 or 8,000 other tweens are live.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/tween/TweenModule.h"
#include "toolkit/TweenExtensions.h"

namespace {
constexpr int kTweens = 10000;
constexpr int kFrames = 1000;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFrameMs = 16;
// Longer than the run, so every tween steps every frame.
constexpr float kDurationSeconds = 100.0f;
constexpr int kDurationMs = static_cast<int>(kDurationSeconds * 1000.0f);

enum Curve { kOutQuad = 0, kOutBack = 1 };

// Time and heap allocations per single tween step, the same way for both libraries.
void ReportPerStep(benchmark::State& state, std::size_t allocations) {
    const double steps = static_cast<double>(state.iterations()) * kTweens * kFrames;
    state.counters["s_per_tween_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / steps;
}

// Makes kTweens of ours over `values` (one T each), then times kFrames frames.
template <class T>
void StepOurs(benchmark::State& state, Engine::Ease ease) {
    Engine::Runtime runtime;
    Engine::SceneObject* owner = runtime.CreateObject("owner");
    Engine::TweenModule& tweens = runtime.GetModule<Engine::TweenModule>();
    std::vector<T> values(kTweens, T(0.0f));
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tweens.KillAll();
        tweens.Update(0.0f, 0.0f);  // frees the killed slots for reuse
        for (int i = 0; i < kTweens; ++i) {
            T* v = &values[static_cast<size_t>(i)];
            Engine::Tween::To(owner, std::function<T()>([v] { return *v; }), std::function<void(T)>([v](T x) { *v = x; }),
                              T(1.0f), kDurationSeconds)
                .SetEase(ease);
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

Engine::Ease OurEase(benchmark::State& state) {
    return state.range(0) == kOutBack ? Engine::Ease::OutBack : Engine::Ease::OutQuad;
}

void BM_TweenFloatSteps(benchmark::State& state) { StepOurs<float>(state, OurEase(state)); }
void BM_TweenVec3Steps(benchmark::State& state) { StepOurs<glm::vec3>(state, OurEase(state)); }
void BM_TweenColourSteps(benchmark::State& state) { StepOurs<glm::vec4>(state, OurEase(state)); }

// tweeny's tween of N floats, stepped the same way; the value lands in a T.
template <class T, class Easing, class... F>
void StepTweeny(benchmark::State& state, Easing easing, F... zeros) {
    std::vector<T> values(kTweens, T(0.0f));
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<tweeny::tween<F...>> list;
        list.reserve(kTweens);
        for (int i = 0; i < kTweens; ++i) {
            T* v = &values[static_cast<size_t>(i)];
            list.push_back(tweeny::from(zeros...).to((zeros + 1.0f)...).during(kDurationMs).via(easing));
            list.back().onStep([v](F... x) {
                *v = T(x...);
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

template <class T, class... F>
void StepTweenyCurve(benchmark::State& state, F... zeros) {
    if (state.range(0) == kOutBack) StepTweeny<T>(state, tweeny::easing::backOut, zeros...);
    else StepTweeny<T>(state, tweeny::easing::quadraticOut, zeros...);
}

void BM_TweenyFloatSteps(benchmark::State& state) { StepTweenyCurve<float>(state, 0.0f); }
void BM_TweenyVec3Steps(benchmark::State& state) { StepTweenyCurve<glm::vec3>(state, 0.0f, 0.0f, 0.0f); }
void BM_TweenyColourSteps(benchmark::State& state) { StepTweenyCurve<glm::vec4>(state, 0.0f, 0.0f, 0.0f, 0.0f); }

#define STEP_BENCH(fn) BENCHMARK(fn)->ArgName("outback")->Arg(kOutQuad)->Arg(kOutBack)->Unit(benchmark::kMillisecond)->Iterations(3)
STEP_BENCH(BM_TweenFloatSteps);
STEP_BENCH(BM_TweenyFloatSteps);
STEP_BENCH(BM_TweenVec3Steps);
STEP_BENCH(BM_TweenyVec3Steps);
STEP_BENCH(BM_TweenColourSteps);
STEP_BENCH(BM_TweenyColourSteps);
#undef STEP_BENCH

// Restarts -----------------------------------------------------------------------------------

constexpr int kButtons = 64;  // restarted in turn, so no one handle stays hot

// `live` other tweens running and kButtons press tweens, made by `make` and stepped once.
struct RestartScene {
    Engine::Runtime runtime;
    Engine::SceneObject* owner = runtime.CreateObject("owner");
    std::vector<float> values;
    std::vector<Engine::Tween> buttons;

    RestartScene(int live, bool keepFinished) : values(static_cast<size_t>(live + kButtons), 0.0f) {
        for (int i = 0; i < live; ++i) Make(kButtons + i);
        for (int i = 0; i < kButtons; ++i) buttons.push_back(Make(i).SetAutoKill(!keepFinished));
        runtime.GetModule<Engine::TweenModule>().Update(kFrameSeconds, kFrameSeconds);
    }
    Engine::Tween Make(int i) {
        float* v = &values[static_cast<size_t>(i)];
        return Engine::Tween::To(owner, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, kDurationSeconds);
    }
};

// A button press: kill the running press tween where it stands and start a new one.
void BM_TweenRestartKillAndMake(benchmark::State& state) {
    RestartScene scene(static_cast<int>(state.range(0)), false);
    int next = 0;
    for (auto _ : state) {
        Engine::Tween& b = scene.buttons[static_cast<size_t>(next)];
        QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(b, false);
        b = scene.Make(next);
        next = (next + 1) % kButtons;
    }
    benchmark::DoNotOptimize(scene.values.data());
}

// The same press with one kept tween restarted in place.
void BM_TweenRestartInPlace(benchmark::State& state) {
    RestartScene scene(static_cast<int>(state.range(0)), true);
    int next = 0;
    for (auto _ : state) {
        scene.buttons[static_cast<size_t>(next)].Restart();
        next = (next + 1) % kButtons;
    }
    benchmark::DoNotOptimize(scene.values.data());
}

void BM_TweenyRestart(benchmark::State& state) {
    const int live = static_cast<int>(state.range(0));
    std::vector<float> values(static_cast<size_t>(live + kButtons), 0.0f);
    auto make = [&](int i) {
        float* v = &values[static_cast<size_t>(i)];
        auto t = tweeny::from(0.0f).to(1.0f).during(kDurationMs).via(tweeny::easing::quadraticOut);
        t.onStep([v](float x) {
            *v = x;
            return false;
        });
        return t;
    };
    std::vector<tweeny::tween<float>> list;
    for (int i = 0; i < live + kButtons; ++i) list.push_back(make(i));
    for (auto& t : list) t.step(kFrameMs);
    int next = 0;
    for (auto _ : state) {
        list[static_cast<size_t>(next)] = make(next);
        next = (next + 1) % kButtons;
    }
    benchmark::DoNotOptimize(values.data());
}

#define RESTART_BENCH(fn) BENCHMARK(fn)->ArgName("live")->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kNanosecond)
RESTART_BENCH(BM_TweenRestartKillAndMake);
RESTART_BENCH(BM_TweenRestartInPlace);
RESTART_BENCH(BM_TweenyRestart);
#undef RESTART_BENCH
}  // namespace
