// Physics step cost with the game's load: a rope team of ragdoll climbers climbing past the
// hold markers of a rock face, each sweeping a capsule towards the rock every step as the climb
// does. Reported as time per iteration = one 0.02 s frame step = one fixed step, sweeps included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"

using namespace Engine;

namespace {
constexpr int kClimbers = 8;
constexpr int kHolds = 2000;
constexpr float kWallHeight = 200.0f;

// Collision categories, as the game sets them: limbs listen to holds only, bodies meet the
// rock and each other, sweeps look for the rock.
constexpr std::uint32_t kRock = 2, kHold = 4, kLimb = 8, kBody = 16;
// A limp team that moves faster than this has gone wrong.
constexpr float kCalmSpeed = 20.0f;

// Counts the holds its limb takes, as a climber's limb does.
class HoldCounter : public Component {
public:
    static inline long long enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

// Pulls a limp body towards a point one unit below its holder, as the hanging spring does:
// force = offset x (strength x step length). The drag of the bodies calms it.
class HangSpring : public Component {
public:
    Ref<SceneObject> holder;
    float strength = 2000.0f;
    void FixedUpdate() override {
        RigidBody* rb = GetComponent<RigidBody>();
        SceneObject* h = holder.Get();
        if (!rb || !h || rb->IsKinematic()) return;
        const float dt = GetRuntime().GetTime().FixedDeltaTime();
        rb->AddForce((h->GetTransform().Position() + glm::vec3(0, -1, 0) - GetTransform().Position()) * (strength * dt));
    }
};

struct Climber {
    int group = 0;  // one ragdoll: its parts never meet each other
    SceneObject* root;
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> solids;
};

RigidBody* Bone(SceneObject* parent, const char* name, const glm::vec3& local, float radius, float height,
                Climber& c) {
    SceneObject* bone = parent->CreateChild(name);
    bone->GetTransform().SetLocalPosition(local);
    auto* capsule = bone->AddComponent<CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetFilter({kBody, kRock | kBody, c.group});
    capsule->SetEnabled(false);  // animated: the ragdoll's colliders are off
    auto* rb = bone->AddComponent<RigidBody>();
    rb->SetIsKinematic(true);
    rb->SetDrag(0.9f);
    rb->SetAngularDrag(0.9f);
    c.bodies.push_back(rb);
    c.solids.push_back(capsule);
    return rb;
}

void Limb(SceneObject* bone, const char* name, const glm::vec3& local, int group) {
    SceneObject* limb = bone->CreateChild(name);
    limb->GetTransform().SetLocalPosition(local);
    auto* trigger = limb->AddComponent<SphereCollider>();
    trigger->SetRadius(0.12f);
    trigger->SetIsTrigger(true);
    trigger->SetFilter({kLimb, kHold, group});
    limb->AddComponent<HoldCounter>();
}

void Tie(RigidBody* child, RigidBody* parent, const glm::vec3& anchor) {
    auto* joint = child->GetObject().AddComponent<Joint>();
    joint->SetConnectedBody(parent);
    joint->SetAnchor(anchor);
}

Climber MakeClimber(Runtime& rt, int index) {
    Climber c;
    c.group = index + 1;
    c.root = rt.CreateObject("climber");
    c.root->GetTransform().SetPosition({(index - 3.5f) * 0.9f, 1.0f + index * 0.3f, 0.7f});
    RigidBody* pelvis = Bone(c.root, "pelvis", {0, 1.0f, 0}, 0.15f, 0.4f, c);
    RigidBody* chest = Bone(c.root, "chest", {0, 1.5f, 0}, 0.18f, 0.5f, c);
    RigidBody* head = Bone(c.root, "head", {0, 1.95f, 0}, 0.12f, 0.24f, c);
    RigidBody* armL = Bone(c.root, "armL", {-0.35f, 1.5f, 0}, 0.07f, 0.6f, c);
    RigidBody* armR = Bone(c.root, "armR", {0.35f, 1.5f, 0}, 0.07f, 0.6f, c);
    RigidBody* legL = Bone(c.root, "legL", {-0.12f, 0.5f, 0}, 0.08f, 0.8f, c);
    RigidBody* legR = Bone(c.root, "legR", {0.12f, 0.5f, 0}, 0.08f, 0.8f, c);
    Tie(chest, pelvis, {0, -0.25f, 0});
    Tie(head, chest, {0, -0.2f, 0});
    Tie(armL, chest, {0, 0.3f, 0});
    Tie(armR, chest, {0, 0.3f, 0});
    Tie(legL, pelvis, {0, 0.4f, 0});
    Tie(legR, pelvis, {0, 0.4f, 0});
    Limb(&armL->GetObject(), "handL", {0, 0.35f, 0.15f}, c.group);
    Limb(&armR->GetObject(), "handR", {0, 0.35f, 0.15f}, c.group);
    Limb(&legL->GetObject(), "footL", {0, -0.45f, 0.15f}, c.group);
    Limb(&legR->GetObject(), "footR", {0, -0.45f, 0.15f}, c.group);
    return c;
}

struct Scene {
    std::unique_ptr<Runtime> runtime;
    std::vector<Climber> climbers;

