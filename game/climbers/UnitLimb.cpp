/*
 * Moves a limb's IK point between its rest place and the holds that touch the limb. OnCreate hooks
 * the trigger's enter and exit events: entering puts the point under a hold, leaving puts it back
 * under the limb, and both end in Glide, which tweens the local position under the new parent. The
 * current hold is shared state that decides which exits count and which new holds are too near to
 * bother with.
 */
#include "game/climbers/UnitLimb.h"

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/climbers/IkTarget.h"
#include "game/climbers/SeparateTrigger.h"
#include "game/level/LevelContext.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
using QuickPrototyping::TweenExtensions;
// A team standing still has no max speed worth dividing by; glides then take this long.
constexpr float kSlowestGlide = 10.0f;
}  // namespace


void UnitLimb::SetSeparateTrigger(SeparateTrigger* trigger) { _separateTrigger = trigger; }
void UnitLimb::SetLimbIkPoint(Engine::Transform* point) { _limbIkPoint = point ? &point->Object() : nullptr; }

Engine::Transform* UnitLimb::CurrentIkTarget() const {
    Engine::SceneObject* o = _currentIkTarget.Get();
    return o ? &o->GetTransform() : nullptr;
}

Engine::Transform* UnitLimb::LimbIkPoint() const {
    Engine::SceneObject* o = _limbIkPoint.Get();
    return o ? &o->GetTransform() : nullptr;
}

void UnitLimb::OnCreate() {
    // Defaults for a limb authored without its parts: the trigger volume on the limb or below
    // it, and a child named "IkPoint".
    if (!_separateTrigger) _separateTrigger = GetComponentInChildren<SeparateTrigger>(true);
    if (!_separateTrigger)
        for (Engine::Collider* c : GetObject().GetComponentsInChildren<Engine::Collider>(true))
            if (c->IsTrigger()) {
                // The trigger component goes on the collider's own object, which may be a child of
                // the limb.
                _separateTrigger = c->GetObject().AddComponent<SeparateTrigger>();
                break;
            }
    if (!_limbIkPoint) _limbIkPoint = GetObject().FindChild("IkPoint");
    if (SeparateTrigger* trigger = _separateTrigger.Get()) {
        // The handlers keep a Ref and look the limb up on each call, so a trigger event that
        // arrives after the limb is gone does nothing.
        Engine::Ref<UnitLimb> self(this);
        trigger->TriggerEnter = [self](Engine::Collider& c) {
            if (UnitLimb* limb = self.Get()) limb->OnSeparateTriggerEnter(c);
        };
        trigger->TriggerExit = [self](Engine::Collider& c) {
            if (UnitLimb* limb = self.Get()) limb->OnSeparateTriggerExit(c);
        };
    }
    // Recorded in the limb's local space before a hold can take the point; the exit glide returns
    // to this value once the point is back under the limb.
    if (Engine::Transform* point = LimbIkPoint()) _defaultPos = point->LocalPosition();
}

// With the default multiplier 1.5, a max speed of 3 gives 0.5 s. Without a context or upgrade
// settings the multiplier itself is the duration.
float UnitLimb::GlideDuration() const {
    if (!_context || !_context->UpgradesSettings()) return _durationMultiplier;
    const float maxSpeed = _context->Shop().GetCurrentMaxSpeed();
    // Written as a negation so that NaN is caught along with zero and negative speeds.
    if (!(maxSpeed > 0.0f)) return kSlowestGlide;
    return _durationMultiplier / maxSpeed;
}

void UnitLimb::Glide(glm::vec3 localTarget) {
    // The running glide has to end first, or two tweens would write the same local position.
    TweenExtensions::KillIfActiveAndPlaying(_limbIkPointMoveTweener, false);
    if (Engine::Transform* point = LimbIkPoint())
        _limbIkPointMoveTweener = Engine::Tween::LocalMove(*point, localTarget, GlideDuration());
}

void UnitLimb::MoveLimbIkTo(IkTarget& ikTarget) {
    _currentIkTarget = &ikTarget.GetObject();
    // The point keeps its world place while changing parent, so it doesn't jump; gliding to local
    // zero then lands it on the hold's origin.
    if (Engine::Transform* point = LimbIkPoint()) point->SetParent(&ikTarget.GetTransform(), true);
    Glide(glm::vec3(0.0f));
}

void UnitLimb::OnSeparateTriggerEnter(Engine::Collider& collider) {
    IkTarget* target = collider.GetComponent<IkTarget>();
    if (!target) return;
    if (Engine::Transform* current = CurrentIkTarget()) {
        // With the default 0.5, a hold 0.3 away from the current one is ignored and one exactly
        // 0.5 away is taken.
        if (glm::distance(current->Position(), target->GetTransform().Position()) < _minDistanceForChangeTarget)
            return;
    }
    // The move comes before the event, so listeners already see the new hold in CurrentIkTarget.
    MoveLimbIkTo(*target);
    OnTargetChanged.Raise(&target->GetTransform());
}

void UnitLimb::OnSeparateTriggerExit(Engine::Collider& collider) {
    IkTarget* target = collider.GetComponent<IkTarget>();
    // After switching from hold A to hold B, A's exit must not pull the limb off B.
    if (!target || &target->GetObject() != _currentIkTarget.Get()) return;
    _currentIkTarget = nullptr;
    if (Engine::Transform* point = LimbIkPoint()) point->SetParent(&GetTransform(), true);
    Glide(_defaultPos);
}

void UnitLimb::OnDestroy() {
    TweenExtensions::KillIfActiveAndPlaying(_limbIkPointMoveTweener, false);
    // An IK point left hanging on a hold would outlive the climber on the mountain.
    Engine::Transform* point = LimbIkPoint();
    if (point && point->Parent() != &GetTransform())
        GetRuntime().Destroy(&point->Object());
}

}  // namespace Game
