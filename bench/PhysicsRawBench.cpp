// What our physics layer costs over Bullet itself, for the world the game really climbs in.
//
// The headless game is played as GameFrameHeadless plays it (six climbers, a tap every tenth
// frame) until the team is well up the face; then its physics world is captured: every
// collider, rigid body, joint and rope with the objects that carry them, and for a few seconds
// of climbing every pose the physics step reads, the rope ends and wind, and the climbers'
// sweeps towards the rock. That recording is played, forwards then backwards so nothing ever
// jumps, in two worlds built from the capture:
//  - the engine's: a runtime with the same object tree and the same components (PhysicsWorld,
//    colliders, kinematic bodies, joints, RopeSolver ropes), stepped and swept as the game does;
//  - raw Bullet: one btDiscreteDynamicsWorld with the same shapes, bodies, cone-twist joints and
//    trigger objects, the poses pushed in every step, trigger pairs read from the manifolds and
//    compared with the last step (enter/exit), the same capsule sweeps. With ropes it is a
//    btSoftRigidDynamicsWorld with a btSoftBody rope of the same segments, set up as our rope
//    was before it became a point chain, to show what the old rope cost.
// The raw world is what a careful direct Bullet user writes (statics asleep, no static-static
// pairs, AABBs refreshed for moving objects only, category filtering in one pair callback), so
// the ratio is the price of our layer, not of a naive setup. The raw world is handed the world
// poses ready made; ours works them out from the object tree in its sync, as in the game.
//
// Both, without ropes and with them (four worlds), take turns in blocks of frames in one run,
// each timed on the thread's CPU clock (the machine is shared), per fixed step, sweeps included.
// A run whose two worlds disagree on sweep hits or trigger contacts is an error, not a figure.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "AllocationCounter.h"
#include "app/Autoplayer.h"
#include "app/Scenes.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RopeSolver.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WindZone.h"
#include "game/climbers/ClimberPhysics.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "web/StepProbe.h"

namespace {
constexpr float kFixedStep = 0.02f;
constexpr int kFramesPerTap = 10;     // six taps a second, as the frame benchmark plays
constexpr int kWarmFrames = 420;      // 7 s: the team is on the face and climbing
constexpr int kMostFrames = 900;      // up to 15 s recorded
constexpr int kFewestFrames = 240;    // a shorter window would not be the steady climb
constexpr int kBlockFrames = 50;      // frames each world plays before the other takes its turn

// The climber's sweep towards the rock, as Unit::UpdateRockOffset casts it.
constexpr float kSweepStartZ = -2.0f, kSweepHeight = 1.9f, kSweepRadius = 0.2f, kSweepDistance = 10.0f;

double CpuMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}
double WallMicros() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

btVector3 Bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

struct Pose {
    glm::vec3 p{0.0f};
    glm::quat q{1, 0, 0, 0};
    btTransform Bullet() const { return btTransform(Bt(q), Bt(p)); }
    bool operator==(const Pose&) const = default;
};
struct Local {
    glm::vec3 p{0.0f};
    glm::quat q{1, 0, 0, 0};
    glm::vec3 s{1.0f};
    bool operator==(const Local&) const = default;
};
Local LocalOf(const Engine::Transform& t) { return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()}; }
Pose PoseOf(const Engine::Transform& t) { return {t.Position(), t.Rotation()}; }

// The world as captured ------------------------------------------------------------------------

enum class ShapeKind { Box, Sphere, Capsule };

struct CapturedObject {
    int parent = -1;  // index into objects, parents first
    std::string name;
    Local local;
    bool active = true;
};
struct CapturedCollider {
    int object = 0;
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 size{1.0f};
    float radius = 0.5f, height = 2.0f;
    int direction = 1;
    glm::vec3 center{0.0f};
    glm::vec3 scale{1.0f};  // the object's lossy scale
    bool trigger = false;
    bool enabled = true;
    Engine::CollisionFilter filter;
    int body = -1;     // the rigid body it belongs to (engine's own resolution), or -1 (static)
    Pose pose;         // world pose of the volume at the capture
};
struct CapturedBody {
    int object = 0;
    float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
    bool kinematic = false, useGravity = true;
    Pose pose;
};
struct CapturedJoint {
    int object = 0;
    int body = -1, connected = -1;
    glm::vec3 anchor{0.0f}, axis{0, 1, 0};
    float swing = 0.0f, twist = 0.0f;
    Pose pose;             // the joint object's world pose at the capture
    glm::vec3 pivot{0.0f};  // the anchor in the world (the object's scale included)
};
struct CapturedRope {
    int object = 0;
    int start = -1, end = -1;  // anchor objects
    int segments = 10;
    float mass = 1.0f, stiffness = 1.0f, damping = 0.02f;
    glm::vec3 startAt{0.0f}, endAt{0.0f};
};

// One fixed step as the physics world met it.
struct StepRecord {
    std::vector<Local> locals;         // every moving object's local pose (engine tree)
    std::vector<Pose> bodies;          // world pose of every body (raw world)
    std::vector<Pose> moving;          // world pose of every trigger that rides on a body (raw world)
    std::vector<glm::vec3> ropeEnds;   // start, end of every rope
    std::vector<glm::vec3> wind;       // acceleration of every rope this step
};
struct FrameRecord {
    std::vector<StepRecord> steps;  // the fixed steps of the frame (0 or 1 at 60 frames a second)
    std::vector<glm::vec3> sweeps;  // where each climbing climber swept from, after the step
};

struct Capture {
    std::string error;  // empty when the capture is good
    std::vector<CapturedObject> objects;
    std::vector<CapturedCollider> colliders;
    std::vector<CapturedBody> bodies;
    std::vector<CapturedJoint> joints;
    std::vector<CapturedRope> ropes;
    std::vector<int> movingObjects;    // objects whose local pose changes in the window
    std::vector<int> movingColliders;  // standalone colliders that ride on a body
    std::vector<FrameRecord> frames;
    double gameStepMicros = 0.0;        // PhysicsWorld's step, timed inside the game
    double gameSteps = 0.0;
    double gameFrameMicros = 0.0;       // the whole headless frame over the same window
};