    explicit Scene(int limp) {
        Log::SetQuiet(true);
        Runtime::Options options;
        options.seed = 7;
        runtime = std::make_unique<Runtime>(options);
        Runtime& rt = *runtime;
        SceneObject* rock = rt.CreateObject("rock");
        rock->GetTransform().SetPosition({0, kWallHeight * 0.5f, 2.0f});
        auto* rockBox = rock->AddComponent<BoxCollider>();
        rockBox->SetSize({12, kWallHeight, 2});
        rockBox->SetCategoryBits(kRock);
        SceneObject* holds = rt.CreateObject("holds");
        for (int i = 0; i < kHolds; ++i) {
            SceneObject* hold = holds->CreateChild("hold");
            hold->GetTransform().SetPosition({Random::Range(-4.5f, 4.5f), Random::Range(0.0f, kWallHeight), 0.95f});
            auto* s = hold->AddComponent<SphereCollider>();
            s->SetRadius(0.08f);
            s->SetIsTrigger(true);
            s->SetFilter({kHold, kLimb, 0});
        }
        for (int i = 0; i < kClimbers; ++i) climbers.push_back(MakeClimber(rt, i));
        for (int i = 1; i < kClimbers; ++i) {  // each rope runs to the climber above
            auto* rope = climbers[i].root->AddComponent<RopeSolver>();
            rope->SetStartAnchor(&climbers[i].bodies[0]->GetTransform());
            rope->SetEndAnchor(&climbers[i - 1].bodies[0]->GetTransform());
        }
        for (int i = 0; i < limp; ++i) {  // tired climbers hang limp from the one above
            Climber& c = climbers[kClimbers - 1 - i];
            for (Collider* col : c.solids) col->SetEnabled(true);
            for (RigidBody* rb : c.bodies) rb->SetIsKinematic(false);
            auto* spring = c.bodies[0]->GetObject().AddComponent<HangSpring>();
            spring->holder = &climbers[kClimbers - 2 - i].bodies[0]->GetObject();
        }
        rt.Step(0.02f);
    }
    ~Scene() { Log::SetQuiet(false); }

    // Up the wall and back down, so nothing the limp climbers hang from ever jumps.
    void Climb(float dy) {
        const float top = climbers.front().root->GetTransform().Position().y;
        if (top + dy * direction > kWallHeight - 3.0f || top + dy * direction < 1.0f) direction = -direction;
        for (Climber& c : climbers) {
            Transform& t = c.root->GetTransform();
            t.SetPosition(t.Position() + glm::vec3(0, dy * direction, 0));
        }
    }
    float direction = 1.0f;

    // Every climber's capsule sweep towards the rock, for its distance from the face.
    int Sweep() {
        PhysicsWorld& world = runtime->GetModule<PhysicsWorld>();
        int hits = 0;
        for (Climber& c : climbers) {
            const glm::vec3 p = c.root->GetTransform().Position();
            PhysicsHit hit;
            hits += world.CapsuleCast(p + glm::vec3(0, 0.3f, -1), p + glm::vec3(0, 1.7f, -1), 0.3f, {0, 0, 1}, 5.0f,
                                      hit, kRock);
        }
        return hits;
    }

    // The fastest body of the team, or infinity when a pose is no longer finite.
    float FastestBody() const {
        float fastest = 0.0f;
        for (const Climber& c : climbers)
            for (const RigidBody* rb : c.bodies) {
                const glm::vec3 v = rb->Velocity(), p = rb->GetTransform().Position();
                if (!std::isfinite(v.x + v.y + v.z + p.x + p.y + p.z)) return INFINITY;
                fastest = std::max(fastest, glm::length(v));
            }
        return fastest;
    }
};

void BM_PhysicsStepClimbing(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    HoldCounter::enters = 0;
    long long steps = 0, hits = 0;
    float fastest = 0.0f;
    const std::size_t allocationsBefore = AllocationCounter::Count();
    for (auto _ : state) {
        scene.Climb(1.5f * 0.02f);
        scene.runtime->Step(0.02f);  // exactly one fixed step
        hits += scene.Sweep();
        ++steps;
        if ((steps & 63) == 0) fastest = std::max(fastest, scene.FastestBody());
    }
    fastest = std::max(fastest, scene.FastestBody());
    if (!(fastest < kCalmSpeed)) state.SkipWithError("the limp team diverged: its bodies are no longer calm");
    state.counters["fastest_body"] = fastest;
    state.counters["sweep_hits_per_step"] = static_cast<double>(hits) / static_cast<double>(steps);
    state.counters["allocs_per_step"] =
        static_cast<double>(AllocationCounter::Count() - allocationsBefore) / static_cast<double>(steps);
    state.counters["holds_taken_per_step"] = static_cast<double>(HoldCounter::enters) / static_cast<double>(steps);
    state.counters["bodies"] = static_cast<double>(scene.runtime->GetModule<PhysicsWorld>().BodyCount());
}
}  // namespace

// Argument: climbers hanging limp (dynamic ragdolls on the spring); the rest climb animated.
BENCHMARK(BM_PhysicsStepClimbing)->Arg(0)->Arg(2)->Arg(7)->Unit(benchmark::kMicrosecond);
