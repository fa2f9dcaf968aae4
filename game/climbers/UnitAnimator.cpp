#include "game/climbers/UnitAnimator.h"

#include "engine/animation/Animator.h"
#include "engine/tween/Tween.h"

namespace Game {
namespace {
// Seconds the walk onto a finish point takes.
constexpr float kFinishWalkDuration = 1.5f;
}  // namespace

void UnitAnimator::OnCreate() { _animator = GetComponentInChildren<Engine::Animator>(true); }

void UnitAnimator::ChangeWalkingState(float speed) {
    if (auto* a = _animator.Get()) a->SetFloat("Speed", speed);
}

void UnitAnimator::ChangeWalkingAnimSpeed(float animSpeed) {
    if (auto* a = _animator.Get()) a->SetFloat("WalkingAnimSpeed", animSpeed);
}

void UnitAnimator::DisableAnimator() {
    if (auto* a = _animator.Get()) a->SetEnabled(false);
}

void UnitAnimator::EnableAnimator() {
    if (auto* a = _animator.Get()) a->SetEnabled(true);
}

Engine::Sequence UnitAnimator::StartFinishAnimation(Engine::Transform* point) {
    Engine::Sequence sequence = Engine::Sequence::Create();
    if (point) sequence.Append(Engine::Tween::Move(GetTransform(), point->Position(), kFinishWalkDuration));
    Engine::Ref<Engine::Animator> animator = _animator;
    sequence.AppendCallback([animator] {
        if (auto* a = animator.Get()) a->SetBool("Victory", true);
    });
    return sequence;
}

void UnitAnimator::SetFlag() {
    _flagSet = true;
    if (auto* a = _animator.Get()) a->SetTrigger("SetFlag");
}

}  // namespace Game
