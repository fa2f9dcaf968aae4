/*
 * Copies the leader's height; with no leader the layer stays put.
 */
#include "game/scenery/EnvParticles.h"

#include <algorithm>

#include "engine/Transform.h"

namespace Game {

void EnvParticles::UpdatePosition() {
    Engine::Transform* first = _leader ? _leader() : nullptr;
    if (!first) return;
    glm::vec3 p = GetTransform().Position();
    // With the defaults, a leader at 4 gives 10.
    p.y = std::max(_minHeight, first->Position().y + _offset);
    GetTransform().SetPosition(p);
}

}  // namespace Game
