#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

/// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
public:
    /// Full edge lengths in local units; default 1 x 1 x 1. Negative or non-finite edges are
    /// rejected with a warning.
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace Engine
