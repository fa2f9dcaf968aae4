#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RopeSolver.h"

namespace Engine {
namespace {
using namespace PhysicsMath;

// What a Bullet collision object stands for (its user index).
constexpr int kObjCollider = 1;  // a standalone collider (static or trigger)
constexpr int kObjBody = 2;      // a rigid body's compound of solid colliders
// Second user index of a static collider that moved during the current sync.
constexpr int kWakeMark = 0x57414b45;

// Broadphase groups. Static things never pair with static things, which keeps thousands of
// idle markers out of every step; solids of two kinematic bodies have nothing to report either.
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupKinematic = 1 << 1;
constexpr int kGroupMovingTrigger = 1 << 2;
constexpr int kGroupStatic = 1 << 3;
constexpr int kGroupStaticTrigger = 1 << 4;
constexpr int kMaskDynamic = -1;
constexpr int kMaskKinematic = kGroupDynamic | kGroupMovingTrigger | kGroupStaticTrigger;
constexpr int kMaskMovingTrigger =
    kGroupDynamic | kGroupKinematic | kGroupMovingTrigger | kGroupStatic | kGroupStaticTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupMovingTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupMovingTrigger;

constexpr float kMaxQueryDistance = 1.0e5f;

bool NearlySame(const btTransform& a, const btTransform& b) {
    const float dp = (a.getOrigin() - b.getOrigin()).length2();
    const float dq = 1.0f - std::abs(a.getRotation().dot(b.getRotation()));
    return dp < 1e-12f && dq < 1e-9f;
}

btTransform PoseOf(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.GetTransform();
    return ToBt(t.TransformPoint(c.Center()), t.Rotation());
}

btVector3 AbsScale(const glm::vec3& s) { return {std::abs(s.x), std::abs(s.y), std::abs(s.z)}; }

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

// The shortest turn taking +y onto dir (unit).
glm::quat TurnYOnto(const glm::vec3& dir) {
    const glm::vec3 y(0, 1, 0);
    const float d = glm::dot(y, dir);
    if (d < -0.999999f) return glm::angleAxis(3.14159265f, glm::vec3(1, 0, 0));
    const glm::vec3 c = glm::cross(y, dir);
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

bool Accepts(const Collider* c, std::uint32_t categoryMask, bool hitTriggers) {
    return c && c->IsAlive() && (hitTriggers || !c->IsTrigger()) && (categoryMask & c->Filter().category) != 0;
}

// The filter of a whole collision object: a standalone collider's own, or the summary of a
// body's solid colliders. Null for anything else (ropes).
const CollisionFilter* FilterOf(const btCollisionObject* o, const RigidBody** body) {
    *body = nullptr;
    switch (o->getUserIndex()) {
        case kObjCollider: {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            *body = c->AttachedRigidBody();
            return &c->Filter();
        }
        case kObjBody: {
            const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
            *body = b;
            return &PhysicsWorld::FilterOfBody(*b);
        }
        default: return nullptr;
    }
}

// Pairs are filtered once when the broadphase finds them: the world's own groups first (static
// things never meet), then the colliders' filters, and never two parts of one body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const RigidBody* b0;
        const RigidBody* b1;
        const CollisionFilter* f0 = FilterOf(static_cast<const btCollisionObject*>(p0->m_clientObject), &b0);
        const CollisionFilter* f1 = FilterOf(static_cast<const btCollisionObject*>(p1->m_clientObject), &b1);
        if (!f0 || !f1) return true;
        if (b0 && b0 == b1) return false;
        return f0->Meets(*f1);
    }
};

// Inside a body's compound every solid collider is filtered on its own.
bool ChildShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
    const auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return c0->Filter().Meets(c1->Filter());
}
}  // namespace

namespace {
// Bullet's default pools hold 4,096 contact manifolds and collision algorithms (about 4.8 MB
// made up front); a climbing team touches a few hundred pairs at most. A full pool falls back
// to the heap, so the smaller pools only change what is reserved.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}
}  // namespace

namespace {
// Bullet's heap is recycled before the first world is made (and before main: see BulletMemory).
btDefaultCollisionConfiguration* MakeConfig() {
    BulletMemory::Install();
    return new btDefaultCollisionConfiguration(PoolSizes());
}
}  // namespace

