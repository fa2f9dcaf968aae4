/*
 * Keeps a rope's free end on a moving target each frame, or lets it go in the world when there is
 * no target. Letting go takes the end out of the climber's hierarchy, so from then on OnDestroy
 * has to remove it.
 */
#include "game/climbers/UnitRope.h"

#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Game {
namespace {
Engine::Ref<Engine::SceneObject> ObjectOf(Engine::Transform* t) { return t ? &t->Object() : nullptr; }
}  // namespace

Engine::Transform* UnitRope::RopeStart() const {
    if (auto* o = _ropeStart.Get()) return &o->GetTransform();
    return &GetTransform();
}

Engine::Transform* UnitRope::RopeEnd() const {
    if (auto* o = _ropeEnd.Get()) return &o->GetTransform();
    return &GetTransform();
}

// Null clears the target; Update then leaves the end alone and TryToMount may release it.
void UnitRope::SetRopeEndTarget(Engine::Transform* target) { _ropeEndTarget = ObjectOf(target); }

Engine::Transform* UnitRope::RopeEndTarget() const {
    if (auto* o = _ropeEndTarget.Get()) return &o->GetTransform();
    return nullptr;
}

void UnitRope::SetRopeStart(Engine::Transform* start) { _ropeStart = ObjectOf(start); }
void UnitRope::SetRopeEnd(Engine::Transform* end) { _ropeEnd = ObjectOf(end); }

void UnitRope::Update() {
    Engine::Transform* target = RopeEndTarget();
    Engine::SceneObject* end = _ropeEnd.Get();
    // Uses the authored end directly, because RopeEnd falls back to this object and would drag the
    // climber itself.
    if (target && end) end->GetTransform().SetPosition(target->Position());
}

void UnitRope::TryToMount() {
    if (RopeEndTarget()) return;
    // Without an authored end there is nothing to let go (the fallback is the climber itself).
    Engine::SceneObject* end = _ropeEnd.Get();
    if (!end || end == &GetObject() || _mounted) return;
    end->GetTransform().SetParent(nullptr, true);
    _mounted = true;
}

void UnitRope::OnDestroy() {
    // The anchor left in the world goes with its climber.
    if (!_mounted) return;
    if (Engine::SceneObject* end = _ropeEnd.Get()) GetRuntime().Destroy(end);
}

}  // namespace Game
