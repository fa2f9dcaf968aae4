#pragma once
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/physics/Collider.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace Engine {

class PhysicsWorld;

/// How RigidBody::AddForce reads its vector.
enum class ForceMode {
    /// Newtons, applied over the next physics step.
    Force = 0,
    /// Units per second squared, whatever the mass, over the next physics step.
    Acceleration = 1,
    /// Newton-seconds, applied at once.
    Impulse = 2,
    /// Units per second, whatever the mass, applied at once.
    VelocityChange = 3,
};

/// Puts its object under physics. A dynamic body is moved by gravity, forces, contacts and
/// joints and writes its pose back to the transform after every physics step; a kinematic
/// body follows its transform and ignores forces, but still pushes dynamic bodies and carries
/// its triggers. The solid colliders of the object and its descendants (up to the next body)
/// form its shape.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    /// Kilograms; default 1. Non-positive or non-finite values are rejected with a warning.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    /// Whether the world's gravity acts on this body; default true.
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    /// Fraction of the linear velocity lost per second, 0..1; default 0.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    /// Fraction of the angular velocity lost per second, 0..1; default 0.05.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    /// World units per second. For a kinematic body, the velocity of its last move.
    glm::vec3 Velocity() const;
    /// Ignored by kinematic bodies.
    void SetVelocity(const glm::vec3& velocity);
    /// Radians per second, world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    /// Pushes the body's centre. Kinematic bodies ignore every force; a non-finite vector is
    /// rejected with a warning. Force and Acceleration act on the next physics step only.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// Turns the body, world axes; Force mode is newton-metres over the next step, Impulse is
    /// applied at once. The other modes are read the same way per unit of inertia.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    /// True while the body sleeps (at rest, not simulated until touched or pushed).
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Joint;

    void ApplyMassProps();

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    glm::vec3 _pendingVelocity{0.0f};         // set before the body joined the world
    glm::vec3 _pendingAngularVelocity{0.0f};

    // Kept by the physics world while registered.
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btCollisionShape> _placeholder;  // keeps the compound's bounds sane when empty
    std::unique_ptr<btRigidBody> _rb;
    std::uint64_t _syncedVersion = 0;
    CollisionFilter _filter{0, 0, 0};  // what its solid colliders together are and meet
    size_t _worldIndex = 0;
    bool _registered = false;
};

}  // namespace Engine
