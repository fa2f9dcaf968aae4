/*
 * Stores a joint's settings and marks it for building, while the constraint itself is made by
 * PhysicsWorld::BuildJoints during a step. Several changes between two steps therefore cost one
 * rebuild. Each rebuild, even for a new limit, takes the bodies' current poses as the rest pose.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

Joint::Joint() = default;
Joint::~Joint() = default;

void Joint::SetConnectedBody(RigidBody* body) {
    _connectedBody = body;
    Changed();
}

void Joint::SetAnchor(const glm::vec3& anchor) {
    if (!PhysicsMath::IsFinite(anchor)) {
        Log::Warning("Joint '" + GetObject().Name() + "': ignored a non-finite anchor");
        return;
    }
    _anchor = anchor;
    Changed();
}

void Joint::SetAxis(const glm::vec3& axis) {
    // BuildJoints normalizes the axis, so one with almost no length has no usable direction.
    if (!PhysicsMath::IsFinite(axis) || glm::length(axis) < 1e-6f) {
        Log::Warning("Joint '" + GetObject().Name() + "': ignored a zero or non-finite axis");
        return;
    }
    _axis = axis;
    Changed();
}

void Joint::SetSwingLimit(float degrees) {
    // 200 becomes 180 and -5 becomes 0; NaN or infinity keeps the old limit.
    if (std::isfinite(degrees)) _swingLimit = degrees < 0 ? 0 : (degrees > 180 ? 180 : degrees);
    Changed();
}

void Joint::SetTwistLimit(float degrees) {
    if (std::isfinite(degrees)) _twistLimit = degrees < 0 ? 0 : (degrees > 180 ? 180 : degrees);
    Changed();
}

void Joint::Changed() {
    // Both flags matter: this one selects the joint, and the world's lets BuildJoints look through
    // its list at all.
    _dirty = true;
    if (_registered) GetRuntime().GetModule<PhysicsWorld>()._jointsDirty = true;
}

void Joint::OnEnable() {
    _registered = true;
    GetRuntime().GetModule<PhysicsWorld>().AddJoint(*this);
}

void Joint::OnDisable() {
    _registered = false;
    if (PhysicsWorld* world = GetRuntime().FindModule<PhysicsWorld>()) world->RemoveJoint(*this);
}

}  // namespace Engine
