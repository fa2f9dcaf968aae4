/*
 * Sets the rope's rest length every frame from the distance between its two anchors.
 */
#include "game/climbers/RopeTakeUp.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"

namespace Game {

float RopeTakeUp::LengthFor(float span) {
    if (!std::isfinite(span)) return kMinLength;
    // A span of 1 gives 1.03; a span of 10 would add 0.3, but the cap makes it 10.05, and 0 gives
    // the minimum of 0.05.
    return std::max(span + std::min(span * kSlackShare, kMaxSlack), kMinLength);
}

void RopeTakeUp::OnCreate() { _rope = GetComponent<Engine::RopeSolver>(); }

void RopeTakeUp::Update() {
    Engine::RopeSolver* rope = _rope.Get();
    if (!rope || rope->PointCount() < 2) return;
    const Engine::Transform* start = rope->StartAnchor();
    const Engine::Transform* end = rope->EndAnchor();
    if (!start || !end) return;  // a free end hangs at the length it has
    rope->SetRestLength(LengthFor(glm::distance(start->Position(), end->Position())));
}

}  // namespace Game
