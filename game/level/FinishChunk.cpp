#include "game/level/FinishChunk.h"

#include <algorithm>

#include "engine/SceneObject.h"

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

void FinishChunk::SetPoints(const std::vector<Engine::Transform*>& points) {
    _points.clear();
    for (Engine::Transform* t : points) _points.emplace_back(t ? &t->Object() : nullptr);
    if (!IsAlive()) {
        _authoredParked = true;
        _parkedPoints = points;
    }
}

void FinishChunk::SetParticles(Engine::SceneObject* particles) {
    _particles = particles;
    if (!IsAlive()) {
        _authoredParked = true;
        _parkedParticles = particles;
    }
}

void FinishChunk::OnCreate() {
    // A parked copy takes new ids each time it is put up: point at its parts by their new ones.
    if (!_authoredParked) return;
    _points.clear();
    for (Engine::Transform* t : _parkedPoints) _points.emplace_back(t ? &t->Object() : nullptr);
    _particles = _parkedParticles;
}

}  // namespace Game
