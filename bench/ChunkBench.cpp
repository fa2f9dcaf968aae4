// Putting up one mountain chunk of the shipped content (about 250 holds with their triggers, the
// rock's colliders and meshes) and taking one down, as the mountain does in the frame that
// places a chunk: a parked copy from the pool (Unpark, then Park) against a fresh instance
// (Instantiate, then Destroy). The frame steps in between are not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "engine/ParkedTree.h"
#include "engine/Runtime.h"
#include "engine/TemplateRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// state.range(0): 1 pooled, 0 fresh. Four chunks stand, as in a climb; each iteration puts a
// fifth up 20 units above the last and takes the oldest down.
void BM_ChunkPlacement(benchmark::State& state) {
    const bool pooled = state.range(0) != 0;
    Engine::Runtime::Options options;
    options.headless = true;
    options.seed = 7;
    Engine::Runtime runtime(options);
    RegisterScenes(runtime);
    runtime.LoadScene(runtime.FirstSceneName());
    Autoplayer player(runtime, {});
    const Engine::ObjectTemplate* chunk = runtime.GetModule<Engine::TemplateRegistry>().Find("Chunk_Alpine_A");
    if (!player.WaitForLevel() || !chunk) {
        state.SkipWithError("the game scene or its chunk template is missing");
        return;
    }
    Engine::SceneObject* mountain = runtime.CreateObject("BenchMountain");
    mountain->GetTransform().SetPosition({200.0f, 0.0f, 0.0f});  // clear of the game's own
    std::vector<std::unique_ptr<Engine::ParkedTree>> pool;
    size_t colliders = 0;
    for (int i = 0; i < 6 && pooled; ++i) {
        pool.push_back(std::make_unique<Engine::ParkedTree>());
        runtime.BuildParked(*chunk, *pool.back());
        colliders = pool.back()->PartsOfType<Engine::Collider>();
    }
    if (pooled) runtime.GetModule<Engine::PhysicsWorld>().ReserveColliders(colliders * 5);
    struct Standing {
        Engine::SceneObject* object;
        Engine::ParkedTree* tree;
    };
    std::deque<Standing> standing;
    int placed = 0;
    auto putUp = [&]() -> Standing {
        Engine::ParkedTree* tree = nullptr;
        Engine::SceneObject* o = nullptr;
        for (auto& t : pool)
            if (t->IsParked()) {
                tree = t.get();
                o = runtime.Unpark(*tree, &mountain->GetTransform());
                break;
            }
        if (!o) o = runtime.Instantiate(*chunk, &mountain->GetTransform());
        o->GetTransform().SetLocalPosition({0.0f, 20.0f * static_cast<float>(placed++ % 40), 0.0f});
        return {o, tree};
    };
    auto takeDown = [&](const Standing& s) {
        if (s.tree) runtime.Park(*s.tree);
        else runtime.Destroy(s.object);
    };
    for (int i = 0; i < 4; ++i) standing.push_back(putUp());
    runtime.StepFrames(2);
    std::size_t worstAllocations = 0;
    double totalMs = 0.0;
    for (auto _ : state) {
        const std::size_t before = AllocationCounter::ThreadCount();
        const auto start = std::chrono::steady_clock::now();
        standing.push_back(putUp());
        takeDown(standing.front());
        const auto end = std::chrono::steady_clock::now();
        worstAllocations = std::max(worstAllocations, AllocationCounter::ThreadCount() - before);
        totalMs += std::chrono::duration<double, std::milli>(end - start).count();
        standing.pop_front();
        state.PauseTiming();
        runtime.StepFrames(2);  // the end of the step frees or parks; a step syncs the physics
        state.ResumeTiming();
    }
    state.counters["place_and_remove_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["max_allocs"] = static_cast<double>(worstAllocations);
}
BENCHMARK(BM_ChunkPlacement)->ArgName("pooled")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