PhysicsWorld::PhysicsWorld()
    : _config(MakeConfig()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_config.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _world(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                        _config.get())) {
    // Static colliders are re-boxed when they move, so the world need not re-box them all.
    _world->setForceUpdateAllAabbs(false);
    _pairFilter = std::make_unique<PairFilter>();
    _broadphase->getOverlappingPairCache()->setOverlapFilterCallback(_pairFilter.get());
    // Bullet keeps these two hooks global; they read only our shapes' own colliders.
    gCompoundChildShapePairCallback = ChildShapesMeet;
    gCompoundCompoundChildShapePairCallback = ChildShapesMeet;
    SetGravity(_gravity);
    // Room for the trigger pairs of a climbing team and the holds around it, so that a climb
    // meeting more holds at once than ever before does not grow the step's lists.
    for (auto* list : {&_contacts, &_found, &_merged}) list->reserve(kContactRoom);
    _exits.reserve(kContactRoom);
    _pendingExits.reserve(kContactRoom);
    _flushing.reserve(kContactRoom);
    _enters.reserve(kContactRoom);
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the module goes; anything left is unhooked here so the
    // world never frees with dangling objects inside.
    for (Joint* j : _joints)
        if (j->_constraint) _world->removeConstraint(j->_constraint.get()), j->_constraint.reset();
    for (RopeSolver* r : _ropes) r->Release(), r->_registered = false;
    for (Collider* c : _colliders) {
        c->GetTransform().SetWatcher(nullptr);
        if (c->_standalone && c->_standalone->getBroadphaseHandle()) _world->removeCollisionObject(c->_standalone.get());
        c->_registered = false;
        c->_body = nullptr;
    }
    for (RigidBody* b : _bodies) {
        b->GetTransform().SetWatcher(nullptr);
        if (b->_rb) _world->removeRigidBody(b->_rb.get());
        b->_registered = false;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!IsFinite(gravity)) {
        Log::Warning("Physics: ignored a non-finite gravity");
        return;
    }
    _gravity = gravity;
    _world->setGravity(ToBt(gravity));
}

// Colliders ----------------------------------------------------------------------------------

RigidBody* PhysicsWorld::NearestBody(const Collider& c) const {
    // A registered body is a watched part of its object, listed in component order: only
    // objects with physics parts are looked at, and none of their components is cast.
    for (SceneObject* o = &c.GetObject(); o; o = o->Parent())
        if (const Watched* w = WatchedOf(o->GetTransform()))
            for (const WatchedPart& part : w->parts)
                if (part.body) return part.body;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
    c._shape = c.CreateShape();
    c._shape->setUserPointer(&c);
    c._registered = true;
    c._worldIndex = _colliders.size();
    _colliders.push_back(&c);
    Watch(c.GetTransform(), {&c, nullptr});
    Attach(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!c._registered) return;
    EndContactsOf(c);
    if (!c._isTrigger) {
        if (c._standalone) {
            WakeTouching(*c._standalone);
        } else if (c._body && c._body->_rb) {
            WakeTouching(*c._body->_rb);
            c._body->_rb->activate();
        }
    }
    Detach(c);
    Collider* last = _colliders.back();
    _colliders[c._worldIndex] = last;
    last->_worldIndex = c._worldIndex;
    _colliders.pop_back();
    c._registered = false;
    Unwatch(c.GetTransform(), {&c, nullptr});
    c._standalone.reset();
    c._shape.reset();
}

void PhysicsWorld::RebuildColliderShape(Collider& c) {
    if (!c._registered) return;
    Detach(c);
    c._standalone.reset();
    c._shape = c.CreateShape();
    c._shape->setUserPointer(&c);
    Attach(c);
}

void PhysicsWorld::Attach(Collider& c) {
    const Transform& t = c.GetTransform();
    RigidBody* body = NearestBody(c);
    c._body = body;
    c._resolvedParent = c.GetObject().Parent();
    c._syncedScale = t.LossyScale();
    c._shape->setLocalScaling(AbsScale(c._syncedScale));
    c._syncedVersion = t.Version();

    if (body && !c._isTrigger) {
        const btTransform rel = PoseOf(body->GetTransform()).inverse() * ColliderPose(c);
        body->_compound->addChildShape(rel, c._shape.get());
        body->ApplyMassProps();
        _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body->_rb->getBroadphaseHandle(), _dispatcher.get());
        _world->updateSingleAabb(body->_rb.get());
        SummarizeFilter(*body, false);
        return;
    }
    if (!c._standalone) c._standalone = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c._standalone;
    o.setCollisionShape(c._shape.get());
    o.setUserPointer(&c);
    o.setUserIndex(kObjCollider);
    int flags = 0;
    if (c._isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setWorldTransform(ColliderPose(c));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    int group, mask;
    if (body) {
        group = kGroupMovingTrigger, mask = kMaskMovingTrigger;
    } else if (c._isTrigger) {
        group = kGroupStaticTrigger, mask = kMaskStaticTrigger;
    } else {
        group = kGroupStatic, mask = kMaskStatic;
    }
    _world->addCollisionObject(&o, group, mask);
    // Sleeping objects are skipped by the per-step re-boxing; moving ones stay awake.
    o.forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Detach(Collider& c) {
    if (c._standalone) {
        if (c._standalone->getBroadphaseHandle()) _world->removeCollisionObject(c._standalone.get());
    } else if (c._body && c._body->_compound) {
        RigidBody& body = *c._body;
        body._compound->removeChildShape(c._shape.get());
        body.ApplyMassProps();
        c._body = nullptr;
        if (body._rb->getBroadphaseHandle()) {
            _broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body._rb->getBroadphaseHandle(), _dispatcher.get());
            _world->updateSingleAabb(body._rb.get());
            SummarizeFilter(body, false);
        }
    }
    c._body = nullptr;
}

