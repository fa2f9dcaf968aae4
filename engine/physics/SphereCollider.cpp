/*
 * Keeps a radius vetted by CheckedLength, signals each set through ShapeChanged, and builds the
 * Bullet sphere from the stored value.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace Engine {

void SphereCollider::SetRadius(float radius) {
    _radius = CheckedLength(radius, _radius, "radius");
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape() const {
    return std::make_unique<btSphereShape>(_radius);
}

}  // namespace Engine
