/*
 * Applies a spring force to its object's rigid body on each physics step, aiming at a point read
 * afresh from the connected object, so the pull follows that object as it moves.
 */
#include "game/climbers/CustomUnitRopePhysic.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/RigidBody.h"

namespace Game {

void CustomUnitRopePhysic::OnCreate() { _rb = GetComponent<Engine::RigidBody>(); }

void CustomUnitRopePhysic::Setup(Engine::Transform* connectedObject) {
    _connectedObject = connectedObject ? &connectedObject->Object() : nullptr;
}

Engine::Transform* CustomUnitRopePhysic::ConnectedObject() const {
    if (auto* o = _connectedObject.Get()) return &o->GetTransform();
    return nullptr;
}

void CustomUnitRopePhysic::FixedUpdate() {
    Engine::RigidBody* rb = _rb.Get();
    Engine::Transform* connected = ConnectedObject();
    if (!rb || rb->IsKinematic() || !connected) return;
    glm::vec3 rest = connected->Position();
    // With the default offset of -1, an object at y 5 puts the rest point at y 4.
    rest.y += _verticalOffset;
    const float step = GetRuntime().GetTime().FixedDeltaTime();
    rb->AddForce((rest - GetTransform().Position()) * (_strenght * step), Engine::ForceMode::Force);
}

}  // namespace Game
