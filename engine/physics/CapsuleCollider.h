#pragma once
#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule along one local axis.
class CapsuleCollider : public Collider {
public:
    /// Local units; default 0.5.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Total length including both caps, local units; default 2. Shorter than 2 x Radius
    /// makes a sphere.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// Local axis of the capsule: 0 = x, 1 = y (default), 2 = z. Other values fall back to y.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace Engine