// Hooks around the game's own physics step: the first runs just before PhysicsWorld's step
// (its phase comes first) and records what the step will read; the second runs right after it.
struct Recorder;
Recorder* gRecorder = nullptr;

struct Recorder {
    Recorder(Engine::Runtime& r, Capture& c) : runtime(r), capture(c) {}
    Engine::Runtime& runtime;
    Capture& capture;
    std::vector<Engine::Transform*> objects;      // the captured tree, as in capture.objects
    std::vector<Engine::RigidBody*> bodies;
    std::vector<Engine::Collider*> moving;        // standalone triggers riding on bodies
    std::vector<Engine::RopeSolver*> ropes;
    std::vector<Engine::Transform*> ropeStart, ropeEnd;
    std::vector<std::vector<Local>> locals;       // per step, every captured object
    FrameRecord current;
    double stepStart = 0.0;
    bool recording = false;

    void BeforeStep() {
        if (!recording) return;
        StepRecord step;
        std::vector<Local> all;
        all.reserve(objects.size());
        for (Engine::Transform* t : objects) all.push_back(LocalOf(*t));
        locals.push_back(std::move(all));
        for (Engine::RigidBody* b : bodies) step.bodies.push_back(PoseOf(b->GetTransform()));
        for (Engine::Collider* c : moving) {
            const Engine::Transform& t = c->GetTransform();
            step.moving.push_back({t.TransformPoint(c->Center()), t.Rotation()});
        }
        for (size_t i = 0; i < ropes.size(); ++i) {
            step.ropeEnds.push_back(ropeStart[i]->Position());
            step.ropeEnds.push_back(ropeEnd[i]->Position());
            step.wind.emplace_back(0.0f);
        }
        // What the wind zones pushed the ropes with in this step's FixedUpdate.
        for (Engine::WindZone* zone : runtime.FindComponents<Engine::WindZone>())
            for (Engine::RopeSolver* s : zone->ActiveSolvers())
                for (size_t i = 0; i < ropes.size(); ++i)
                    if (ropes[i] == s) step.wind[i] += zone->CurrentAcceleration();
        current.steps.push_back(std::move(step));
        stepStart = CpuMicros();
    }
    void AfterStep() {
        if (!recording) return;
        capture.gameStepMicros += CpuMicros() - stepStart;
        capture.gameSteps += 1.0;
    }
};

class BeforePhysics : public Engine::RuntimeModule {
public:
    Engine::ModulePhase Phase() const override { return Engine::ModulePhase::Tweens; }
    void PhysicsStep(float) override {
        if (gRecorder) gRecorder->BeforeStep();
    }
};
class AfterPhysics : public Engine::RuntimeModule {
public:
    Engine::ModulePhase Phase() const override { return Engine::ModulePhase::Animation; }
    void PhysicsStep(float) override {
        if (gRecorder) gRecorder->AfterStep();
    }
};

using StepProbe::Playing;