void PhysicsWorld::FilterChanged(Collider& c) {
    if (c._standalone) {
        if (c._standalone->getBroadphaseHandle()) _world->refreshBroadphaseProxy(c._standalone.get());
    } else if (c._body) {
        SummarizeFilter(*c._body, true);  // its own pairs may have changed inside the body
    }
}

void PhysicsWorld::SummarizeFilter(RigidBody& b, bool refresh) {
    CollisionFilter sum{0, 0, 0};
    bool first = true;
    for (int i = 0; b._compound && i < b._compound->getNumChildShapes(); ++i) {
        const auto* c = static_cast<const Collider*>(b._compound->getChildShape(i)->getUserPointer());
        if (!c) continue;  // the placeholder
        sum.category |= c->_filter.category;
        sum.mask |= c->_filter.mask;
        // One group for the whole body only when every solid shares it.
        sum.group = first || sum.group == c->_filter.group ? c->_filter.group : 0;
        first = false;
    }
    if (sum == b._filter && !refresh) return;
    b._filter = sum;
    // Pairs are filtered when found: drop the body's so they are found again under the new filter.
    if (b._rb && b._rb->getBroadphaseHandle()) _world->refreshBroadphaseProxy(b._rb.get());
}

const CollisionFilter& PhysicsWorld::FilterOfBody(const RigidBody& b) { return b._filter; }

void PhysicsWorld::ResolveSubtree(SceneObject& root) {
    for (Collider* c : root.GetComponentsInChildren<Collider>(true)) {
        if (!c->_registered || NearestBody(*c) == c->_body) continue;
        Detach(*c);
        c->_standalone.reset();
        Attach(*c);
    }
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const Transform& t = c.GetTransform();
    const std::uint64_t version = t.Version();
    if (version == c._syncedVersion) return;
    c._syncedVersion = version;
    if (c.GetObject().Parent() != c._resolvedParent) {
        // Re-parented: it may belong to another body now.
        c._resolvedParent = c.GetObject().Parent();
        if (NearestBody(c) != c._body) {
            Detach(c);
            c._standalone.reset();
            Attach(c);
            return;
        }
    }
    const glm::vec3 scale = t.LossyScale();
    const bool rescaled = scale != c._syncedScale;
    if (rescaled) {
        c._syncedScale = scale;
        c._shape->setLocalScaling(AbsScale(scale));
    }
    if (c._standalone) {
        btCollisionObject& o = *c._standalone;
        o.setWorldTransform(ColliderPose(c));
        _world->updateSingleAabb(&o);
        if (!c._body && !c._isTrigger && o.getUserIndex2() != kWakeMark) {
            o.setUserIndex2(kWakeMark);  // what rests on it must not float in the air
            _wakeFrom.push_back(&o);
        }
        return;
    }
    if (!c._body) return;
    RigidBody& body = *c._body;
    btCompoundShape& compound = *body._compound;
    const btTransform rel = PoseOf(body.GetTransform()).inverse() * ColliderPose(c);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        if (compound.getChildShape(i) != c._shape.get()) continue;
        if (rescaled || !NearlySame(compound.getChildTransform(i), rel)) {
            compound.updateChildTransform(i, rel, true);
            if (rescaled) body.ApplyMassProps();
            _world->updateSingleAabb(body._rb.get());
        }
        break;
    }
}

