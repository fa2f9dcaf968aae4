#include "game/climbers/UnitAnimator.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/animation/IkSolver.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/Ease.h"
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
// On the way up the face the climber looks this much further up for rock than while climbing,
// and closes this share of the gap to its depth per second.
constexpr float kRockLookAhead = 0.6f;
constexpr float kRockApproachRate = 8.0f;
// Over the top: the rise takes the first share of the move, the step forward starts at the
// second, so the climber is up on the summit's level before its feet pass the edge.
constexpr float kRiseShare = 0.6f;
constexpr float kStepFrom = 0.45f;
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
    Engine::Ref<Unit> unit(GetComponent<Unit>());

    // Up the face to just under the top. The rock nearer the top need not lie at the depth the
    // climber had where it stood (a bulge lower down, a hollow higher up), so it keeps its gap
    // to the rock on the way, as it does while climbing; with no rock found it goes straight up.
    const glm::vec3 underTop{p.x, q.y - kBelowTop, p.z};
    auto depth = std::make_shared<float>(p.z);
    Engine::Tween up =
        Engine::Tween::Value(this, 0.0f, 1.0f, glm::distance(p, underTop), [self, unit, p, underTop, depth](float k) {
            UnitAnimator* animator = self.Get();
            if (!animator) return;
            glm::vec3 at = glm::mix(p, underTop, k);
            float offset = 0.0f;
            if (Unit* u = unit.Get(); u && u->RockOffsetAt({at.x, at.y, *depth}, kRockLookAhead, offset)) {
                const float dt = animator->GetRuntime().GetTime().DeltaTime();
                *depth += (offset - *depth) * std::clamp(kRockApproachRate * dt, 0.0f, 1.0f);
            }
            at.z = *depth;
            animator->GetTransform().SetPosition(at);
        });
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

    // Over the top: up onto the summit's level first and only then forward onto it (a straight
    // line would drag the legs through the edge), 0.6 forward of where the face was left, which
    // the move reads on its first step.
    struct OverStart {
        bool read = false;
        glm::vec3 from{0.0f};
    };
    auto start = std::make_shared<OverStart>();
    Engine::Tween over = Engine::Tween::Value(this, 0.0f, 1.0f, kClimbOverDuration, [self, start, f, q](float k) {
        UnitAnimator* animator = self.Get();
        if (!animator) return;
        Engine::Transform& tr = animator->GetTransform();
        if (!start->read) *start = {true, tr.Position()};
        const glm::vec3 from = start->from;
        const glm::vec3 to{from.x + kStepIn * f.x, q.y + kStepIn * f.y, from.z + kStepIn * f.z};
        const float rise = Engine::EaseQuadInOut(std::clamp(k / kRiseShare, 0.0f, 1.0f));
        const float step = Engine::EaseQuadInOut(std::clamp((k - kStepFrom) / (1.0f - kStepFrom), 0.0f, 1.0f));
        tr.SetPosition({glm::mix(from.x, to.x, step), glm::mix(from.y, to.y, rise), glm::mix(from.z, to.z, step)});
    });
    over.SetEase(Engine::Ease::Linear);
    _finishAnimationSequence.Append(over);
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