Capture CaptureGame() {
    Capture capture;
    Engine::Log::SetQuiet(true);
    Engine::Runtime runtime(StepProbe::HeadlessOptions());
    Autoplayer player(runtime, {});
    StepProbe::LoadGame(runtime);
    if (!StepProbe::StartSixClimbers(runtime, player)) {
        capture.error = "the game scene has no level with a board of six places";
        Engine::Log::SetQuiet(false);
        return capture;
    }
    Game::UnitsMovementController* climb = Game::LevelManager::Instance()->UnitsMovementController();
    long long frame = 0;
    auto stepFrame = [&] {
        if (frame++ % kFramesPerTap == 0) climb->SpeedUp();
        runtime.Step(Autoplayer::kStep);
    };
    for (int i = 0; i < kWarmFrames && Playing(); ++i) stepFrame();
    if (!Playing()) {
        capture.error = "the attempt ended before the team was up the face";
        Engine::Log::SetQuiet(false);
        return capture;
    }

    // The tree: every object with a physics part or a rope anchor, with its ancestors.
    std::unordered_map<Engine::SceneObject*, int> index;
    std::vector<Engine::SceneObject*> order;
    auto add = [&](Engine::SceneObject* o) {
        std::vector<Engine::SceneObject*> chain;
        for (Engine::SceneObject* p = o; p && !index.count(p); p = p->Parent()) chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            index[*it] = static_cast<int>(order.size());
            order.push_back(*it);
        }
    };
    auto live = [](Engine::Component* c) { return c->IsAlive() && c->GetObject().ActiveInHierarchy(); };
    std::vector<Engine::Collider*> colliders;
    for (Engine::Collider* c : runtime.FindComponents<Engine::Collider>(true))
        if (live(c)) colliders.push_back(c), add(&c->GetObject());
    std::vector<Engine::RigidBody*> bodies;
    for (Engine::RigidBody* b : runtime.FindComponents<Engine::RigidBody>(true))
        if (live(b) && b->IsActiveAndEnabled()) bodies.push_back(b), add(&b->GetObject());
    std::vector<Engine::Joint*> joints;
    for (Engine::Joint* j : runtime.FindComponents<Engine::Joint>(true))
        if (live(j) && j->IsActiveAndEnabled()) joints.push_back(j), add(&j->GetObject());
    std::vector<Engine::RopeSolver*> ropes;
    for (Engine::RopeSolver* r : runtime.FindComponents<Engine::RopeSolver>(true))
        if (live(r) && r->IsActiveAndEnabled() && r->StartAnchor() && r->EndAnchor()) {
            ropes.push_back(r);
            add(&r->GetObject());
            add(&r->StartAnchor()->Object());
            add(&r->EndAnchor()->Object());
        }
    for (Engine::SceneObject* o : order) {
        CapturedObject c;
        c.parent = o->Parent() ? index.at(o->Parent()) : -1;
        c.name = o->Name();
        c.local = LocalOf(o->GetTransform());
        c.active = o->ActiveSelf();
        capture.objects.push_back(c);
    }
    std::unordered_map<const Engine::RigidBody*, int> bodyIndex;
    for (Engine::RigidBody* b : bodies) {
        if (!b->IsKinematic()) {
            capture.error = "a climber hangs limp in the captured window: the climb is not steady";
            Engine::Log::SetQuiet(false);
            return capture;
        }
        bodyIndex[b] = static_cast<int>(capture.bodies.size());
        capture.bodies.push_back({index.at(&b->GetObject()), b->Mass(), b->Drag(), b->AngularDrag(), b->IsKinematic(),
                                  b->UseGravity(), PoseOf(b->GetTransform())});
    }
    std::vector<Engine::Collider*> moving;
    for (Engine::Collider* c : colliders) {
        CapturedCollider k;
        k.object = index.at(&c->GetObject());
        if (auto* box = dynamic_cast<Engine::BoxCollider*>(c)) {
            k.kind = ShapeKind::Box, k.size = box->Size();
        } else if (auto* sphere = dynamic_cast<Engine::SphereCollider*>(c)) {
            k.kind = ShapeKind::Sphere, k.radius = sphere->Radius();
        } else if (auto* capsule = dynamic_cast<Engine::CapsuleCollider*>(c)) {
            k.kind = ShapeKind::Capsule, k.radius = capsule->Radius(), k.height = capsule->Height();
            k.direction = capsule->Direction();
        } else {
            continue;
        }
        const Engine::Transform& t = c->GetTransform();
        k.center = c->Center();
        k.scale = t.LossyScale();
        k.trigger = c->IsTrigger();
        k.enabled = c->Enabled();
        k.filter = c->Filter();
        Engine::RigidBody* owner = c->AttachedRigidBody();
        if (!owner && !k.trigger) owner = c->GetComponentInParent<Engine::RigidBody>();  // a switched-off ragdoll part
        k.body = owner && bodyIndex.count(owner) ? bodyIndex.at(owner) : -1;
        k.pose = {t.TransformPoint(c->Center()), t.Rotation()};
        if (k.enabled && k.trigger && k.body >= 0) {
            capture.movingColliders.push_back(static_cast<int>(capture.colliders.size()));
            moving.push_back(c);
        }
        capture.colliders.push_back(k);
    }
    for (Engine::Joint* j : joints) {
        CapturedJoint k;
        k.object = index.at(&j->GetObject());
        Engine::RigidBody* a = j->GetComponent<Engine::RigidBody>();
        k.body = a && bodyIndex.count(a) ? bodyIndex.at(a) : -1;
        Engine::RigidBody* b = j->ConnectedBody();
        k.connected = b && bodyIndex.count(b) ? bodyIndex.at(b) : -1;
        if (k.body < 0) continue;
        k.anchor = j->Anchor();
        k.axis = j->Axis();
        k.swing = j->SwingLimit();
        k.twist = j->TwistLimit();
        k.pose = PoseOf(j->GetTransform());
        k.pivot = j->GetTransform().TransformPoint(j->Anchor());
        capture.joints.push_back(k);
    }
    Recorder recorder(runtime, capture);
    for (Engine::SceneObject* o : order) recorder.objects.push_back(&o->GetTransform());
    recorder.bodies = bodies;
    recorder.moving = moving;
    for (Engine::RopeSolver* r : ropes) {
        CapturedRope k;
        k.object = index.at(&r->GetObject());
        k.start = index.at(&r->StartAnchor()->Object());
        k.end = index.at(&r->EndAnchor()->Object());
        k.segments = r->SegmentCount();
        k.mass = r->Mass();
        k.stiffness = r->Stiffness();
        k.damping = r->Damping();
        k.startAt = r->StartAnchor()->Position();
        k.endAt = r->EndAnchor()->Position();
        capture.ropes.push_back(k);
        recorder.ropes.push_back(r);
        recorder.ropeStart.push_back(r->StartAnchor());
        recorder.ropeEnd.push_back(r->EndAnchor());
    }

    // The window: frames of plain climbing, ended early where the world changes (a chunk
    // placed or taken away, a climber going limp), since the capture would no longer match.
    std::vector<Engine::Ref<Engine::Collider>> colliderRefs(colliders.begin(), colliders.end());
    std::vector<Engine::Ref<Engine::RigidBody>> bodyRefs(bodies.begin(), bodies.end());
    const size_t colliderCount = runtime.FindComponents<Engine::Collider>(true).size();
    auto unchanged = [&] {
        for (const auto& c : colliderRefs)
            if (!c) return false;
        for (const auto& b : bodyRefs)
            if (!b || !b->IsKinematic()) return false;
        return runtime.FindComponents<Engine::Collider>(true).size() == colliderCount;
    };
    runtime.GetModule<BeforePhysics>();
    runtime.GetModule<AfterPhysics>();
    gRecorder = &recorder;
    std::vector<Engine::Ref<Game::Unit>> units = climb->Units();
    std::vector<float> lastY;
    for (const auto& u : units) lastY.push_back(u ? u->GetTransform().Position().y : 0.0f);
    double frameMicros = 0.0;
    for (int f = 0; f < kMostFrames && Playing(); ++f) {
        recorder.recording = true;
        recorder.current = {};
        const double start = CpuMicros();
        stepFrame();
        frameMicros += CpuMicros() - start;
        recorder.recording = false;
        if (!unchanged()) {
            // This frame's steps met a world the capture no longer holds.
            recorder.locals.resize(recorder.locals.size() - recorder.current.steps.size());
            break;
        }
        for (size_t i = 0; i < units.size(); ++i) {
            Game::Unit* u = units[i].Get();
            if (!u) continue;
            const glm::vec3 p = u->GetTransform().Position();
            if (u->State() == Game::UnitState::Climbing && p.y != lastY[i]) recorder.current.sweeps.push_back(p);
            lastY[i] = p.y;
        }
        capture.frames.push_back(std::move(recorder.current));
    }
    gRecorder = nullptr;
    capture.gameFrameMicros = capture.frames.empty() ? 0.0 : frameMicros / static_cast<double>(capture.frames.size());
    if (static_cast<int>(capture.frames.size()) < kFewestFrames) {
        capture.error = "only " + std::to_string(capture.frames.size()) + " frames of steady climbing to record";
        Engine::Log::SetQuiet(false);
        return capture;
    }

    // Keep the local poses of the objects that move; the rest stay as captured.
    std::vector<bool> moves(capture.objects.size(), false);
    for (const auto& step : recorder.locals)
        for (size_t o = 0; o < step.size(); ++o)
            if (!(step[o] == capture.objects[o].local)) moves[o] = true;
    for (size_t o = 0; o < moves.size(); ++o)
        if (moves[o]) capture.movingObjects.push_back(static_cast<int>(o));
    size_t s = 0;
    for (FrameRecord& frameRecord : capture.frames)
        for (StepRecord& step : frameRecord.steps) {
            for (int o : capture.movingObjects) step.locals.push_back(recorder.locals[s][static_cast<size_t>(o)]);
            ++s;
        }
    Engine::Log::SetQuiet(false);
    return capture;
}

