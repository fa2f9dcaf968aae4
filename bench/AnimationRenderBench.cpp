// Animation, IK and particles per frame: 100 animated climbers with four IK limbs and a
// particle effect each. The allocation counter must read 0 per frame in steady state.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/Runtime.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IkSolver.h"
#include "engine/render/ParticleEffect.h"

namespace {

// Builds the one state machine that all climbers share, so its clips and states are set up once,
// before any timing. Clip tracks refer to bones by name, and these must match the objects
// BuildClimber creates.
Engine::AnimationStateMachine* MakeController(Engine::Runtime& runtime) {
    auto* c = runtime.GetResources().CreateInstance<Engine::AnimationStateMachine>("BenchClimber");
    c->AddParameter("Speed", Engine::AnimatorParameterType::Float);
    c->AddParameter("WalkingAnimSpeed", Engine::AnimatorParameterType::Float, 1.0f);
    Engine::AnimationClip walk("Walk", 1.0f, true);
    // Each bone swings from -20 to 20 and back. The keys at 0.0 and 1.0 are equal, so the pose
    // doesn't jump when the clip repeats.
    for (const char* bone : {"Hips", "ArmL", "ArmR", "LegL", "LegR"}) {
        walk.AddRotationKey(bone, 0.0f, glm::vec3(0, 0, -20));
        walk.AddRotationKey(bone, 0.5f, glm::vec3(0, 0, 20));
        walk.AddRotationKey(bone, 1.0f, glm::vec3(0, 0, -20));
    }
    // At 22 characters the name exceeds libstdc++'s 15-character inline string buffer, so copying
    // it into a new std::string while stepping would show up in the allocation count.
    walk.AddEvent(0.5f, "StepWithALongEventName");
    c->AddClip(walk);
    c->AddClip(Engine::AnimationClip("Idle", 1.0f, true));
    c->AddState("Idle", "Idle");
    c->AddState("Walk", "Walk", 1.0f, "WalkingAnimSpeed");
    // BuildClimber sets Speed to 1.0, above the 0.5 threshold, so the climbers go from Idle to
    // Walk.
    c->AddTransition("Idle", "Walk", 0.2f).When("Speed", Engine::AnimatorConditionMode::Greater, 0.5f);
    return c;
}

void BuildClimber(Engine::Runtime& runtime, Engine::AnimationStateMachine* controller, int i) {
    Engine::SceneObject* root = runtime.CreateObject("climber");
    root->GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    Engine::SceneObject* hips = root->CreateChild("Hips");
    auto* ik = root->AddComponent<Engine::IkSolver>();
    const char* limbs[4] = {"ArmL", "ArmR", "LegL", "LegR"};
    for (int l = 0; l < 4; ++l) {
        Engine::SceneObject* upper = hips->CreateChild(limbs[l]);
        Engine::SceneObject* lower = upper->CreateChild("lower");
        // The 0.05 offset in z keeps the three joints off a straight line, so the limb starts
        // slightly bent.
        lower->GetTransform().SetLocalPosition({0, -0.4f, 0.05f});
        Engine::SceneObject* end = lower->CreateChild("end");
        end->GetTransform().SetLocalPosition({0, -0.4f, 0});
        Engine::SceneObject* target = root->CreateChild("target");
        // Spreads the targets along x at -0.45, -0.15, 0.15 and 0.45. They hang from the root, not
        // the hips, so the hips' animated rotation doesn't carry them along.
        target->GetTransform().SetLocalPosition({0.3f * static_cast<float>(l) - 0.45f, -0.5f, 0.3f});
        // The loop index doubles as the IkLimbKind value, so the order of names in limbs decides
        // which kind each chain is registered as.
        ik->SetLimb(static_cast<Engine::IkLimbKind>(l), &upper->GetTransform(), &lower->GetTransform(),
                    &end->GetTransform());
        ik->SetTarget(static_cast<Engine::IkLimbKind>(l), &target->GetTransform());
    }
    auto* animator = root->AddComponent<Engine::Animator>();
    animator->SetController(controller);
    animator->SetFloat("Speed", 1.0f);
    animator->OnClipEvent.AddUnowned([](const std::string&) {});
    auto* fx = root->AddComponent<Engine::ParticleEffect>();
    // A rate of 40 with a lifetime of 1 keeps about 40 particles alive, below the cap of 64, so
    // emission and expiry both go on throughout the measurement.
    fx->SetEmissionRate(40.0f);
    fx->SetStartLifetime(1.0f);
    fx->SetMaxParticles(64);
    fx->SetGravity({0, -9.81f, 0});
}

void BM_AnimationIkParticles(benchmark::State& state) {
    Engine::Runtime runtime;
    Engine::AnimationStateMachine* controller = MakeController(runtime);
    constexpr int kClimbers = 100;
    for (int i = 0; i < kClimbers; ++i) BuildClimber(runtime, controller, i);
    runtime.StepFrames(120);  // past Start, the crossfade and the particle buffers filling

    const std::size_t before = AllocationCounter::Count();
    for (auto _ : state) runtime.Step(1.0f / 60.0f);
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCounter::Count() - before) / frames;
    // kIsRate with kInvert reports time divided by the value: a 500 microsecond frame over 100
    // climbers reads as 5 microseconds each.
    state.counters["s_per_climber"] =
        benchmark::Counter(frames * kClimbers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationIkParticles)->Unit(benchmark::kMicrosecond);

}  // namespace
