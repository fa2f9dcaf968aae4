// The frame step itself: 1,000 objects with 3 components each, every hook that runs per frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/Runtime.h"

namespace {
// Small per-frame work so the loop is not optimised away.
struct Spinner : Engine::Component {
    float angle = 0.0f;
    void Update() override { angle += GetRuntime().GetTime().DeltaTime(); }
};
struct Mover : Engine::Component {
    void Update() override {
        auto& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + glm::vec3(0.0f, 0.001f, 0.0f));
    }
};
struct Follower : Engine::Component {
    glm::vec3 seen{0.0f};
    void LateUpdate() override { seen = GetTransform().Position(); }
    void FixedUpdate() override { seen.x += 1.0f; }
};

void BM_FrameStep(benchmark::State& state) {
    Engine::Runtime runtime;
    constexpr int kObjects = 1000, kComponentsPerObject = 3;
    for (int i = 0; i < kObjects; ++i) {
        Engine::SceneObject* o = runtime.CreateObject("thing");
        o->AddComponent<Spinner>();
        o->AddComponent<Mover>();
        o->AddComponent<Follower>();
    }
    runtime.StepFrames(5);  // past Start and first-use growth

    const std::size_t before = AllocationCounter::Count();
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Count() - before) / frames;
    // Rate per component-frame, inverted: seconds per component per frame.
    state.counters["s_per_component"] = benchmark::Counter(frames * kObjects * kComponentsPerObject,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);
}  // namespace
