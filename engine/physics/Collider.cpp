/*
 * Holds a collider's settings and passes changes on to the physics world, which owns the
 * registration. Enabling adds the collider to the world and disabling removes it. In between, a
 * setter stores its value first and then asks the world for the smallest update that fits: a fresh
 * registration, a resync, a filter refresh or a new shape. While unregistered, values are only
 * stored, and AddCollider reads them later.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

// Defined here because the header only forward-declares the Bullet types that the unique_ptr
// members must delete.
Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    if (!_registered) return;
    // A solid joins its body's shape while a trigger stands alone: register afresh.
    PhysicsWorld& world = GetRuntime().GetModule<PhysicsWorld>();
    // Removal also ends the current trigger contacts and queues their exits.
    world.RemoveCollider(*this);
    world.AddCollider(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
    if (!PhysicsMath::IsFinite(center)) {
        Log::Warning("Collider '" + GetObject().Name() + "': ignored a non-finite center");
        return;
    }
    _center = center;
    _syncedVersion = 0;  // re-place at the next sync
    // Only queues the transform; the volume moves at the next step or query, when SyncTransforms
    // runs.
    if (_registered) GetRuntime().GetModule<PhysicsWorld>().Resync(GetTransform());
}

void Collider::SetFilter(const CollisionFilter& filter) {
    if (filter == _filter) return;
    _filter = filter;
    if (_registered) GetRuntime().GetModule<PhysicsWorld>().FilterChanged(*this);
}

void Collider::SetCategoryBits(std::uint32_t bits) {
    CollisionFilter f = _filter;
    f.category = bits;
    SetFilter(f);
}

void Collider::SetMaskBits(std::uint32_t bits) {
    CollisionFilter f = _filter;
    f.mask = bits;
    SetFilter(f);
}

void Collider::SetCollisionGroup(int group) {
    CollisionFilter f = _filter;
    f.group = group;
    SetFilter(f);
}

void Collider::OnEnable() { GetRuntime().GetModule<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
    // Unlike OnEnable, this copes with there being no world.
    if (PhysicsWorld* world = GetRuntime().FindModule<PhysicsWorld>()) world->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    // Every collider of a destroyed tree is switched off by now: tell the other sides while
    // the colliders are still readable.
    if (PhysicsWorld* world = GetRuntime().FindModule<PhysicsWorld>()) world->FlushPendingExits();
}

void Collider::ShapeChanged() {
    if (_registered) GetRuntime().GetModule<PhysicsWorld>().RebuildColliderShape(*this);
}

// Zero passes; negative, NaN and infinite values do not. Setters pass the current value as
// fallback, so a radius of -1 leaves 0.5 at 0.5.
float Collider::CheckedLength(float value, float fallback, std::string_view what) const {
    if (std::isfinite(value) && value >= 0.0f) return value;
    Log::Warning("Collider '" + GetObject().Name() + "': " + std::string(what) + " " + std::to_string(value) +
                 " is invalid; using " + std::to_string(fallback));
    return fallback;
}

}  // namespace Engine
