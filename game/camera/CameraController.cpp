/*
 * Moves this object after the climbers and stages the camera's view changes. Update writes only
 * this object's position, view changes write the camera's local pose, and shakes turn the mounts,
 * so these motions do not compete for one transform. Handles of the flight, the mount change, the
 * climb shake and the fall punch are kept so that later calls and OnDestroy can end them. The
 * camera and mounts have to be set beforehand; a step whose transform is missing is skipped.
 */
#include "game/camera/CameraController.h"

#include <algorithm>
#include <limits>

#include "engine/Runtime.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/LevelContext.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
using QuickPrototyping::TweenExtensions;
constexpr float kCloudsDuration = 2.0f;
const glm::vec3 kPullBack{0.0f, 0.0f, -6.0f};
// Share of the gap to the target height closed per second.
constexpr float kFollowRate = 6.0f;
}  // namespace

// Mounts are held as references to scene objects, so each use comes through here and has to handle
// nullptr for one that is unset or gone.
Engine::Transform* CameraController::TransformOf(const Engine::Ref<Engine::SceneObject>& object) {
    Engine::SceneObject* o = object.Get();
    return o ? &o->GetTransform() : nullptr;
}

void CameraController::SetCamera(Engine::Transform* camera) { _camera = camera ? &camera->Object() : nullptr; }
void CameraController::SetClimbOffsetTransform(Engine::Transform* offset) {
    _climbOffsetTransform = offset ? &offset->Object() : nullptr;
}
void CameraController::SetFinishOffsetTransform(Engine::Transform* offset) {
    _finishOffsetTransform = offset ? &offset->Object() : nullptr;
}
void CameraController::SetFullMountainsOffsetTransform(Engine::Transform* offset) {
    _fullMountainsOffsetTransform = offset ? &offset->Object() : nullptr;
}

