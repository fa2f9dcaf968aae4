#include "game/climbers/UnitAnimator.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IkSolver.h"
#include "engine/render/ParticleEffect.h"
#include "game/climbers/ClimberAnimation.h"
#include "game/climbers/ClimberAssembly.h"
#include "game/climbers/UnitsAnimationEventsReceiver.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMovementController.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
using QuickPrototyping::TweenExtensions;
// The finish: how far below the point the climber stops on the face, how far it steps in over
// the top, and the seconds of each scripted move.
constexpr float kBelowTop = 1.3f;
constexpr float kStepIn = 0.6f;
constexpr float kClimbOverDuration = 1.2f;
constexpr float kTurnDuration = 0.15f;
constexpr float kWalkDuration = 1.5f;
constexpr float kAlignDuration = 0.5f;
constexpr float kIkFadeDuration = 0.25f;
}  // namespace

void UnitAnimator::OnCreate() {
    _animator = GetComponentInChildren<Engine::Animator>(true);
    if (!_animator) {
        // A model authored without its animation gets the shared climber controller.
        auto* animator = GetObject().AddComponent<Engine::Animator>();
        animator->SetController(ClimberAnimation::SharedController(GetRuntime()));
        _animator = animator;
    }
    _ik = GetComponentInChildren<Engine::IkSolver>(true);
    _animationEventsReceiver = GetComponentInChildren<UnitsAnimationEventsReceiver>(true);
    if (!_animationEventsReceiver)
        _animationEventsReceiver = _animator->GetObject().AddComponent<UnitsAnimationEventsReceiver>();
    if (!_flag) _flag = ClimberRig::Find(GetObject(), ClimberRig::kFlag);
    if (!_flagParticles)
        if (Engine::SceneObject* fx = ClimberRig::Find(GetObject(), ClimberRig::kFlagFx))
            _flagParticles = fx->GetComponent<Engine::ParticleEffect>();
    if (UnitsAnimationEventsReceiver* receiver = _animationEventsReceiver.Get()) {
        receiver->OnTakeFlag.Add(this, &UnitAnimator::OnTakeFlagAnim);
        receiver->OnSetFlag.Add(this, &UnitAnimator::OnSetFlagAnim);
        receiver->OnStartFlagAlignment.Add(this, &UnitAnimator::OnStartFlagAlignment);
    }
}

void UnitAnimator::OnDestroy() {
    TweenExtensions::KillIfActiveAndPlaying(_finishAnimationSequence, false);
    TweenExtensions::KillIfActiveAndPlaying(_ikWeightTween, false);
}

void UnitAnimator::SetFlagTransform(Engine::Transform* flag) { _flag = flag ? &flag->Object() : nullptr; }
void UnitAnimator::SetFlagParticles(Engine::ParticleEffect* particles) { _flagParticles = particles; }

Engine::Transform* UnitAnimator::Flag() const {
    Engine::SceneObject* flag = _flag.Get();
    return flag ? &flag->GetTransform() : nullptr;
}

void UnitAnimator::EnableAnimator() {
    if (auto* a = _animator.Get()) a->SetEnabled(true);
}

void UnitAnimator::DisableAnimator() {
    if (auto* a = _animator.Get()) a->SetEnabled(false);
}

void UnitAnimator::ChangeWalkingState(float speed) {
    if (auto* a = _animator.Get()) a->SetFloat("Speed", speed);
}

void UnitAnimator::ChangeWalkingAnimSpeed(float animSpeed) {
    if (auto* a = _animator.Get()) a->SetFloat("WalkingAnimSpeed", animSpeed);
}

void UnitAnimator::Climb() {
    if (auto* a = _animator.Get()) a->SetTrigger("Climb");
}

void UnitAnimator::SetFlag() {
    if (auto* a = _animator.Get()) a->SetTrigger("SetFlag");
}

void UnitAnimator::VictoryAnimation() {
    if (auto* a = _animator.Get()) a->SetBool("Victory", true);
}

Engine::Sequence UnitAnimator::StartFinishAnimation(Engine::Transform* point) {
    Engine::Transform& t = GetTransform();
    const glm::vec3 p = t.Position();
    const glm::vec3 f = t.Forward();
    const glm::vec3 q = point ? point->Position() : p;
    const glm::vec3 pointEuler = point ? point->EulerAngles() : t.EulerAngles();
    _finishAnimationSequence = Engine::Sequence::Create();
    Engine::Ref<UnitAnimator> self(this);

    const glm::vec3 underTop{p.x, q.y - kBelowTop, p.z};
    Engine::Tween up = Engine::Tween::Move(t, underTop, glm::distance(p, underTop));
    up.OnComplete([self] {
        UnitAnimator* animator = self.Get();
        if (!animator) return;
        animator->Climb();
        TweenExtensions::KillIfActiveAndPlaying(animator->_ikWeightTween, false);
        Engine::Ref<Engine::IkSolver> ik = animator->_ik;
        animator->_ikWeightTween = Engine::Tween::Value(animator, 1.0f, 0.0f, kIkFadeDuration, [ik](float w) {
            if (Engine::IkSolver* solver = ik.Get()) solver->SetPositionWeight(w);
        });
    });
    _finishAnimationSequence.Append(up);
    _finishAnimationSequence.Append(
        Engine::Tween::Move(t, {p.x + kStepIn * f.x, q.y + kStepIn * f.y, p.z + kStepIn * f.z}, kClimbOverDuration));
    Engine::Tween turn = Engine::Tween::LookAt(t, q, kTurnDuration);
    turn.OnComplete([self] {
        if (UnitAnimator* animator = self.Get()) animator->ChangeWalkingState(1.0f);
    });
    _finishAnimationSequence.Append(turn);
    Engine::Tween walk = Engine::Tween::Move(t, q, kWalkDuration).SetEase(Engine::Ease::Linear);
    walk.OnComplete([self] {
        if (UnitAnimator* animator = self.Get()) animator->ChangeWalkingState(0.0f);
    });
    _finishAnimationSequence.Append(walk);
    _finishAnimationSequence.Append(Engine::Tween::Rotate(t, pointEuler, kAlignDuration, Engine::RotateMode::ShortestPath));
    _finishAnimationSequence.OnComplete([self] {
        if (UnitAnimator* animator = self.Get()) animator->VictoryAnimation();
    });
    return _finishAnimationSequence;
}

void UnitAnimator::OnTakeFlagAnim() {
    if (Engine::SceneObject* flag = _flag.Get()) flag->SetActive(true);
}

void UnitAnimator::OnSetFlagAnim() {
    if (Engine::Transform* flag = Flag()) {
        flag->SetParent(&GetTransform(), true);
        _flagPlanted = true;
    }
    if (Engine::ParticleEffect* particles = _flagParticles.Get()) particles->Play();
    if (Unit* unit = GetComponent<Unit>())
        if (UnitsMovementController* climb = unit->ClimbController()) climb->OnFlagPlanted.Raise(*unit);
}

void UnitAnimator::OnStartFlagAlignment() { StartRoutine(FlagAlignment()); }

Engine::Routine UnitAnimator::FlagAlignment() {
    float progress = 0.0f;
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    while (true) {
        if (progress < 1.0f) progress += _flagRotationSmooth * GetRuntime().GetTime().DeltaTime();
        if (Engine::Transform* flag = Flag()) {
            glm::quat current = flag->Rotation();
            // Normalised linear blend, along the shorter way round.
            if (glm::dot(current, upright) < 0.0f) current = -current;
            const float k = std::clamp(progress, 0.0f, 1.0f);
            flag->SetRotation(glm::normalize(current * (1.0f - k) + upright * k));
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Game
