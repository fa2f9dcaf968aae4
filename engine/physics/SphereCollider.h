#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

/// A sphere in the object's local space.
class SphereCollider : public Collider {
public:
    /// Local units; default 0.5. Negative or non-finite values are rejected with a warning.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    float _radius = 0.5f;
};

}  // namespace Engine