// Bodies -------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& b) {
    b._compound = std::make_unique<btCompoundShape>();
    b._placeholder = std::make_unique<btEmptyShape>();
    b._compound->addChildShape(btTransform::getIdentity(), b._placeholder.get());
    btRigidBody::btRigidBodyConstructionInfo info(b._mass, nullptr, b._compound.get());
    b._rb = std::make_unique<btRigidBody>(info);
    b._rb->setUserPointer(&b);
    b._rb->setUserIndex(kObjBody);
    const btTransform pose = PoseOf(b.GetTransform());
    b._rb->setWorldTransform(pose);
    b._rb->setInterpolationWorldTransform(pose);
    b._syncedVersion = b.GetTransform().Version();
    b._registered = true;
    b._worldIndex = _bodies.size();
    _bodies.push_back(&b);
    Watch(b.GetTransform(), {nullptr, &b});
    b.ApplyMassProps();
    _world->addRigidBody(b._rb.get(), b._isKinematic ? kGroupKinematic : kGroupDynamic,
                         b._isKinematic ? kMaskKinematic : kMaskDynamic);
    b.ApplyMassProps();  // adding resets the gravity of bodies that use it
    if (!b._isKinematic) {
        b._rb->setLinearVelocity(ToBt(b._pendingVelocity));
        b._rb->setAngularVelocity(ToBt(b._pendingAngularVelocity));
    }
    ResolveSubtree(b.GetObject());
    _jointsDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (!b._registered) return;
    b._pendingVelocity = ToGlm(b._rb->getLinearVelocity());
    b._pendingAngularVelocity = ToGlm(b._rb->getAngularVelocity());
    b._registered = false;
    Unwatch(b.GetTransform(), {nullptr, &b});
    WakeTouching(*b._rb);
    std::vector<Collider*> owned;
    for (Collider* c : _colliders)
        if (c->_body == &b) owned.push_back(c);
    for (Collider* c : owned) {
        Detach(*c);
        c->_standalone.reset();
    }
    DropJointsOf(b);
    _world->removeRigidBody(b._rb.get());
    RigidBody* last = _bodies.back();
    _bodies[b._worldIndex] = last;
    last->_worldIndex = b._worldIndex;
    _bodies.pop_back();
    for (Collider* c : owned) Attach(*c);
    b._rb.reset();
    b._compound.reset();
    b._placeholder.reset();
}

void PhysicsWorld::ReAddBody(RigidBody& b) {
    if (!b._registered) return;
    _world->removeRigidBody(b._rb.get());
    b.ApplyMassProps();
    _world->addRigidBody(b._rb.get(), b._isKinematic ? kGroupKinematic : kGroupDynamic,
                         b._isKinematic ? kMaskKinematic : kMaskDynamic);
    b.ApplyMassProps();
    b._syncedVersion = 0;  // take the transform's pose at the next sync
    Resync(b.GetTransform());
}

void PhysicsWorld::SyncBody(RigidBody& b) {
    const Transform& t = b.GetTransform();
    const std::uint64_t version = t.Version();
    if (version == b._syncedVersion) return;
    b._syncedVersion = version;
    btRigidBody& rb = *b._rb;
    const btTransform pose = PoseOf(t);
    rb.setWorldTransform(pose);
    if (!b._isKinematic) {
        // Someone placed a dynamic body by hand: it jumps there and keeps its velocity.
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
    }
    _world->updateSingleAabb(&rb);
}

void PhysicsWorld::Watched::TransformMoved(Transform&) { world->_moved.push_back(this); }

PhysicsWorld::Watched* PhysicsWorld::WatchedOf(const Transform& t) const {
    // An exact type test, cheaper than a cast through the hierarchy (Watched is final).
    TransformWatcher* watcher = t.Watcher();
    if (!watcher || typeid(*watcher) != typeid(Watched)) return nullptr;
    auto* w = static_cast<Watched*>(watcher);
    return w->world == this && w->transform == &t ? w : nullptr;
}

void PhysicsWorld::Resync(Transform& t) {
    if (Watched* w = WatchedOf(t)) _moved.push_back(w);
}

PhysicsWorld::Watched* PhysicsWorld::NewWatched() {
    _watchedStore.push_back(std::make_unique<Watched>());
    Watched* w = _watchedStore.back().get();
    w->world = this;
    // Every entry may be let go of at once: the lists that take them back never grow later.
    for (auto* list : {&_spareWatched, &_retiredWatched, &_recycledWatched})
        if (list->capacity() < _watchedStore.size()) list->reserve(_watchedStore.capacity());
    return w;
}

void PhysicsWorld::Watch(Transform& t, WatchedPart part) {
    if (Watched* w = WatchedOf(t)) {
        // Another part of the object is watched already: take the list afresh, in component
        // order (the order syncs visit them in). Casts are fine here, at registration.
        SceneObject& o = t.Object();
        w->parts.clear();
        for (size_t i = 0; i < o.ComponentCount(); ++i) {
            Component& c = o.ComponentAt(i);
            if (auto* col = dynamic_cast<Collider*>(&c)) {
                if (col->_registered) w->parts.push_back({col, nullptr});
            } else if (auto* body = dynamic_cast<RigidBody*>(&c)) {
                if (body->_registered) w->parts.push_back({nullptr, body});
            }
        }
        return;
    }
    // The object's first registered part: its list is that part alone. An entry let go of
    // earlier keeps the room of its list, so colliders that come and go (a pooled mountain
    // chunk) register without allocating.
    Watched* w;
    if (!_spareWatched.empty()) {
        w = _spareWatched.back();
        _spareWatched.pop_back();
    } else {
        w = NewWatched();
    }
    w->transform = &t;
    w->parts.clear();
    w->parts.push_back(part);
    t.SetWatcher(w);
}

