#pragma once
#include <glm/glm.hpp>

namespace Engine {

class Collider;
class RigidBody;

/// The nearest hit of a ray or shape sweep. Transient: the collider pointer is valid for the
/// current frame step only; keep a Ref<Collider> to hold on to it.
struct PhysicsHit {
    /// World position of the contact.
    glm::vec3 point{0.0f};
    /// World surface normal of the hit collider at the contact, unit length.
    glm::vec3 normal{0.0f};
    /// World units travelled along the cast direction before the contact.
    float distance = 0.0f;
    /// The collider hit; not owned.
    Collider* collider = nullptr;
    /// The rigid body the collider belongs to, or nullptr; not owned.
    RigidBody* rigidBody = nullptr;
};

}  // namespace Engine
