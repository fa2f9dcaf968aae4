/*
 * Keeps the settings of a physics body and mirrors them into a Bullet rigid body while the
 * component is registered with the physics world. Setters store their value first and touch Bullet
 * only when registered, so they work before the body exists. Velocities set earlier wait in
 * pending fields, which the getters also read until registration. Mass, inertia, kinematic state,
 * damping and gravity are pushed together by one routine, which rebuilds them from the stored
 * fields and can therefore run again after a change.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
using namespace PhysicsMath;

namespace {
constexpr float kMinMass = 1e-4f;
// Non-finite input is tested apart because std::clamp would pass NaN through: 1.5 gives 1, NaN
// gives 0.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

RigidBody::RigidBody() = default;
// Defined here, where the Bullet types are complete; the header only forward-declares them, and
// unique_ptr needs the full type to delete.
RigidBody::~RigidBody() = default;

void RigidBody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Warning("RigidBody '" + GetObject().Name() + "': mass " + std::to_string(mass) + " is invalid; using " +
                     std::to_string(std::max(_mass, kMinMass)));
        return;
    }
    // Tiny positive masses are raised to the floor (0.00001 becomes 0.0001), which keeps the
    // division by mass in AddForce well away from zero.
    _mass = std::max(mass, kMinMass);
    if (_registered) ApplyMassProps();
}

void RigidBody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (_registered) GetRuntime().GetModule<PhysicsWorld>().ReAddBody(*this);
}

void RigidBody::SetUseGravity(bool use) {
    _useGravity = use;
    // Also wakes a dynamic body, so one asleep in mid-air starts to fall when gravity is switched
    // on.
    if (_registered) ApplyMassProps();
}

void RigidBody::SetDrag(float drag) {
    _drag = Clamp01(drag);
    // Bullet sets both dampings in one call, so the angular one is passed again unchanged.
    if (_registered) _rb->setDamping(_drag, _angularDrag);
}

void RigidBody::SetAngularDrag(float drag) {
    _angularDrag = Clamp01(drag);
    if (_registered) _rb->setDamping(_drag, _angularDrag);
}

glm::vec3 RigidBody::Velocity() const { return _registered ? ToGlm(_rb->getLinearVelocity()) : _pendingVelocity; }

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (!IsFinite(velocity)) {
        Log::Warning("RigidBody '" + GetObject().Name() + "': ignored a non-finite velocity");
        return;
    }
    if (_isKinematic) return;
    if (!_registered) {
        _pendingVelocity = velocity;
        return;
    }
    _rb->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so a new velocity would have no effect without waking
    // it.
    _rb->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
    return _registered ? ToGlm(_rb->getAngularVelocity()) : _pendingAngularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (!IsFinite(velocity)) {
        Log::Warning("RigidBody '" + GetObject().Name() + "': ignored a non-finite angular velocity");
        return;
    }
    if (_isKinematic) return;
    if (!_registered) {
        _pendingAngularVelocity = velocity;
        return;
    }
    _rb->setAngularVelocity(ToBt(velocity));
    _rb->activate(true);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!IsFinite(force)) {
        Log::Warning("RigidBody '" + GetObject().Name() + "': ignored a non-finite force");
        return;
    }
    if (_isKinematic) return;
    // An impulse is converted with the mass held now: 6 at mass 2 adds 3, and a later SetMass does
    // not rescale it. Force and Acceleration are dropped here.
    if (!_registered) {
        // Outside the world only instant changes make sense; keep them for when it joins.
        if (mode == ForceMode::Impulse) _pendingVelocity += force / _mass;
        else if (mode == ForceMode::VelocityChange) _pendingVelocity += force;
        return;
    }
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force: _rb->applyCentralForce(f); break;
        // Bullet divides force by mass, so multiplying first cancels it: 3 at mass 2 is applied as
        // force 6.
        case ForceMode::Acceleration: _rb->applyCentralForce(f * _mass); break;
        case ForceMode::Impulse: _rb->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: _rb->setLinearVelocity(_rb->getLinearVelocity() + f); break;
    }
    _rb->activate(true);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!IsFinite(torque)) {
        Log::Warning("RigidBody '" + GetObject().Name() + "': ignored a non-finite torque");
        return;
    }
    // Unlike AddForce, no mode is stored for a body outside the world.
    if (_isKinematic || !_registered) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force: _rb->applyTorque(t); break;
        case ForceMode::Impulse: _rb->applyTorqueImpulse(t); break;
        // Per unit of inertia: scale by the body's inertia so the angular change ignores it.
        case ForceMode::Acceleration: _rb->applyTorque(_rb->getInvInertiaTensorWorld().inverse() * t); break;
        case ForceMode::VelocityChange: _rb->setAngularVelocity(_rb->getAngularVelocity() + t); break;
    }
    _rb->activate(true);
}

bool RigidBody::IsSleeping() const { return _registered && !_isKinematic && !_rb->isActive(); }

void RigidBody::WakeUp() {
    if (_registered) _rb->activate(true);
}

void RigidBody::OnEnable() { GetRuntime().GetModule<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDisable() {
    // Without a physics world there is nothing to leave, so a null module is accepted.
    if (PhysicsWorld* world = GetRuntime().FindModule<PhysicsWorld>()) world->RemoveBody(*this);
}

void RigidBody::ApplyMassProps() {
    if (!_rb) return;
    btRigidBody& rb = *_rb;
    if (_isKinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        // Zero mass marks a body static; a kinematic one must stay in the moving set.
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // Keeps Bullet from putting the body to sleep while its transform drives it.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        if (_compound->getNumChildShapes() > 1) {
            _compound->calculateLocalInertia(_mass, inertia);
        } else {
            // No solid collider: a small solid ball, so it still turns sensibly.
            const float i = 0.4f * _mass * 0.25f * 0.25f;
            // Two fifths of mass times radius squared, with radius 0.25: mass 2 gives 0.05 on each
            // axis.
            inertia.setValue(i, i, i);
        }
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(_mass, inertia);
        // activate() cannot leave DISABLE_DEACTIVATION, so a body that was kinematic would never
        // sleep again without this forced change.
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    // setMassProps changes only the local inertia; this refreshes the world-space tensor that
    // torques use.
    rb.updateInertiaTensor();
    rb.setDamping(_drag, _angularDrag);
    if (_useGravity && !_isKinematic) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Must follow setMassProps, since Bullet turns the acceleration into a force using the
        // current mass.
        rb.setGravity(ToBt(GetRuntime().GetModule<PhysicsWorld>().Gravity()));
    } else {
        // Without this flag, Bullet would overwrite the zero gravity with the world's when the
        // body is added.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

}  // namespace Engine
