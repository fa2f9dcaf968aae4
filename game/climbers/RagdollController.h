#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/tween/Sequence.h"

namespace Engine {
class Collider;
class RigidBody;
class Transform;
}  // namespace Engine

namespace Game {

/// Switches the climber's body between animated (rigid bodies kinematic, ragdoll colliders
/// off: the authored state) and limp (physics moves the body). Recovery eases Body back to its
/// rest pose in 0.2 s with the physics still on, and switches the physics off at its end.
class RagdollController : public Engine::Component {
public:
    void EnableRagdoll();
    /// Eases the body back to its pose; the returned sequence completes once it stands.
    Engine::Sequence DisableRagdoll();
    /// True while the ragdoll's physics is on (from a fall to the end of the recovery).
    bool IsRagdoll() const { return _isRagdoll; }
    /// The body's root bone, which the climber below hangs from; this object's own transform
    /// when not authored.
    Engine::Transform* Body() const;
    void SetBody(Engine::Transform* body);

    /// Authoring: switches the physics off at once (the animated state).
    void DisableRagdollEditor();
    /// Authoring: takes every solid collider among the descendants, and the rigid bodies on
    /// their objects, as ragdoll parts (trigger volumes such as the limbs', and the kinematic
    /// bodies that carry them, are not body parts). Runs at creation when no parts were set.
    void GetRagdollPartsInChildrent();
    void SetColliders(std::vector<Engine::Collider*> colliders);
    void SetRigidBodies(std::vector<Engine::RigidBody*> rbs);
    const std::vector<Engine::Ref<Engine::Collider>>& Colliders() const { return _colliders; }
    const std::vector<Engine::Ref<Engine::RigidBody>>& RigidBodies() const { return _rbs; }
    /// The collision group every collider of this climber shares (limb triggers included), so
    /// its own parts never meet; given at creation, unique within the runtime.
    int CollisionGroup() const { return _collisionGroup; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetPhysics(bool on);
    bool IsListed(const Engine::RigidBody* rb) const;

    Engine::Ref<Engine::SceneObject> _body;
    std::vector<Engine::Ref<Engine::Collider>> _colliders;
    std::vector<Engine::Ref<Engine::RigidBody>> _rbs;
    Engine::Sequence _bodySequence;
    glm::vec3 _bodyDefaultPos{0.0f};
    glm::vec3 _bodyEulerAngles{0.0f};
    bool _isRagdoll = false;
    int _collisionGroup = 0;
};

}  // namespace Game
