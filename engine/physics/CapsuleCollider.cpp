/*
 * Keeps a capsule's size and axis and has a registered collider's volume rebuilt after each setter
 * call, even if the value is unchanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <string>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include "engine/Log.h"

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
    _radius = CheckedLength(radius, _radius, "radius");
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = CheckedLength(height, _height, "height");
    ShapeChanged();
}

// A bad axis falls back to y, not to the previous axis, whereas a bad length keeps the current
// one.
void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider '" + GetObject().Name() + "': direction " + std::to_string(axis) +
                     " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    _direction = axis;
    ShapeChanged();
}

// With the defaults the straight part is 2 - 2 x 0.5 = 1; a height of 0.8 would give -0.2, which
// the clamp turns into 0.
std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape() const {
    // Bullet's capsule height is the straight part between the two caps.
    const float straight = std::max(0.0f, _height - 2.0f * _radius);
    switch (_direction) {
        case 0: return std::make_unique<btCapsuleShapeX>(_radius, straight);
        case 2: return std::make_unique<btCapsuleShapeZ>(_radius, straight);
        default: return std::make_unique<btCapsuleShape>(_radius, straight);
    }
}

}  // namespace Engine
