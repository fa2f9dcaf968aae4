#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

class RigidBody;
class PhysicsWorld;

/// Every category bit: the default mask of a collider and of a query.
inline constexpr std::uint32_t kAllCategories = 0xFFFFFFFFu;

/// Which colliders meet. Two colliders meet (push each other, report trigger contacts) only
/// when each one's category has a bit in the other's mask, and never when they share a
/// nonzero group (the parts of one ragdoll). Queries take a mask of categories as well.
struct CollisionFilter {
    std::uint32_t category = 1;
    std::uint32_t mask = kAllCategories;
    int group = 0;

    bool Meets(const CollisionFilter& other) const {
        if (group != 0 && group == other.group) return false;
        return (category & other.mask) != 0 && (other.category & mask) != 0;
    }
    bool operator==(const CollisionFilter&) const = default;
};

/// Base of the collision volumes (box, sphere, capsule). A collider takes part in the physics
/// world while it is enabled on an active object.
///
/// Ownership: a solid collider belongs to the nearest enabled RigidBody on its object or its
/// ancestors and moves with it; without one it is static and follows its transform only when
/// the transform changes. A trigger never pushes anything: it reports OnTriggerEnter/Exit to the
/// components of its object (and of its rigid body's object) and of the other side.
/// Static colliders never meet each other, so put a (kinematic) RigidBody on anything that moves
/// among other static colliders, such as a limb trigger passing the holds.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// A trigger reports contacts and has no collision response.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    /// Centre of the volume in the object's local space (scaled with it).
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    /// What this collider is, what it meets and its group; see CollisionFilter. Default:
    /// category 1, every category, no group. Takes effect at once, queries included.
    const CollisionFilter& Filter() const { return _filter; }
    void SetFilter(const CollisionFilter& filter);
    void SetCategoryBits(std::uint32_t bits);
    void SetMaskBits(std::uint32_t bits);
    /// Colliders sharing a nonzero group never meet; 0 is no group.
    void SetCollisionGroup(int group);
    /// The rigid body this collider currently belongs to, or nullptr (static). Not owned.
    RigidBody* AttachedRigidBody() const { return _body; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    /// A new shape at the origin in the object's local axes, unscaled.
    virtual std::unique_ptr<btCollisionShape> CreateShape() const = 0;
    /// Call after a size field changed: rebuilds the volume in place.
    void ShapeChanged();
    /// Logs a rejected value and returns the fallback.
    float CheckedLength(float value, float fallback, std::string_view what) const;

private:
    friend class PhysicsWorld;

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    CollisionFilter _filter;

    // Kept by the physics world while registered.
    std::unique_ptr<btCollisionShape> _shape;
    std::unique_ptr<btCollisionObject> _standalone;  // static or trigger; null while inside a body
    RigidBody* _body = nullptr;
    SceneObject* _resolvedParent = nullptr;  // parent when the owning body was resolved
    std::uint64_t _syncedVersion = 0;
    glm::vec3 _syncedScale{1.0f};
    size_t _worldIndex = 0;
    bool _registered = false;
};

}  // namespace Engine