void PhysicsWorld::Unwatch(Transform& t, WatchedPart part) {
    Watched* w = WatchedOf(t);
    if (!w) return;
    // The rest keep their component order.
    const auto it = std::find_if(w->parts.begin(), w->parts.end(), [&](const WatchedPart& p) {
        return p.collider == part.collider && p.body == part.body;
    });
    if (it != w->parts.end()) w->parts.erase(it);
    if (!w->parts.empty()) return;
    t.SetWatcher(nullptr);
    w->transform = nullptr;  // passed over by the sync it may still be listed for
    _retiredWatched.push_back(w);
}

void PhysicsWorld::ReserveColliders(size_t count) {
    _colliders.reserve(_colliders.size() + count);
    // What Bullet makes for a standalone collider: its object, a simple shape, a broadphase
    // proxy and two tree nodes.
    BulletMemory::Reserve(sizeof(btCollisionObject), count);
    BulletMemory::Reserve(sizeof(btSphereShape), count);
    BulletMemory::Reserve(sizeof(btBoxShape), count);
    BulletMemory::Reserve(sizeof(btDbvtProxy), count);
    BulletMemory::Reserve(sizeof(btDbvtNode), 2 * count);
    // Entries for the transforms that will be watched, each with room for two parts (a
    // collider, and perhaps a body or a second collider).
    _watchedStore.reserve(_watchedStore.size() + count);
    while (_spareWatched.size() < count) {
        Watched* w = NewWatched();
        w->parts.reserve(2);
        _spareWatched.push_back(w);
    }
    _moved.reserve(_moved.size() + count);
    _syncing.reserve(_moved.capacity());
}

void PhysicsWorld::SyncTransforms() {
    // A transform may be listed more than once; the version check makes the repeat free.
    _syncing.swap(_moved);
    // Entries let go of before this sync are listed in _syncing at most: free once it is done.
    _recycledWatched.swap(_retiredWatched);
    for (Watched* w : _syncing) {
        if (!w->transform) continue;  // let go of since it moved
        for (const WatchedPart& part : w->parts) {
            if (part.collider) {
                if (part.collider->_registered) SyncCollider(*part.collider);
            } else if (part.body->_registered) {
                SyncBody(*part.body);
            }
        }
    }
    _syncing.clear();
    _spareWatched.insert(_spareWatched.end(), _recycledWatched.begin(), _recycledWatched.end());
    _recycledWatched.clear();
    WakeTouchingMoved();
}

void PhysicsWorld::WakeTouching(const btCollisionObject& o) {
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        if (m->getBody0() == &o) const_cast<btCollisionObject*>(m->getBody1())->activate();
        else if (m->getBody1() == &o) const_cast<btCollisionObject*>(m->getBody0())->activate();
    }
}

void PhysicsWorld::WakeTouchingMoved() {
    if (_wakeFrom.empty()) return;
    for (int i = 0; i < _dispatcher->getNumManifolds(); ++i) {
        btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* o0 = const_cast<btCollisionObject*>(m->getBody0());
        auto* o1 = const_cast<btCollisionObject*>(m->getBody1());
        if (o0->getUserIndex2() == kWakeMark) o1->activate();
        if (o1->getUserIndex2() == kWakeMark) o0->activate();
    }
    for (btCollisionObject* o : _wakeFrom) o->setUserIndex2(0);
    _wakeFrom.clear();
}

void PhysicsWorld::WriteBackBodies() {
    _writeOrder.clear();
    for (RigidBody* b : _bodies)
        if (!b->_isKinematic && b->_rb->isActive()) _writeOrder.emplace_back(Depth(b->GetObject()), b);
    // Parents first, so a child body's world pose is not moved again by its parent's.
    std::sort(_writeOrder.begin(), _writeOrder.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second->_worldIndex < y.second->_worldIndex;
    });
    for (auto [depth, b] : _writeOrder) {
        const btTransform& pose = b->_rb->getWorldTransform();
        Transform& t = b->GetTransform();
        t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
        b->_syncedVersion = t.Version();
    }
}

// Joints -------------------------------------------------------------------------------------

void PhysicsWorld::AddJoint(Joint& j) {
    _joints.push_back(&j);
    j._dirty = true;
    _jointsDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    if (j._constraint) _world->removeConstraint(j._constraint.get());
    j._constraint.reset();
    j._builtA = j._builtB = nullptr;
    std::erase(_joints, &j);
}

void PhysicsWorld::DropJointsOf(const RigidBody& b) {
    for (Joint* j : _joints) {
        if (j->_builtA != &b && j->_builtB != &b) continue;
        if (j->_constraint) _world->removeConstraint(j->_constraint.get());
        j->_constraint.reset();
        j->_builtA = j->_builtB = nullptr;
        j->_dirty = true;
        _jointsDirty = true;
    }
}

