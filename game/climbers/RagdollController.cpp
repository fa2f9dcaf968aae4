/*
 * Switches a set of colliders and rigid bodies between animated and simulated. Creation fills that
 * set if it is empty, gives the climber's colliders a common group and records the body's local
 * pose. A fall turns physics on; recovery tweens the body back to the recorded pose and then turns
 * physics off, so the body must be in its rest pose at creation.
 */
#include "game/climbers/RagdollController.h"

#include "engine/SceneObject.h"
#include "engine/StaticReset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/Tween.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
using QuickPrototyping::TweenExtensions;
// Seconds the body takes to get back into its pose.
constexpr float kReturnDuration = 0.2f;
int g_lastGroup = 0;
Engine::StaticReset g_resetGroups{g_lastGroup};
}  // namespace

void RagdollController::OnCreate() {
    // One non-empty list is enough to skip the search, so setting colliders alone leaves the rigid
    // bodies unlisted.
    if (_colliders.empty() && _rbs.empty()) GetRagdollPartsInChildrent();
    // Incremented before use, so the first climber gets 1 and the next 2, and 0 stays with the
    // holds' filter.
    _collisionGroup = ++g_lastGroup;
    for (Engine::Collider* c : GetObject().GetComponentsInChildren<Engine::Collider>(true))
        c->SetCollisionGroup(_collisionGroup);
    Engine::Transform* body = Body();
    _bodyDefaultPos = body->LocalPosition();
    _bodyEulerAngles = body->LocalEulerAngles();
}

void RagdollController::OnDestroy() { TweenExtensions::KillIfActiveAndPlaying(_bodySequence, false); }

Engine::Transform* RagdollController::Body() const {
    if (auto* body = _body.Get()) return &body->GetTransform();
    return &GetTransform();
}

void RagdollController::SetBody(Engine::Transform* body) { _body = body ? &body->Object() : nullptr; }

void RagdollController::SetColliders(std::vector<Engine::Collider*> colliders) {
    _colliders.assign(colliders.begin(), colliders.end());
}

void RagdollController::SetRigidBodies(std::vector<Engine::RigidBody*> rbs) { _rbs.assign(rbs.begin(), rbs.end()); }

void RagdollController::SetPhysics(bool on) {
    _isRagdoll = on;
    // A part destroyed in the meantime gives null and is skipped.
    for (const auto& c : _colliders)
        if (Engine::Collider* collider = c.Get()) collider->SetEnabled(on);
    for (const auto& r : _rbs)
        if (Engine::RigidBody* rb = r.Get()) rb->SetIsKinematic(!on);
}

void RagdollController::EnableRagdoll() {
    // A fall during a recovery leaves the body limp where it is.
    _bodySequence.Kill(false);
    SetPhysics(true);
}

Engine::Sequence RagdollController::DisableRagdoll() {
    TweenExtensions::KillIfActiveAndPlaying(_bodySequence, false);
    Engine::Transform& body = *Body();
    _bodySequence = Engine::Sequence::Create();
    Engine::Tween move = Engine::Tween::LocalMove(body, _bodyDefaultPos, kReturnDuration);
    // The callback holds a Ref, which yields null once the component is destroyed.
    Engine::Ref<RagdollController> self(this);
    move.OnComplete([self] {
        if (RagdollController* ragdoll = self.Get()) ragdoll->SetPhysics(false);
    });
    _bodySequence.Append(move);
    // Inserted at 0 s, the turn runs beside the move and ends with it, after 0.2 s.
    _bodySequence.Insert(0.0f, Engine::Tween::LocalRotate(body, _bodyEulerAngles, kReturnDuration));
    return _bodySequence;
}

void RagdollController::DisableRagdollEditor() { SetPhysics(false); }

void RagdollController::GetRagdollPartsInChildrent() {
    _colliders.clear();
    _rbs.clear();
    for (Engine::Collider* c : GetObject().GetComponentsInChildren<Engine::Collider>(true)) {
        if (c->IsTrigger()) continue;
        _colliders.emplace_back(c);
        // A body part is a rigid body with a solid volume; the kinematic bodies that carry
        // the limbs' trigger volumes stay kinematic.
        if (auto* rb = c->GetComponent<Engine::RigidBody>(); rb && !IsListed(rb)) _rbs.emplace_back(rb);
    }
}

// Keeps a rigid body that sits beside several solid colliders from being added once for each of
// them.
bool RagdollController::IsListed(const Engine::RigidBody* rb) const {
    for (const auto& r : _rbs)
        if (r.Get() == rb) return true;
    return false;
}

}  // namespace Game