const Capture& TheCapture() {
    static const Capture capture = CaptureGame();
    return capture;
}

// Forwards, then backwards, then forwards again: the poses never jump.
struct Cursor {
    int frames = 0;
    long long at = 0;
    int Next() {
        const long long cycle = 2LL * frames - 2;
        const long long i = at++ % cycle;
        return static_cast<int>(i < frames ? i : cycle - i);
    }
};

struct Tally {
    double cpu = 0.0, stepCpu = 0.0, wall = 0.0;
    long long steps = 0, sweeps = 0, hits = 0, enters = 0, exits = 0;
    std::size_t allocations = 0;

    // Times one piece of physics work on this thread's CPU clock and the wall clock, with the
    // heap allocations it makes.
    template <class Work>
    void Time(bool isStep, Work&& work) {
        const std::size_t allocationsBefore = AllocationCounter::ThreadCount();
        const double wallStart = WallMicros(), cpuStart = CpuMicros();
        work();
        const double spent = CpuMicros() - cpuStart;
        wall += WallMicros() - wallStart;
        cpu += spent;
        if (isStep) stepCpu += spent;
        allocations += AllocationCounter::ThreadCount() - allocationsBefore;
    }
};

// One recorded frame in a world: its fixed steps, then the climbers' sweeps.
template <class World>
void PlayFrame(World& world, Tally& tally) {
    const FrameRecord& frame = world.capture.frames[static_cast<size_t>(world.cursor.Next())];
    const long long enters = world.Enters(), exits = world.Exits();
    for (const StepRecord& step : frame.steps) {
        world.Place(step);
        tally.Time(true, [&] { world.Step(step); });
        ++tally.steps;
    }
    tally.Time(false, [&] {
        for (const glm::vec3& p : frame.sweeps) tally.hits += world.Sweep(p) ? 1 : 0;
    });
    tally.sweeps += static_cast<long long>(frame.sweeps.size());
    tally.enters += world.Enters() - enters;
    tally.exits += world.Exits() - exits;
}

// The engine's world ---------------------------------------------------------------------------

// Hears the trigger contacts on both sides, as a limb's trigger and a hold do; the limb's side
// counts them (once per pair, as the raw world counts).
class TriggerTally : public Engine::Component {
public:
    static inline long long enters = 0, exits = 0;
    bool counts = false;
    void OnTriggerEnter(Engine::Collider&) override { enters += counts ? 1 : 0; }
    void OnTriggerExit(Engine::Collider&) override { exits += counts ? 1 : 0; }
};

struct EngineWorld {
    const Capture& capture;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::PhysicsWorld* world = nullptr;
    std::vector<Engine::SceneObject*> objects;
    std::vector<Engine::RopeSolver*> ropes;
    Cursor cursor;