void PhysicsWorld::BuildJoints() {
    if (!_jointsDirty) return;
    _jointsDirty = false;
    for (Joint* j : _joints) {
        if (!j->_dirty) continue;
        if (j->_constraint) {
            _world->removeConstraint(j->_constraint.get());
            j->_constraint.reset();
        }
        RigidBody* a = j->GetComponent<RigidBody>();
        RigidBody* b = j->_connectedBody.Get();
        const bool wantsBody = j->_connectedBody.Id().index != 0;
        if (!a || !a->_registered || (wantsBody && (!b || !b->_registered)) || a == b) {
            _jointsDirty = true;  // try again once the bodies are there
            continue;
        }
        const Transform& t = j->GetTransform();
        const btTransform poseA = PoseOf(a->GetTransform());
        const glm::vec3 axis = glm::length(j->_axis) > 1e-6f ? glm::normalize(j->_axis) : glm::vec3(0, 1, 0);
        // The cone twists about its frame's x axis: turn x onto the joint axis.
        const glm::quat xToY = glm::angleAxis(1.5707963f, glm::vec3(0, 0, 1));
        const glm::quat frameRot = TurnYOnto(axis) * xToY;
        const glm::vec3 pivotWorld = t.TransformPoint(j->_anchor);
        const btTransform frameWorld = ToBt(pivotWorld, t.Rotation() * frameRot);
        const btTransform frameA = poseA.inverse() * frameWorld;
        btConeTwistConstraint* c;
        if (b) {
            const btTransform frameB = PoseOf(b->GetTransform()).inverse() * frameWorld;
            c = new btConeTwistConstraint(*a->_rb, *b->_rb, frameA, frameB);
        } else {
            c = new btConeTwistConstraint(*a->_rb, frameA);
        }
        constexpr float kDegToRad = 0.017453292f;
        const float swing = std::clamp(j->_swingLimit, 0.0f, 180.0f) * kDegToRad;
        const float twist = std::clamp(j->_twistLimit, 0.0f, 180.0f) * kDegToRad;
        c->setLimit(swing, swing, twist);
        j->_constraint.reset(c);
        j->_builtA = a;
        j->_builtB = b;
        j->_dirty = false;
        _world->addConstraint(c, true);
        a->_rb->activate(true);
        if (b) b->_rb->activate(true);
    }
}

// Ropes --------------------------------------------------------------------------------------

void PhysicsWorld::AddRope(RopeSolver& r) {
    _ropes.push_back(&r);
    r._dirty = true;
}

void PhysicsWorld::RemoveRope(RopeSolver& r) {
    r.Release();
    std::erase(_ropes, &r);
}

// Step ---------------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    _lastStep = dt;
    FlushPendingExits();
    SyncTransforms();
    BuildJoints();
    // Ropes are decoration that nothing meets: they step on their own, beside the world.
    RopeSolver::SimulateAll(_ropes.data(), _ropes.size(), _gravity, dt);
    // One step of exactly dt: the runtime already keeps the fixed-step clock.
    _world->stepSimulation(dt, 0);
    WriteBackBodies();
    UpdateContacts();
}

void PhysicsWorld::LateUpdate(float, float) { FlushPendingExits(); }

// Contacts -----------------------------------------------------------------------------------

std::uint64_t PhysicsWorld::KeyPart(const Collider& c) {
    const ObjectId id = c.Id();
    return (std::uint64_t{id.index} << 32) | id.generation;
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider& a, const Collider& b) {
    const std::uint64_t ka = KeyPart(a), kb = KeyPart(b);
    return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    switch (object->getUserIndex()) {
        case kObjCollider: return static_cast<Collider*>(object->getUserPointer());
        case kObjBody: {
            const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
            if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
            return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
        }
        default: return nullptr;
    }
}

