#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/EngineObject.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsHit.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace Engine {

class Collider;
class Component;
class Joint;
class RigidBody;
class RopeSolver;

/// The runtime's physics world (one per runtime, a module: Runtime::GetModule<PhysicsWorld>()).
/// Stepped once per fixed step, after the components' FixedUpdate:
///  1. colliders and kinematic bodies are brought to their transforms: only those whose
///     transforms moved since the last sync are visited, so idle markers cost nothing;
///  2. ropes take their anchors and wind; the world advances one step;
///  3. dynamic bodies write their poses to their transforms (parents before children);
///  4. trigger contacts are compared with the last step: OnTriggerExit for pairs that parted,
///     then OnTriggerEnter for new ones, each to the components of both objects.
///
/// Trigger rules: only pairs with at least one trigger report, once per enter and once per
/// exit. Pairs and queries obey the colliders' CollisionFilter; colliders of one rigid body
/// never meet each other. Two static colliders (no rigid body) never meet, so idle markers cost nothing per
/// step. A collider that is disabled, deactivated or destroyed ends its contacts at once: the
/// other side receives OnTriggerExit with it (before the end of the frame step, while it is
/// still readable); the side that went away is called only where its components are still
/// enabled (a plain collider switch-off), never once it is being destroyed or deactivated.
/// Callbacks go to enabled components of active objects only.
class PhysicsWorld : public RuntimeModule {
public:
    ModulePhase Phase() const override { return ModulePhase::Physics; }
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Units per second squared; default (0, -9.81, 0).
    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);

    /// Nearest collider along a ray. Triggers are skipped unless hitTriggers, and so is every
    /// collider without a category bit in categoryMask.
    /// Returns false (hit untouched) when nothing lies within maxDistance.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, PhysicsHit& hit,
                 std::uint32_t categoryMask = kAllCategories, bool hitTriggers = false);
    /// Sweeps a capsule (end-sphere centres point1 and point2, radius) along direction for up to
    /// maxDistance and reports the nearest collider it would touch, filtered as Raycast. A collider the capsule already overlaps at its start may be reported at
    /// distance 0. Returns false (hit untouched) when nothing is touched.
    bool CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius, const glm::vec3& direction,
                     float maxDistance, PhysicsHit& hit, std::uint32_t categoryMask = kAllCategories,
                     bool hitTriggers = false);

    /// Makes room for at least this many more colliders (each a box or sphere on an object of
    /// its own) to register without allocating: for content that comes and goes during play,
    /// such as a mountain chunk. What is already spare counts.
    void ReserveColliders(size_t count);

    /// Brings colliders and kinematic bodies to their transforms now; queries and the step do
    /// this themselves.
    void SyncTransforms();

    /// Trigger pairs touching as of the last step.
    size_t TriggerContactCount() const { return _contacts.size(); }
    /// Registered colliders, bodies and ropes (for diagnostics and tests).
    size_t ColliderCount() const { return _colliders.size(); }
    size_t BodyCount() const { return _bodies.size(); }

    /// The summary filter of a body's solid colliders (for the world's own filters).
    static const CollisionFilter& FilterOfBody(const RigidBody& b);

    void PhysicsStep(float dt) override;
    /// Ends the frame step by reporting contacts ended by colliders switched off this frame.
    void LateUpdate(float dt, float unscaledDt) override;
    /// Ends the contacts of every collider in a tree about to be destroyed and tells the sides
    /// outside it at once, while the tree is still whole: a limb that lets go of a hold on a
    /// dying chunk can still take its own objects back out of it.
    void BeforeDestroy(SceneObject& root) override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;
    friend class RopeSolver;

    struct PairKey {
        std::uint64_t a, b;
        auto operator<=>(const PairKey&) const = default;  // NOLINT(modernize-use-nullptr): tidy misreads the defaulted comparison
    };
    struct Contact {
        Collider* a;  // raw: still readable until the end of the frame step it ends in
        Collider* b;
        Ref<SceneObject> bodyA;  // the rigid body objects that hear it too, when they differ
        Ref<SceneObject> bodyB;
        bool notifiedA = false;
        bool notifiedB = false;
    };

    // Registration, called by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RebuildColliderShape(Collider& c);
    void FilterChanged(Collider& c);
    void SummarizeFilter(RigidBody& b, bool refresh);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void ReAddBody(RigidBody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void AddRope(RopeSolver& r);
    void RemoveRope(RopeSolver& r);

    // Collider placement.
    RigidBody* NearestBody(const Collider& c) const;
    void Attach(Collider& c);
    void Detach(Collider& c);
    void ResolveSubtree(SceneObject& root);
    void SyncCollider(Collider& c);
    void SyncBody(RigidBody& b);
    void PlaceStandalone(Collider& c);
    void AddStandaloneToWorld(Collider& c);
    struct WatchedPart {
        Collider* collider;  // one of the two is set
        RigidBody* body;
    };
    struct Watched;
    /// The entry watching this transform, or nullptr.
    Watched* WatchedOf(const Transform& t) const;
    Watched* NewWatched();
    /// Call after part was registered: its transform is visited at syncs from now on.
    void Watch(Transform& t, WatchedPart part);
    /// Call after part was unregistered.
    void Unwatch(Transform& t, WatchedPart part);
    /// Visits this transform at the next sync even though it did not move.
    void Resync(Transform& t);
    /// Wakes the bodies that touch this object (something they rest on went away or moved).
    void WakeTouching(const btCollisionObject& o);
    void WakeTouchingMoved();

    // Joints.
    void BuildJoints();
    void DropJointsOf(const RigidBody& b);

    // Steps.
    void WriteBackBodies();
    void UpdateContacts();
    void EndContactsOf(Collider& c);
    void FlushPendingExits();
    /// toOwnObject false: only the body object hears it (the collider's own object is going away).
    void Deliver(Collider& to, const Ref<SceneObject>& toBody, Collider& other, bool enter, bool toOwnObject = true);
    static Ref<SceneObject> BodyObjectOf(const Collider& c);
    std::pair<PairKey, Contact>* FindContact(const PairKey& key);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    static std::uint64_t KeyPart(const Collider& c);
    static PairKey KeyOf(const Collider& a, const Collider& b);

    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _pairFilter;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};

    std::vector<Collider*> _colliders;
    std::vector<RigidBody*> _bodies;
    std::vector<Joint*> _joints;
    std::vector<RopeSolver*> _ropes;
    std::vector<std::pair<PairKey, Contact>> _contacts;  // sorted by key
    std::vector<Contact> _pendingExits;
    /// The physics parts (registered colliders and bodies) of one object, in component order.
    /// It is the object's transform's watcher, so a moved transform leads straight to its
    /// parts, without a lookup.
    struct Watched final : TransformWatcher {
        PhysicsWorld* world = nullptr;
        Transform* transform = nullptr;  // nullptr while spare or retired
        std::vector<WatchedPart> parts;
        void TransformMoved(Transform& t) override;
    };
    std::vector<Watched*> _moved;  // entries whose transforms moved since the last sync
    std::vector<std::unique_ptr<Watched>> _watchedStore;  // every entry made, in use or not
    std::vector<Watched*> _spareWatched;
    // Let go of since the last sync: they may still be listed in _moved, so they are used
    // again only once that sync has passed them by.
    std::vector<Watched*> _retiredWatched, _recycledWatched;
    bool _jointsDirty = false;
    int _delivering = 0;  // callbacks in progress: exits they cause wait until they return
    float _lastStep = 0.02f;

    static constexpr size_t kContactRoom = 256;
    // Scratch buffers kept between steps so a step allocates nothing once warm.
    std::vector<std::pair<PairKey, Contact>> _found;
    std::vector<Contact> _exits;
    std::vector<PairKey> _enters;
    std::vector<std::pair<int, RigidBody*>> _writeOrder;  // depth, body
    std::vector<std::pair<PairKey, Contact>> _merged;
    std::vector<Contact> _flushing;
    std::vector<Ref<Component>> _receivers;  // a stack: each delivery uses its own top slice
    std::vector<Watched*> _syncing;
    std::vector<btCollisionObject*> _wakeFrom;
};

}  // namespace Engine