    EngineWorld(const Capture& c, bool withRopes) : capture(c) {
        Engine::Log::SetQuiet(true);
        Engine::Runtime::Options options;
        options.seed = 7;
        runtime = std::make_unique<Engine::Runtime>(options);
        world = &runtime->GetModule<Engine::PhysicsWorld>();
        for (const CapturedObject& o : capture.objects) {
            Engine::SceneObject* made = o.parent < 0 ? runtime->CreateObject(o.name)
                                                     : objects[static_cast<size_t>(o.parent)]->CreateChild(o.name);
            made->GetTransform().SetLocalPosition(o.local.p);
            made->GetTransform().SetLocalRotation(o.local.q);
            made->GetTransform().SetLocalScale(o.local.s);
            objects.push_back(made);
        }
        std::vector<Engine::RigidBody*> bodies;
        for (const CapturedBody& b : capture.bodies)
            bodies.push_back(objects[static_cast<size_t>(b.object)]->AddComponent<Engine::RigidBody>([&](Engine::RigidBody& rb) {
                rb.SetMass(b.mass);
                rb.SetIsKinematic(b.kinematic);
                rb.SetUseGravity(b.useGravity);
                rb.SetDrag(b.drag);
                rb.SetAngularDrag(b.angularDrag);
            }));
        for (const CapturedCollider& k : capture.colliders) {
            Engine::SceneObject& o = *objects[static_cast<size_t>(k.object)];
            auto common = [&](Engine::Collider& c) {
                c.SetCenter(k.center);
                c.SetIsTrigger(k.trigger);
                c.SetFilter(k.filter);
                c.SetEnabled(k.enabled);
            };
            switch (k.kind) {
                case ShapeKind::Box:
                    o.AddComponent<Engine::BoxCollider>([&](Engine::BoxCollider& c) { c.SetSize(k.size), common(c); });
                    break;
                case ShapeKind::Sphere:
                    o.AddComponent<Engine::SphereCollider>([&](Engine::SphereCollider& c) { c.SetRadius(k.radius), common(c); });
                    break;
                case ShapeKind::Capsule:
                    o.AddComponent<Engine::CapsuleCollider>([&](Engine::CapsuleCollider& c) {
                        c.SetRadius(k.radius), c.SetHeight(k.height), c.SetDirection(k.direction), common(c);
                    });
                    break;
            }
            if (k.trigger && !o.GetComponent<TriggerTally>()) o.AddComponent<TriggerTally>()->counts = k.body >= 0;
        }
        for (const CapturedJoint& j : capture.joints)
            objects[static_cast<size_t>(j.object)]->AddComponent<Engine::Joint>([&](Engine::Joint& joint) {
                joint.SetConnectedBody(j.connected >= 0 ? bodies[static_cast<size_t>(j.connected)] : nullptr);
                joint.SetAnchor(j.anchor);
                joint.SetAxis(j.axis);
                joint.SetSwingLimit(j.swing);
                joint.SetTwistLimit(j.twist);
            });
        if (withRopes)
            for (const CapturedRope& r : capture.ropes)
                ropes.push_back(objects[static_cast<size_t>(r.object)]->AddComponent<Engine::RopeSolver>([&](Engine::RopeSolver& s) {
                    s.SetSegmentCount(r.segments);
                    s.SetMass(r.mass);
                    s.SetStiffness(r.stiffness);
                    s.SetDamping(r.damping);
                    s.SetStartAnchor(&objects[static_cast<size_t>(r.start)]->GetTransform());
                    s.SetEndAnchor(&objects[static_cast<size_t>(r.end)]->GetTransform());
                }));
        for (size_t o = 0; o < objects.size(); ++o) objects[o]->SetActive(capture.objects[o].active);
        cursor.frames = static_cast<int>(capture.frames.size());
        world->PhysicsStep(kFixedStep);  // builds the joints and ropes, meets the first holds
        Engine::Log::SetQuiet(false);
    }
    ~EngineWorld() {
        Engine::Log::SetQuiet(true);
        runtime.reset();
        Engine::Log::SetQuiet(false);
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    // The game's animation and climb move the tree before the step (not timed: that is the
    // game's work, not the physics').
    void Place(const StepRecord& step) {
        for (size_t m = 0; m < capture.movingObjects.size(); ++m) {
            Engine::Transform& t = objects[static_cast<size_t>(capture.movingObjects[m])]->GetTransform();
            const Local& l = step.locals[m];
            if (t.LocalPosition() != l.p) t.SetLocalPosition(l.p);
            if (t.LocalRotation() != l.q) t.SetLocalRotation(l.q);
            if (t.LocalScale() != l.s) t.SetLocalScale(l.s);
        }
    }
    void Step(const StepRecord& step) {
        for (size_t r = 0; r < ropes.size(); ++r) ropes[r]->AddAcceleration(step.wind[r]);
        world->PhysicsStep(kFixedStep);
    }
    bool Sweep(const glm::vec3& p) {
        Engine::PhysicsHit hit;
        return world->CapsuleCast({p.x, p.y, kSweepStartZ}, {p.x, p.y + kSweepHeight, kSweepStartZ}, kSweepRadius,
                                  {0.0f, 0.0f, 1.0f}, kSweepDistance, hit, Game::ClimberPhysics::kRockSweepMask);
    }
    long long Enters() const { return TriggerTally::enters; }
    long long Exits() const { return TriggerTally::exits; }
};

// Raw Bullet ------------------------------------------------------------------------------------

// What each Bullet object is, in its user index: the world's kinds, and the filter in its own
// fields (category in the broadphase group, mask in the broadphase mask).
constexpr int kRawStatic = 1, kRawMoving = 2;
struct RawFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() == kRawStatic && o1->getUserIndex() == kRawStatic) return false;
        // One ragdoll's parts never meet.
        return o0->getUserIndex2() == 0 || o0->getUserIndex2() != o1->getUserIndex2();
    }
};

// The sweep looks for solids of the given categories.
struct RawSweep : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return (proxy->m_collisionFilterGroup & m_collisionFilterMask) != 0 && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
};

int AsInt(std::uint32_t bits) { return static_cast<int>(bits); }

struct RawWorld {
    const Capture& capture;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btSoftRigidDynamicsWorld* softWorld = nullptr;
    RawFilter filter;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> objects;  // standalone colliders
    std::vector<btCollisionObject*> moving;                     // as capture.movingColliders
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<std::unique_ptr<btSoftBody>> ropes;
    std::unique_ptr<btCapsuleShape> sweepShape;
    // Trigger pairs touching as of the last step, sorted; and this step's, kept between steps.
    std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> touching, found, merged;
    Cursor cursor;
    long long enters = 0, exits = 0;

    RawWorld(const Capture& c, bool withRopes) : capture(c) {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        if (withRopes) config = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>(info);
        else config = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        if (withRopes) {
            auto soft = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
            softWorld = soft.get();
            world = std::move(soft);
        } else {
            world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        }
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);