void PhysicsWorld::UpdateContacts() {
    auto isTrigger = [](const btCollisionObject* o) {
        return o->getUserIndex() == kObjCollider && static_cast<const Collider*>(o->getUserPointer())->_isTrigger;
    };
    _found.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!isTrigger(o0) && !isTrigger(o1)) continue;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > 0.0f) continue;
            Collider* a = ColliderOf(o0, pt.m_index0);
            Collider* b = ColliderOf(o1, pt.m_index1);
            if (!a || !b || a == b || !(a->_isTrigger || b->_isTrigger)) continue;
            if ((a->_body && a->_body == b->_body) || !a->_filter.Meets(b->_filter)) continue;
            const PairKey key = KeyOf(*a, *b);
            if (KeyPart(*a) != key.a) std::swap(a, b);
            _found.push_back({key, Contact{a, b, BodyObjectOf(*a), BodyObjectOf(*b)}});
        }
    }
    std::sort(_found.begin(), _found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    _found.erase(std::unique(_found.begin(), _found.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                 _found.end());

    _exits.clear();
    _enters.clear();
    _merged.clear();
    size_t i = 0, j = 0;
    while (i < _contacts.size() || j < _found.size()) {
        if (i < _contacts.size() && (j == _found.size() || _contacts[i].first < _found[j].first)) {
            _exits.push_back(_contacts[i].second);
            ++i;
        } else if (j < _found.size() && (i == _contacts.size() || _found[j].first < _contacts[i].first)) {
            _merged.push_back(_found[j]);
            _enters.push_back(_found[j].first);
            ++j;
        } else {
            _merged.push_back(_contacts[i]);
            ++i;
            ++j;
        }
    }
    _contacts.swap(_merged);
    if (_exits.empty() && _enters.empty()) return;

    // Callbacks may end, start or destroy anything, so work on copies and look pairs up again.
    std::vector<Contact> exits;
    exits.swap(_exits);
    std::vector<PairKey> enters;
    enters.swap(_enters);
    for (const Contact& e : exits) {
        if (e.notifiedA) Deliver(*e.a, e.bodyA, *e.b, false);
        if (e.notifiedB) Deliver(*e.b, e.bodyB, *e.a, false);
    }
    for (const PairKey& key : enters) {
        auto* c = FindContact(key);
        if (!c) continue;  // ended by an earlier callback
        c->second.notifiedA = true;
        const Contact pair = c->second;
        Deliver(*pair.a, pair.bodyA, *pair.b, true);
        c = FindContact(key);
        if (!c) continue;
        c->second.notifiedB = true;
        Deliver(*pair.b, pair.bodyB, *pair.a, true);
    }
    FlushPendingExits();
    if (_exits.empty()) _exits.swap(exits);
    if (_enters.empty()) _enters.swap(enters);
}

std::pair<PhysicsWorld::PairKey, PhysicsWorld::Contact>* PhysicsWorld::FindContact(const PairKey& key) {
    auto it = std::lower_bound(_contacts.begin(), _contacts.end(), key,
                               [](const auto& entry, const PairKey& k) { return entry.first < k; });
    return it != _contacts.end() && it->first == key ? &*it : nullptr;
}

void PhysicsWorld::EndContactsOf(Collider& c) {
    std::erase_if(_contacts, [&](const auto& entry) {
        if (entry.second.a != &c && entry.second.b != &c) return false;
        _pendingExits.push_back(entry.second);
        return true;
    });
}

void PhysicsWorld::FlushPendingExits() {
    // Inside a callback the colliders it destroys stay readable until the frame step ends, so
    // their exits wait until every receiver of the current event has heard it.
    if (_delivering > 0) return;
    while (!_pendingExits.empty()) {
        _flushing.swap(_pendingExits);
        for (const Contact& e : _flushing) {
            if (e.notifiedA) Deliver(*e.a, e.bodyA, *e.b, false);
            if (e.notifiedB) Deliver(*e.b, e.bodyB, *e.a, false);
        }
        _flushing.clear();
    }
}

void PhysicsWorld::BeforeDestroy(SceneObject& root) {
    // Inside a trigger callback the receivers of the current event have not all heard it yet:
    // those exits wait for it to finish (the colliders stay readable until the frame step ends).
    if (_contacts.empty() || _delivering > 0) return;
    const Transform& top = root.GetTransform();
    auto inTree = [&](const SceneObject* o) { return o && o->GetTransform().IsChildOf(top); };
    std::vector<Contact> ended;  // a destroy, not a steady step: a local list is fine
    std::erase_if(_contacts, [&](const auto& entry) {
        const Contact& c = entry.second;
        if (!inTree(&c.a->GetObject()) && !inTree(&c.b->GetObject())) return false;
        ended.push_back(c);
        return true;
    });
    // Only the sides that stay hear it; a dying collider's body outside the tree hears it too.
    for (const Contact& e : ended) {
        const bool aGoes = inTree(&e.a->GetObject()), bGoes = inTree(&e.b->GetObject());
        if (e.notifiedA && (!aGoes || (e.bodyA && !inTree(e.bodyA.Get()))))
            Deliver(*e.a, aGoes && inTree(e.bodyA.Get()) ? Ref<SceneObject>() : e.bodyA, *e.b, false, !aGoes);
        if (e.notifiedB && (!bGoes || (e.bodyB && !inTree(e.bodyB.Get()))))
            Deliver(*e.b, bGoes && inTree(e.bodyB.Get()) ? Ref<SceneObject>() : e.bodyB, *e.a, false, !bGoes);
    }
}

Ref<SceneObject> PhysicsWorld::BodyObjectOf(const Collider& c) {
    if (!c._body || &c._body->GetObject() == &c.GetObject()) return {};
    return Ref<SceneObject>(&c._body->GetObject());
}

void PhysicsWorld::Deliver(Collider& to, const Ref<SceneObject>& toBody, Collider& other, bool enter,
                           bool toOwnObject) {
    SceneObject* objects[2] = {toOwnObject ? &to.GetObject() : nullptr, toBody.Get()};
    // The receivers as they stand now, on top of any delivery in progress below this one.
    const size_t from = _receivers.size();
    for (SceneObject* o : objects) {
        if (!o || !o->IsAlive()) continue;
        for (size_t i = 0; i < o->ComponentCount(); ++i) _receivers.emplace_back(&o->ComponentAt(i));
    }
    const size_t end = _receivers.size();
    ++_delivering;
    for (size_t i = from; i < end; ++i) {
        Component* c = _receivers[i].Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (enter) RunHook(*c, "OnTriggerEnter", [c, &other] { c->OnTriggerEnter(other); });
        else RunHook(*c, "OnTriggerExit", [c, &other] { c->OnTriggerExit(other); });
    }
    --_delivering;
    _receivers.resize(from);
}

// Queries ------------------------------------------------------------------------------------

namespace {
const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& r) { return r.m_collisionObject; }
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& r) { return r.m_hitCollisionObject; }

