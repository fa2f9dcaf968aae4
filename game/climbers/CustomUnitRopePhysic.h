#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class RigidBody;
class Transform;
}  // namespace Engine

namespace Game {

/// A spring on the climber's physical body part: while the body is limp (its rigid body not
/// kinematic) every physics step pushes it towards the connected object's position lowered by
/// -_verticalOffset, with a force growing with the distance and no damping of its own. Put it on
/// the object of the body's RigidBody (the ragdoll's Body).
class CustomUnitRopePhysic : public Engine::Component {
public:
    /// The object this climber hangs from from now on.
    void Setup(Engine::Transform* connectedObject);
    /// nullptr when none (or destroyed).
    Engine::Transform* ConnectedObject() const;

    // Authoring only.
    void SetVerticalOffset(float offset) { _verticalOffset = offset; }
    void SetStrenght(float strenght) { _strenght = strenght; }

protected:
    void OnCreate() override;
    void FixedUpdate() override;

private:
    float _verticalOffset = -1.0f;
    float _strenght = 1.0f;
    Engine::Ref<Engine::SceneObject> _connectedObject;
    Engine::Ref<Engine::RigidBody> _rb;
};

}  // namespace Game
