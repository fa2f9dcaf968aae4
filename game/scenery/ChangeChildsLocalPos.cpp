/*
 * Moves the children relative to where they are, so each call adds _offset again.
 */
#include "game/scenery/ChangeChildsLocalPos.h"

#include "engine/Transform.h"

namespace Game {

void ChangeChildsLocalPos::ApplyOffset() {
    Engine::Transform& t = GetTransform();
    const size_t count = t.ChildCount();
    // Adding to i avoids count - 1, which would wrap around with no children.
    for (size_t i = 0; i + 1 < count; ++i) {
        Engine::Transform& child = t.Child(i);
        glm::vec3 p = child.LocalPosition();
        p.y += _offset;
        child.SetLocalPosition(p);
    }
}

}  // namespace Game
