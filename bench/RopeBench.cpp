// The rope team's ropes alone: the engine's point-chain rope against the soft-body rope it
// replaced (Bullet's btSoftBody, set up as the engine set it up), on the same ropes and the same
// anchor paths. Reports time and heap allocations per physics step, the worst stretch while
// the team climbs and sways in the wind, and how still the ropes hang once the wind stops.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "AllocationCounter.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/WindZone.h"

namespace {
constexpr int kRopes = 6;
constexpr float kStep = 0.02f;
constexpr float kRopeLength = 1.6f;  // about a climber's gap on the face
constexpr int kClimbSteps = 1000;    // 20 s climbing and swaying
constexpr int kSettleSteps = 400;    // 8 s still, no wind
const glm::vec3 kWind{0.0f, 0.0f, 4.0f};

// Where rope r's two ends are at step s: the team climbs at 1.5 units/s, and each rope's
// lower end swings about under its upper end (a limp climber hanging and swaying), never
// farther than the rope is long.
void Anchors(int r, int s, bool moving, glm::vec3& upper, glm::vec3& lower) {
    const float t = static_cast<float>(moving ? s : kClimbSteps) * kStep;
    upper = glm::vec3(static_cast<float>(r) * 1.2f, 1.5f * t + static_cast<float>(r) * 0.2f, 0.0f);
    const float swing = 0.6f * std::sin(1.7f * t + static_cast<float>(r));
    lower = upper + glm::vec3(swing, -std::sqrt(kRopeLength * kRopeLength * 0.9f - swing * swing), 0.2f * swing);
}

struct Result {
    double stepMicros = 0.0;
    double allocsPerStep = 0.0;
    float worstStretch = 0.0f;
    float settledSpeed = 0.0f;
};

float Stretch(const std::vector<glm::vec3>& points, float rest) {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += glm::length(points[i] - points[i - 1]);
    return length / rest - 1.0f;
}

// The engine's rope: RopeSolver components in a runtime, a wind zone blowing while climbing.
Result EngineRopes(int segments) {
    Engine::Log::SetQuiet(true);
    Engine::Runtime::Options options;
    options.seed = 7;
    Engine::Runtime runtime(options);
    std::vector<Engine::RopeSolver*> ropes;
    std::vector<Engine::SceneObject*> uppers, lowers;
    Engine::SceneObject* windObject = runtime.CreateObject("wind");
    auto* wind = windObject->AddComponent<Engine::WindZone>();
    wind->SetDirection(kWind);
    wind->SetStrength(glm::length(kWind));
    for (int r = 0; r < kRopes; ++r) {
        Engine::SceneObject* o = runtime.CreateObject("rope");
        Engine::SceneObject* up = runtime.CreateObject("upper");
        Engine::SceneObject* low = runtime.CreateObject("lower");
        glm::vec3 a, b;
        Anchors(r, 0, true, a, b);
        up->GetTransform().SetPosition(a);
        // Built at the rope's full length, then the lower end swings inside it.
        low->GetTransform().SetPosition(a - glm::vec3(0, kRopeLength, 0));
        auto* rope = o->AddComponent<Engine::RopeSolver>();
        rope->SetSegmentCount(segments);
        rope->SetMass(0.4f);
        rope->SetStartAnchor(&low->GetTransform());
        rope->SetEndAnchor(&up->GetTransform());
        wind->AddSolver(rope);
        ropes.push_back(rope);
        uppers.push_back(up);
        lowers.push_back(low);
    }
    windObject->SetActive(false);
    windObject->SetActive(true);
    runtime.Step(kStep);
    Result result;
    std::vector<glm::vec3> points;
    auto place = [&](int s, bool moving) {
        for (int r = 0; r < kRopes; ++r) {
            glm::vec3 a, b;
            Anchors(r, s, moving, a, b);
            uppers[r]->GetTransform().SetPosition(a);
            lowers[r]->GetTransform().SetPosition(b);
        }
    };
    auto measure = [&] {
        for (Engine::RopeSolver* rope : ropes) {
            points.clear();
            for (int i = 0; i < rope->PointCount(); ++i) points.push_back(rope->Point(i));
            result.worstStretch = std::max(result.worstStretch, Stretch(points, kRopeLength));
        }
    };
    double micros = 0.0;
    std::size_t allocations = 0;
    for (int s = 0; s < kClimbSteps; ++s) {
        place(s, true);
        const std::size_t before = AllocationCounter::ThreadCount();
        const auto start = std::chrono::steady_clock::now();
        runtime.Step(kStep);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        allocations += AllocationCounter::ThreadCount() - before;
        measure();
    }
    windObject->SetActive(false);
    std::vector<glm::vec3> last(static_cast<size_t>(kRopes) * static_cast<size_t>(segments + 1));
    for (int s = 0; s < kSettleSteps; ++s) {
        place(s, false);
        for (int r = 0; r < kRopes; ++r)
            for (int i = 0; i <= segments; ++i) last[static_cast<size_t>(r * (segments + 1) + i)] = ropes[r]->Point(i);
        runtime.Step(kStep);
    }
    for (int r = 0; r < kRopes; ++r)
        for (int i = 0; i <= segments; ++i)
            result.settledSpeed = std::max(
                result.settledSpeed,
                glm::length(ropes[r]->Point(i) - last[static_cast<size_t>(r * (segments + 1) + i)]) / kStep);
    result.stepMicros = micros / kClimbSteps;
    result.allocsPerStep = static_cast<double>(allocations) / kClimbSteps;
    Engine::Log::SetQuiet(false);
    return result;
}

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
glm::vec3 Glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The soft-body rope as the engine had it: one btSoftBody per rope in a soft-rigid world,
// both ends held by zero mass, wind as a force on every free node.
Result BulletRopes(int segments) {
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
    std::vector<std::unique_ptr<btSoftBody>> ropes;
    for (int r = 0; r < kRopes; ++r) {
        glm::vec3 a, b;
        Anchors(r, 0, true, a, b);
        const glm::vec3 low = a - glm::vec3(0, kRopeLength, 0);
        ropes.emplace_back(btSoftBodyHelpers::CreateRope(world.getWorldInfo(), Bt(low), Bt(a), segments - 1, 0));
        btSoftBody& rope = *ropes.back();
        rope.m_materials[0]->m_kLST = 1.0f;
        rope.m_cfg.piterations = std::max(8, 3 * segments);
        rope.m_cfg.kDP = 0.02f;
        rope.m_cfg.collisions = 0;
        for (int i = 0; i < rope.m_nodes.size(); ++i) rope.setMass(i, 0.4f / static_cast<float>(rope.m_nodes.size()));
        rope.setMass(0, 0.0f);
        rope.setMass(rope.m_nodes.size() - 1, 0.0f);
        world.addSoftBody(&rope, 0, 0);
    }
    Result result;
    std::vector<glm::vec3> points;
    auto hold = [](btSoftBody::Node& n, const glm::vec3& p) {
        n.m_x = Bt(p);
        n.m_q = Bt(p);
        n.m_v.setZero();
    };
    auto step = [&](int s, bool moving, bool windOn) {
        for (int r = 0; r < kRopes; ++r) {
            glm::vec3 a, b;
            Anchors(r, s, moving, a, b);
            btSoftBody& rope = *ropes[r];
            hold(rope.m_nodes[0], b);
            hold(rope.m_nodes[rope.m_nodes.size() - 1], a);
            if (windOn) {
                for (int i = 0; i < rope.m_nodes.size(); ++i)
                    if (rope.m_nodes[i].m_im > 0.0f) rope.m_nodes[i].m_f += Bt(kWind) / rope.m_nodes[i].m_im;
                rope.activate(true);
            }
        }
        world.stepSimulation(kStep, 0);
    };
    double micros = 0.0;
    std::size_t allocations = 0;
    for (int s = 0; s < kClimbSteps; ++s) {
        const std::size_t before = AllocationCounter::ThreadCount();
        const auto start = std::chrono::steady_clock::now();
        step(s, true, true);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        allocations += AllocationCounter::ThreadCount() - before;
        for (auto& rope : ropes) {
            points.clear();
            for (int i = 0; i < rope->m_nodes.size(); ++i) points.push_back(Glm(rope->m_nodes[i].m_x));
            result.worstStretch = std::max(result.worstStretch, Stretch(points, kRopeLength));
        }
    }
    std::vector<glm::vec3> last;
    for (int s = 0; s < kSettleSteps; ++s) {
        last.clear();
        for (auto& rope : ropes)
            for (int i = 0; i < rope->m_nodes.size(); ++i) last.push_back(Glm(rope->m_nodes[i].m_x));
        step(s, false, false);
    }
    size_t k = 0;
    for (auto& rope : ropes)
        for (int i = 0; i < rope->m_nodes.size(); ++i)
            result.settledSpeed = std::max(result.settledSpeed, glm::length(Glm(rope->m_nodes[i].m_x) - last[k++]) / kStep);
    for (auto& rope : ropes) world.removeSoftBody(rope.get());
    result.stepMicros = micros / kClimbSteps;
    result.allocsPerStep = static_cast<double>(allocations) / kClimbSteps;
    return result;
}

// Arguments: segments per rope, then 0 = the engine's rope, 1 = the soft-body rope it replaced.
void BM_RopeTeamRopes(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    const bool bullet = state.range(1) != 0;
    Result result;
    for (auto _ : state) result = bullet ? BulletRopes(segments) : EngineRopes(segments);
    state.counters["step_us"] = result.stepMicros;
    state.counters["allocs_per_step"] = result.allocsPerStep;
    state.counters["worst_stretch_pct"] = result.worstStretch * 100.0f;
    state.counters["settled_speed"] = result.settledSpeed;
    state.SetLabel(bullet ? "soft-body rope" : "engine rope");
}
BENCHMARK(BM_RopeTeamRopes)
    ->ArgNames({"segments", "softbody"})
    ->ArgsProduct({{4, 12, 64}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
}  // namespace
