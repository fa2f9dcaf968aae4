#include "game/climbers/UnitRope.h"

#include "engine/SceneObject.h"

namespace Game {
namespace {
Engine::Ref<Engine::SceneObject> ObjectOf(Engine::Transform* t) { return t ? &t->Object() : nullptr; }
}  // namespace

void UnitRope::TryToMount() { _mounted = static_cast<bool>(_target); }

Engine::Transform* UnitRope::RopeStart() const {
    if (auto* o = _ropeStart.Get()) return &o->GetTransform();
    return &GetTransform();
}

Engine::Transform* UnitRope::RopeEnd() const {
    if (auto* o = _ropeEnd.Get()) return &o->GetTransform();
    return &GetTransform();
}

void UnitRope::SetRopeEndTarget(Engine::Transform* target) {
    _target = ObjectOf(target);
    _mounted = static_cast<bool>(_target);
}

Engine::Transform* UnitRope::RopeEndTarget() const {
    if (auto* o = _target.Get()) return &o->GetTransform();
    return nullptr;
}

void UnitRope::SetRopeStart(Engine::Transform* start) { _ropeStart = ObjectOf(start); }
void UnitRope::SetRopeEnd(Engine::Transform* end) { _ropeEnd = ObjectOf(end); }

}  // namespace Game