void CameraController::Update() {
    UnitsMovementController* movement = ClimbController();
    if (!movement || !_context) return;
    float target = 0.0f;
    const LevelStage stage = _context->Stage();
    if (stage == LevelStage::Playing) {
        // Starting with lo above hi lets the first climber set both. If no unit is found they stay
        // that way, and the check after the loop leaves the camera where it is.
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (const auto& ref : movement->Units())
            if (Unit* unit = ref.Get()) {
                const float h = unit->GetTransform().Position().y + 1.0f;
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        if (lo > hi) return;
        // Only the lowest and highest climbers count: units at y = 2, 3 and 6 give h = 3, 4 and 7,
        // and a target of 5.
        target = (hi + lo) * 0.5f;
    } else if (stage == LevelStage::Finish) {
        Unit* first = movement->FirstUnit();
        if (!first) return;
        target = first->GetTransform().Position().y;
    } else {
        return;
    }
    // At 60 frames a second t is about 0.1, a tenth of the remaining gap. The clamp matters on
    // frames longer than 1/6 s, where a larger t would carry the camera past the target.
    const float t = std::clamp(GetRuntime().GetTime().DeltaTime() * kFollowRate, 0.0f, 1.0f);
    const glm::vec3 p = GetTransform().Position();
    GetTransform().SetPosition(p + (glm::vec3(0.0f, target, 0.0f) - p) * t);
}

Engine::Sequence CameraController::SmoothChangeOffset(Engine::Transform* newOffset, float duration) {
    // The previous change drives the same local pose, so it has to end before the new tweens start
    // or the two would pull against each other.
    TweenExtensions::KillIfActiveAndPlaying(_smoothChangeOffsetSequence, false);
    Engine::Transform* camera = TransformOf(_camera);
    _smoothChangeOffsetSequence = Engine::Sequence::Create();
    // With the camera or mount missing, the caller still gets a sequence it can append or hook,
    // only without tweens in it.
    if (!camera || !newOffset) return _smoothChangeOffsetSequence;
    camera->SetParent(newOffset, true);
    _smoothChangeOffsetSequence.Append(Engine::Tween::LocalMove(*camera, glm::vec3(0.0f), duration));
    // Inserted at 0 so that the turn runs alongside the move; appended, it would begin only after
    // the move had ended.
    _smoothChangeOffsetSequence.Insert(0.0f, Engine::Tween::LocalRotate(*camera, glm::vec3(0.0f), duration));
    return _smoothChangeOffsetSequence;
}

void CameraController::SetClimbOffset() { SmoothChangeOffset(TransformOf(_climbOffsetTransform), 0.5f); }

void CameraController::ForceChangeOffset(Engine::Transform* newOffset) {
    Engine::Transform* camera = TransformOf(_camera);
    if (!camera || !newOffset) return;
    camera->SetParent(newOffset, true);
    camera->SetLocalPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation.
    camera->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CameraController::MoveToFinishOffset(std::function<void()> onClouds) {
    Engine::Transform* camera = TransformOf(_camera);
    Engine::Transform* finish = TransformOf(_finishOffsetTransform);
    if (!camera || !finish) {
        // Without the authored mounts there is no flight; the scene swap still happens.
        if (onClouds) onClouds();
        return;
    }
    camera->SetParent(finish, true);
    _cameraFinshMoveSequence = Engine::Sequence::Create();
    Engine::Ref<CameraController> self(this);
    // The flight lasts 14 s: 10 s of approach, 2 s of pulling back while the clouds close, and 2 s
    // on the far view while they open.
    Engine::Sequence approach = SmoothChangeOffset(finish, 10.0f);
    approach.OnComplete([self] {
        if (CameraController* controller = self.Get()) controller->OnCloudsIn.Raise(kCloudsDuration);
    });
    _cameraFinshMoveSequence.Append(approach);
    Engine::Tween pull = Engine::Tween::LocalMove(*camera, kPullBack, kCloudsDuration);
    pull.OnComplete([self, onClouds = std::move(onClouds)] {
        CameraController* controller = self.Get();
        if (!controller) return;
        // The order matters: the cut and onClouds both come before OnCloudsOut, so the new view is
        // in place when the clouds begin to lift. If the controller is gone by then, neither the
        // cut nor onClouds happens.
        controller->ForceChangeOffset(TransformOf(controller->_fullMountainsOffsetTransform));
        if (onClouds) onClouds();
        controller->OnCloudsOut.Raise(kCloudsDuration);
    });
    _cameraFinshMoveSequence.Append(pull);
    // The pull's completion has moved the camera to the full-mountains mount at local zero, so the
    // same goal now means backing away from that view.
    _cameraFinshMoveSequence.Append(Engine::Tween::LocalMove(*camera, kPullBack, kCloudsDuration));
}

void CameraController::EndFinishFlight() { TweenExtensions::KillIfActiveAndPlaying(_cameraFinshMoveSequence, true); }

void CameraController::ClimbShake() {
    // Shake and punch turn the same climb mount, and the punch wins: a shake asked for during a
    // punch is dropped.
    if (_punchTweener.IsActive() && _punchTweener.IsPlaying()) return;
    TweenExtensions::KillIfActiveAndPlaying(_shakeTweener, true);
    if (Engine::Transform* climb = TransformOf(_climbOffsetTransform))
        _shakeTweener = Engine::Tween::ShakeRotation(*climb, 0.15f, 0.05f, 1, 90.0f, true, Engine::ShakeRandomness::Full);
}

void CameraController::FallPunch() {
    TweenExtensions::KillIfActiveAndPlaying(_shakeTweener, true);
    // Running motions are completed, not cut off midway, so that a leftover tilt does not become
    // the start of the new punch.
    TweenExtensions::KillIfActiveAndPlaying(_punchTweener, true);
    if (Engine::Transform* climb = TransformOf(_climbOffsetTransform))
        _punchTweener = Engine::Tween::PunchRotation(*climb, {0.0f, 0.0f, 2.5f}, 0.5f, 10, 1.0f);
}

void CameraController::SetFlagShake() {
    if (Engine::Transform* finish = TransformOf(_finishOffsetTransform))
        Engine::Tween::ShakeRotation(*finish, 0.25f, 0.8f, 17, 90.0f, true, Engine::ShakeRandomness::Full);
}

void CameraController::OnDestroy() {
    // Passing false, unlike EndFinishFlight, drops the tweens without playing them out, so
    // destroying the controller does not set off the rest of the flight.
    TweenExtensions::KillIfActiveAndPlaying(_cameraFinshMoveSequence, false);
    TweenExtensions::KillIfActiveAndPlaying(_smoothChangeOffsetSequence, false);
    TweenExtensions::KillIfActiveAndPlaying(_shakeTweener, false);
    TweenExtensions::KillIfActiveAndPlaying(_punchTweener, false);
}

}  // namespace Game