// Closest-hit query (ray or sweep) that skips colliders by layer and trigger flag.
template <class Base, class Result>
struct FilteredQuery : Base {
    FilteredQuery(const btVector3& from, const btVector3& to, const PhysicsWorld& w, std::uint32_t mask, bool triggers,
                  Collider* (*colliderOf)(const PhysicsWorld&, const btCollisionObject*, int))
        : Base(from, to), world(w), categoryMask(mask), hitTriggers(triggers), lookup(colliderOf) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!Base::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kObjCollider) return Accepts(lookup(world, o, -1), categoryMask, hitTriggers);
        return o->getUserIndex() == kObjBody &&
               (PhysicsWorld::FilterOfBody(*static_cast<const RigidBody*>(o->getUserPointer())).category & categoryMask) != 0;
    }
    btScalar addSingleResult(Result& r, bool normalInWorldSpace) override {
        Collider* c = lookup(world, HitObject(r), r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!Accepts(c, categoryMask, hitTriggers)) return this->m_closestHitFraction;
        collider = c;
        return Base::addSingleResult(r, normalInWorldSpace);
    }
    /// Copies the closest accepted hit into `hit`; false (hit untouched) when there was none.
    bool Fill(float reach, PhysicsHit& hit) const {
        if (!this->hasHit() || !collider) return false;
        hit.point = ToGlm(this->m_hitPointWorld);
        hit.normal = glm::normalize(ToGlm(this->m_hitNormalWorld));
        hit.distance = this->m_closestHitFraction * reach;
        hit.collider = collider;
        hit.rigidBody = collider->AttachedRigidBody();
        return true;
    }
    const PhysicsWorld& world;
    std::uint32_t categoryMask;
    bool hitTriggers;
    Collider* (*lookup)(const PhysicsWorld&, const btCollisionObject*, int);
    Collider* collider = nullptr;
};
using RayQuery = FilteredQuery<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepQuery = FilteredQuery<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;
}  // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, PhysicsHit& hit,
                           std::uint32_t categoryMask, bool hitTriggers) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    const glm::vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    SyncTransforms();
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    auto lookup = [](const PhysicsWorld& w, const btCollisionObject* o, int i) { return w.ColliderOf(o, i); };
    RayQuery query(from, to, *this, categoryMask, hitTriggers, lookup);
    query.m_collisionFilterGroup = kGroupDynamic;
    query.m_collisionFilterMask = -1;
    _world->rayTest(from, to, query);
    return query.Fill(reach, hit);
}

bool PhysicsWorld::CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius, const glm::vec3& direction,
                               float maxDistance, PhysicsHit& hit, std::uint32_t categoryMask, bool hitTriggers) {
    if (!IsFinite(point1) || !IsFinite(point2) || !IsFinite(direction) || !(radius > 0.0f) || !IsFinite(radius) ||
        std::isnan(maxDistance) || !(maxDistance > 0.0f))
        return false;
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    const glm::vec3 dir = direction / len;
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    SyncTransforms();

    const glm::vec3 axis = point2 - point1;
    const float height = glm::length(axis);
    const glm::quat rot = height > 1e-6f ? TurnYOnto(axis / height) : glm::quat(1, 0, 0, 0);
    const glm::vec3 centre = (point1 + point2) * 0.5f;
    btCapsuleShape capsule(radius, height);
    const btTransform from = ToBt(centre, rot);
    const btTransform to = ToBt(centre + dir * reach, rot);
    auto lookup = [](const PhysicsWorld& w, const btCollisionObject* o, int i) { return w.ColliderOf(o, i); };
    SweepQuery query(from.getOrigin(), to.getOrigin(), *this, categoryMask, hitTriggers, lookup);
    query.m_collisionFilterGroup = kGroupDynamic;
    query.m_collisionFilterMask = -1;
    _world->convexSweepTest(&capsule, from, to, query);
    return query.Fill(reach, hit);
}

}  // namespace Engine
