#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"

class btTypedConstraint;

namespace Engine {

class RigidBody;
class PhysicsWorld;

/// A ball-and-socket joint with a swing cone and a twist range, between the RigidBody on this
/// object and a connected body (or a fixed point in the world when there is none). The rest
/// pose is the pose of both bodies when the joint is built: at the first physics step after
/// it is enabled or changed, once both bodies are in the world. Bodies joined by a joint do not
/// collide with each other.
class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    /// The other body; not owned. nullptr ties this body to the world.
    RigidBody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(RigidBody* body);
    /// The pivot in this object's local space.
    glm::vec3 Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    /// Twist axis in this object's local space; default +y.
    glm::vec3 Axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);
    /// Half-angle of the swing cone around the axis, degrees 0..180; default 45.
    float SwingLimit() const { return _swingLimit; }
    void SetSwingLimit(float degrees);
    /// Twist either way about the axis, degrees 0..180; default 30.
    float TwistLimit() const { return _twistLimit; }
    void SetTwistLimit(float degrees);
    /// True while the joint acts in the world.
    bool IsBuilt() const { return _constraint != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Changed();

    Ref<RigidBody> _connectedBody;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{0.0f, 1.0f, 0.0f};
    float _swingLimit = 45.0f;
    float _twistLimit = 30.0f;

    // Kept by the physics world.
    std::unique_ptr<btTypedConstraint> _constraint;
    RigidBody* _builtA = nullptr;
    RigidBody* _builtB = nullptr;
    bool _dirty = true;
    bool _registered = false;
};

}  // namespace Engine