        // Bodies: a compound of their solid volumes; kinematic ones are posed every step.
        std::vector<btCompoundShape*> bodyShapes;
        std::vector<bool> bodySolid(capture.bodies.size(), false);
        std::vector<Engine::CollisionFilter> bodyFilter(capture.bodies.size(), Engine::CollisionFilter{0, 0, 0});
        for (size_t b = 0; b < capture.bodies.size(); ++b) {
            compounds.push_back(std::make_unique<btCompoundShape>());
            bodyShapes.push_back(compounds.back().get());
        }
        for (const CapturedCollider& k : capture.colliders) {
            btCollisionShape* shape = MakeShape(k);
            if (k.body >= 0 && !k.trigger) {
                // A switched-off part (an animated climber's ragdoll) is not in the body's volume.
                if (!k.enabled) continue;
                const Pose& body = capture.bodies[static_cast<size_t>(k.body)].pose;
                bodyShapes[static_cast<size_t>(k.body)]->addChildShape(body.Bullet().inverse() * k.pose.Bullet(), shape);
                Engine::CollisionFilter& f = bodyFilter[static_cast<size_t>(k.body)];
                f.category |= k.filter.category, f.mask |= k.filter.mask, f.group = k.filter.group;
                bodySolid[static_cast<size_t>(k.body)] = true;
                continue;
            }
            objects.push_back(std::make_unique<btCollisionObject>());
            btCollisionObject& o = *objects.back();
            o.setCollisionShape(shape);
            o.setWorldTransform(k.pose.Bullet());
            int flags = k.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
            flags |= k.body >= 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            o.setCollisionFlags(flags);
            o.setUserIndex(k.body >= 0 ? kRawMoving : kRawStatic);
            o.setUserIndex2(k.filter.group);
            if (!k.enabled) continue;
            world->addCollisionObject(&o, AsInt(k.filter.category), AsInt(k.filter.mask));
            o.forceActivationState(k.body >= 0 ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        }
        for (int m : capture.movingColliders) {
            // Standalone colliders were made in capture order, bodies' solids skipped.
            int standalone = 0;
            for (int i = 0; i < m; ++i) {
                const CapturedCollider& k = capture.colliders[static_cast<size_t>(i)];
                if (!(k.body >= 0 && !k.trigger)) ++standalone;
            }
            moving.push_back(objects[static_cast<size_t>(standalone)].get());
        }
        for (size_t b = 0; b < capture.bodies.size(); ++b) {
            const CapturedBody& k = capture.bodies[b];
            btCompoundShape* shape = bodyShapes[b];
            if (shape->getNumChildShapes() == 0) {
                shapes.push_back(std::make_unique<btEmptyShape>());
                shape->addChildShape(btTransform::getIdentity(), shapes.back().get());
            }
            const float mass = k.kinematic ? 0.0f : k.mass;
            btVector3 inertia(0, 0, 0);
            if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo bodyInfo(mass, nullptr, shape, inertia);
            bodyInfo.m_linearDamping = k.drag;
            bodyInfo.m_angularDamping = k.angularDrag;
            bodies.push_back(std::make_unique<btRigidBody>(bodyInfo));
            btRigidBody& rb = *bodies.back();
            rb.setWorldTransform(k.pose.Bullet());
            rb.setInterpolationWorldTransform(k.pose.Bullet());
            rb.setUserIndex(kRawMoving);
            const Engine::CollisionFilter& f = bodyFilter[b];
            rb.setUserIndex2(f.group);
            if (k.kinematic) rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // A body whose volumes are all off (an animated climber) meets nothing.
            world->addRigidBody(&rb, bodySolid[b] ? AsInt(f.category) : 0, bodySolid[b] ? AsInt(f.mask) : 0);
            if (!k.useGravity) rb.setGravity(btVector3(0, 0, 0));
            if (k.kinematic) rb.setActivationState(DISABLE_DEACTIVATION);
        }
        for (const CapturedJoint& j : capture.joints) {
            btRigidBody& a = *bodies[static_cast<size_t>(j.body)];
            const glm::vec3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : glm::vec3(0, 1, 0);
            const glm::quat frameRot = TurnYOnto(axis) * glm::angleAxis(1.5707963f, glm::vec3(0, 0, 1));
            const Pose frame{j.pivot, j.pose.q * frameRot};
            const btTransform frameA = capture.bodies[static_cast<size_t>(j.body)].pose.Bullet().inverse() * frame.Bullet();
            std::unique_ptr<btConeTwistConstraint> cone;
            if (j.connected >= 0) {
                const btTransform frameB =
                    capture.bodies[static_cast<size_t>(j.connected)].pose.Bullet().inverse() * frame.Bullet();
                cone = std::make_unique<btConeTwistConstraint>(a, *bodies[static_cast<size_t>(j.connected)], frameA, frameB);
            } else {
                cone = std::make_unique<btConeTwistConstraint>(a, frameA);
            }
            constexpr float kDegToRad = 0.017453292f;
            const float swing = std::clamp(j.swing, 0.0f, 180.0f) * kDegToRad;
            cone->setLimit(swing, swing, std::clamp(j.twist, 0.0f, 180.0f) * kDegToRad);
            world->addConstraint(cone.get(), true);
            joints.push_back(std::move(cone));
        }
        if (softWorld) {
            btSoftBodyWorldInfo& soft = softWorld->getWorldInfo();
            soft.m_gravity = btVector3(0, -9.81f, 0);
            soft.m_broadphase = broadphase.get();
            soft.m_dispatcher = dispatcher.get();
            soft.m_sparsesdf.Initialize();
            for (const CapturedRope& r : capture.ropes) {
                // The soft-body rope as it was set up in the engine before the point chain.
                ropes.emplace_back(btSoftBodyHelpers::CreateRope(soft, Bt(r.startAt), Bt(r.endAt), r.segments - 1, 0));
                btSoftBody& rope = *ropes.back();
                rope.m_materials[0]->m_kLST = std::max(r.stiffness, 1e-3f);
                rope.m_cfg.piterations = std::max(8, 3 * r.segments);
                rope.m_cfg.kDP = r.damping;
                rope.m_cfg.collisions = 0;
                const float nodeMass = r.mass / static_cast<float>(rope.m_nodes.size());
                for (int i = 0; i < rope.m_nodes.size(); ++i) rope.setMass(i, nodeMass);
                rope.setMass(0, 0.0f);
                rope.setMass(rope.m_nodes.size() - 1, 0.0f);
                softWorld->addSoftBody(&rope, 0, 0);
            }
        }
        sweepShape = std::make_unique<btCapsuleShape>(kSweepRadius, kSweepHeight);
        touching.reserve(256), found.reserve(256), merged.reserve(256);
        cursor.frames = static_cast<int>(capture.frames.size());
        Step(capture.frames.front().steps.empty() ? nullptr : &capture.frames.front().steps.front());
    }
    ~RawWorld() {
        for (auto& r : ropes) softWorld->removeSoftBody(r.get());
        for (auto& j : joints) world->removeConstraint(j.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
        for (auto& o : objects)
            if (o->getBroadphaseHandle()) world->removeCollisionObject(o.get());
    }

    static glm::quat TurnYOnto(const glm::vec3& dir) {
        const glm::vec3 y(0, 1, 0);
        const float d = glm::dot(y, dir);
        if (d < -0.999999f) return glm::angleAxis(3.14159265f, glm::vec3(1, 0, 0));
        const glm::vec3 c = glm::cross(y, dir);
        return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
    }

    btCollisionShape* MakeShape(const CapturedCollider& k) {
        std::unique_ptr<btCollisionShape> shape;
        switch (k.kind) {
            case ShapeKind::Box: shape = std::make_unique<btBoxShape>(Bt(k.size * 0.5f)); break;
            case ShapeKind::Sphere: shape = std::make_unique<btSphereShape>(k.radius); break;
            case ShapeKind::Capsule: {
                const float straight = std::max(0.0f, k.height - 2.0f * k.radius);
                if (k.direction == 0) shape = std::make_unique<btCapsuleShapeX>(k.radius, straight);
                else if (k.direction == 2) shape = std::make_unique<btCapsuleShapeZ>(k.radius, straight);
                else shape = std::make_unique<btCapsuleShape>(k.radius, straight);
                break;
            }
        }
        shape->setLocalScaling(btVector3(std::abs(k.scale.x), std::abs(k.scale.y), std::abs(k.scale.z)));
        shapes.push_back(std::move(shape));
        return shapes.back().get();
    }

    // One fixed step: poses in, ropes held and blown, the world stepped, trigger pairs compared.
    void Step(const StepRecord* step) {
        if (step) {
            for (size_t b = 0; b < bodies.size(); ++b)
                if (capture.bodies[b].kinematic) bodies[b]->setWorldTransform(step->bodies[b].Bullet());
            for (size_t m = 0; m < moving.size(); ++m) moving[m]->setWorldTransform(step->moving[m].Bullet());
            for (size_t r = 0; r < ropes.size(); ++r) {
                btSoftBody& rope = *ropes[r];
                auto hold = [](btSoftBody::Node& n, const glm::vec3& p) {
                    n.m_x = n.m_q = Bt(p);
                    n.m_v.setZero();
                };
                hold(rope.m_nodes[0], step->ropeEnds[2 * r]);
                hold(rope.m_nodes[rope.m_nodes.size() - 1], step->ropeEnds[2 * r + 1]);
                const glm::vec3 wind = step->wind[r];
                if (wind != glm::vec3(0.0f)) {
                    for (int i = 0; i < rope.m_nodes.size(); ++i)
                        if (rope.m_nodes[i].m_im > 0.0f) rope.m_nodes[i].m_f += Bt(wind) / rope.m_nodes[i].m_im;
                    rope.activate(true);
                }
            }
        }
        world->stepSimulation(kFixedStep, 0);
        found.clear();
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (!((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() <= 0.0f) {
                    found.emplace_back(std::min(a, b), std::max(a, b));
                    break;
                }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        merged.clear();
        size_t i = 0, j = 0;
        while (i < touching.size() || j < found.size()) {
            if (j == found.size() || (i < touching.size() && touching[i] < found[j])) {
                ++exits, ++i;
            } else if (i == touching.size() || found[j] < touching[i]) {
                ++enters, merged.push_back(found[j++]);
            } else {
                merged.push_back(found[j++]), ++i;
            }
        }
        touching.swap(merged);
    }

    void Place(const StepRecord&) {}  // pushed in by the step, timed: the raw world's own sync
    void Step(const StepRecord& step) { Step(&step); }
    bool Sweep(const glm::vec3& p) {
        // The capsule stands upright between the two sphere centres the game gives.
        const btVector3 centre(p.x, p.y + kSweepHeight * 0.5f, kSweepStartZ);
        const btTransform from(btQuaternion::getIdentity(), centre);
        const btTransform to(btQuaternion::getIdentity(), centre + btVector3(0, 0, kSweepDistance));
        RawSweep sweep(from.getOrigin(), to.getOrigin());
        sweep.m_collisionFilterGroup = -1;
        sweep.m_collisionFilterMask = AsInt(Game::ClimberPhysics::kRockSweepMask);
        world->convexSweepTest(sweepShape.get(), from, to, sweep);
        return sweep.hasHit();
    }
    long long Enters() const { return enters; }
    long long Exits() const { return exits; }
};

double PerStep(double v, const Tally& t) { return t.steps ? v / static_cast<double>(t.steps) : 0.0; }

// The two worlds must be the same world: the same sweep hits and trigger contacts.
std::string Differs(const Tally& ours, const Tally& theirs) {
    const double a = static_cast<double>(ours.enters), b = static_cast<double>(theirs.enters);
    if (ours.hits == theirs.hits && std::abs(a - b) <= 0.1 * std::max(a, b) + 5.0) return {};
    return "the two worlds differ: sweep hits " + std::to_string(ours.hits) + " / " + std::to_string(theirs.hits) +
           ", trigger enters " + std::to_string(ours.enters) + " / " + std::to_string(theirs.enters);
}

// Four worlds from one capture, taking turns: ours and raw Bullet without ropes, then ours with
// the team's point-chain ropes and raw Bullet with soft-body ropes of the same segments.
void BM_PhysicsRawBullet(benchmark::State& state) {
    const Capture& capture = TheCapture();
    if (!capture.error.empty()) {
        state.SkipWithError(capture.error.c_str());
        return;
    }
    EngineWorld engineRigid(capture, false), engineRopes(capture, true);
    RawWorld rawRigid(capture, false), rawRopes(capture, true);
    Tally tallies[4];
    int first = 0;
    for (auto _ : state) {
        // Each world plays a block of frames in turn; who goes first changes every block.
        for (int k = 0; k < 4; ++k) {
            const int w = (first + k) % 4;
            Tally& t = tallies[w];
            for (int f = 0; f < kBlockFrames; ++f) {
                if (w == 0) PlayFrame(engineRigid, t);
                else if (w == 1) PlayFrame(rawRigid, t);
                else if (w == 2) PlayFrame(engineRopes, t);
                else PlayFrame(rawRopes, t);
            }
        }
        first = (first + 1) % 4;
    }
    const Tally &ours = tallies[0], &theirs = tallies[1], &oursRoped = tallies[2], &theirsRoped = tallies[3];
    for (const std::string& what : {Differs(ours, theirs), Differs(oursRoped, theirsRoped)})
        if (!what.empty()) {
            state.SkipWithError(what.c_str());
            return;
        }
    const double engine = PerStep(ours.cpu, ours), bullet = PerStep(theirs.cpu, theirs);
    const double engineRoped = PerStep(oursRoped.cpu, oursRoped), bulletRoped = PerStep(theirsRoped.cpu, theirsRoped);
    // CPU microseconds per fixed step, sweeps included; ratios ours / raw Bullet.
    state.counters["rigid_engine_us"] = engine;
    state.counters["rigid_bullet_us"] = bullet;
    state.counters["rigid_ratio"] = bullet > 0.0 ? engine / bullet : 0.0;
    state.counters["rigid_wall_ratio"] = theirs.wall > 0.0 ? ours.wall / theirs.wall : 0.0;
    state.counters["ropes_engine_us"] = engineRoped;
    state.counters["ropes_bullet_us"] = bulletRoped;
    state.counters["ropes_ratio"] = bulletRoped > 0.0 ? engineRoped / bulletRoped : 0.0;
    state.counters["ropes_wall_ratio"] = theirsRoped.wall > 0.0 ? oursRoped.wall / theirsRoped.wall : 0.0;
    // What the ropes add on each side, and the ratio our world had while it kept soft-body
    // ropes: our rigid world plus the soft-body ropes' cost, against raw Bullet with them.
    state.counters["rope_cost_engine_us"] = engineRoped - engine;
    state.counters["rope_cost_softbody_us"] = bulletRoped - bullet;
    state.counters["softbody_era_ratio"] = bulletRoped > 0.0 ? (engine + bulletRoped - bullet) / bulletRoped : 0.0;
    // The step alone, without the sweeps.
    state.counters["rigid_engine_step_us"] = PerStep(ours.stepCpu, ours);
    state.counters["rigid_bullet_step_us"] = PerStep(theirs.stepCpu, theirs);
    state.counters["ropes_engine_step_us"] = PerStep(oursRoped.stepCpu, oursRoped);
    state.counters["ropes_bullet_step_us"] = PerStep(theirsRoped.stepCpu, theirsRoped);
    state.counters["ropes_engine_allocs"] = PerStep(static_cast<double>(oursRoped.allocations), oursRoped);
    state.counters["ropes_bullet_allocs"] = PerStep(static_cast<double>(theirsRoped.allocations), theirsRoped);
    state.counters["sweeps"] = PerStep(static_cast<double>(ours.sweeps), ours);
    state.counters["enters"] = PerStep(static_cast<double>(ours.enters), ours);
    // The engine's step timed inside the game itself over the recorded window (ropes and the
    // game's trigger callbacks included, the sync that the frame's sweeps do left out), and the
    // whole headless frame: how the replayed world compares with the real one.
    state.counters["game_step_us"] = capture.gameSteps > 0.0 ? capture.gameStepMicros / capture.gameSteps : 0.0;
    state.counters["game_frame_us"] = capture.gameFrameMicros;
    int triggers = 0, solids = 0;
    for (const CapturedCollider& k : capture.colliders)
        if (k.enabled) (k.trigger ? triggers : solids) += 1;
    state.counters["bodies"] = static_cast<double>(capture.bodies.size());
    state.counters["joints"] = static_cast<double>(capture.joints.size());
    state.counters["triggers"] = triggers;
    state.counters["solids"] = solids;
    state.counters["ropes"] = static_cast<double>(capture.ropes.size());
    double segments = 0.0, wind = 0.0, winds = 0.0;
    for (const CapturedRope& r : capture.ropes) segments += r.segments;
    for (const FrameRecord& f : capture.frames)
        for (const StepRecord& step : f.steps)
            for (const glm::vec3& a : step.wind) wind += glm::length(a), winds += 1.0;
    state.counters["rope_segments"] = capture.ropes.empty() ? 0.0 : segments / static_cast<double>(capture.ropes.size());
    state.counters["rope_wind"] = winds > 0.0 ? wind / winds : 0.0;  // mean push on a rope, units/s²
    state.counters["frames"] = static_cast<double>(capture.frames.size());
}
BENCHMARK(BM_PhysicsRawBullet)->Unit(benchmark::kMillisecond)->MinTime(4.0);
}  // namespace
