/*
 * Keeps a box's full edge lengths, passing each through a check when set, and builds Bullet's
 * shape from them.
 */
#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

namespace Engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = {CheckedLength(size.x, _size.x, "size x"), CheckedLength(size.y, _size.y, "size y"),
             CheckedLength(size.z, _size.z, "size z")};
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape() const {
    // btBoxShape takes half extents: edges 2, 1, 4 become 1, 0.5, 2.
    return std::make_unique<btBoxShape>(btVector3(_size.x, _size.y, _size.z) * 0.5f);
}

}  // namespace Engine
