#include "game/level/FinishChunk.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace Game {

Engine::Transform* FinishChunk::GetPointByIndex(int index) const {
    if (_points.empty()) return nullptr;
    const int last = static_cast<int>(_points.size()) - 1;
    Engine::SceneObject* point = _points[static_cast<size_t>(std::clamp(index, 0, last))].Get();
    return point ? &point->GetTransform() : nullptr;
}

void FinishChunk::ShowParticles() {
    if (auto* particles = _particles.Get()) particles->SetActive(true);
}

void FinishChunk::SetLedge(float top, float front, float back, float halfWidth) {
    _hasLedge = true;
    _ledgeTop = top;
    _ledgeFront = std::min(front, back);
    _ledgeBack = std::max(front, back);
    _ledgeHalfWidth = std::abs(halfWidth);
}

void FinishChunk::KeepOffLedge(glm::vec3& worldPoint, float clearance) const {
    if (!_hasLedge) return;
    const Engine::Transform& t = GetTransform();
    glm::vec3 p = t.InverseTransformPoint(worldPoint);
    const float below = _ledgeTop + clearance - p.y;
    const float behind = p.z - (_ledgeFront - clearance);
    // Below the chunk's base is the mountain's last ordinary chunk, not this rock.
    if (below <= 0.0f || behind <= 0.0f || p.y < 0.0f || p.z > _ledgeBack || std::abs(p.x) > _ledgeHalfWidth) return;
    // Out by the shorter way: up onto the top, or back out in front of the face.
    if (below <= behind)
        p.y = _ledgeTop + clearance;
    else
        p.z = _ledgeFront - clearance;
    worldPoint = t.TransformPoint(p);
}

void FinishChunk::SetPoints(const std::vector<Engine::Transform*>& points) {
    _points.clear();
    for (Engine::Transform* t : points) _points.emplace_back(t ? &t->Object() : nullptr);
}

}  // namespace Game
