/*
 * Runs a climber as a state machine: walking, climbing, hanging and finishing. Setup hooks the
 * tiredness meter so that exhaustion calls Fall and full energy calls Climb. Move advances the
 * climber along z or y according to its state, while Update eases its depth towards the last rock
 * offset found and keeps the label pivot over a limp body. Holds taken by the limbs arrive in
 * AddMoney, which pays for them and announces them.
 */
#include "game/climbers/Unit.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/Sequence.h"
#include "game/climbers/ClimberPhysics.h"
#include "game/climbers/CustomUnitRopePhysic.h"
#include "game/climbers/IKController.h"
#include "game/climbers/RagdollController.h"
#include "game/climbers/UnitAnimator.h"
#include "game/climbers/UnitLimb.h"
#include "game/climbers/UnitRope.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelSettings.h"
#include "game/level/SaturatingInt.h"
#include "game/scenery/SmartParticle.h"
#include "game/scenery/WindSubscriber.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
// A walking climber reaches the rock at this depth and starts climbing.
constexpr float kRockStartZ = -0.8f;
// The rock sweep: a capsule from this depth, this tall, this thick, this far along +z.
constexpr float kSweepStartZ = -2.0f;
constexpr float kSweepHeight = 1.9f;
constexpr float kSweepRadius = 0.2f;
constexpr float kSweepDistance = 10.0f;
// Share of the remaining gap to the rock closed per second.
constexpr float kRockApproachRate = 8.0f;
}  // namespace

void Unit::SetClimbController(UnitsMovementController* climb) { _climb = climb; }
UnitsMovementController* Unit::ClimbController() const { return _climb.Get(); }
void Unit::SetLevelView(Engine::Component* view) { _unitLevelView = view; }
Engine::Transform& Unit::LevelUiPivot() {
    Engine::SceneObject* pivot = _levelUiPivot.Get();
    return pivot ? pivot->GetTransform() : GetTransform();
}

Game::UnitTiredness* Unit::Tiredness() const { return _tiredness.Get(); }
Game::UnitAnimator* Unit::UnitAnimator() const { return _unitAnimator.Get(); }
Game::UnitRope* Unit::Rope() const { return _rope.Get(); }
Game::RagdollController* Unit::RagdollControlle() const { return _ragdollControlle.Get(); }
Game::IKController* Unit::IkController() const { return _ikController.Get(); }

void Unit::SetRope(Game::UnitRope* rope) { _rope = rope; }
void Unit::SetRagdollController(Game::RagdollController* ragdoll) { _ragdollControlle = ragdoll; }
void Unit::SetIkController(Game::IKController* ik) { _ikController = ik; }
void Unit::SetMergeParticle(Game::SmartParticle* particle) { _mergeParticle = particle; }
void Unit::SetCustomRopePhysic(Game::CustomUnitRopePhysic* physic) { _customRopePhysic = physic; }
void Unit::SetLevelUiPivot(Engine::Transform* pivot) { _levelUiPivot = pivot ? &pivot->Object() : nullptr; }

void Unit::Setup(int lvl) {
    _tiredness = GetComponent<Game::UnitTiredness>();
    _unitAnimator = GetComponent<Game::UnitAnimator>();
    if (auto* tiredness = Tiredness()) {
        tiredness->OnFullTired.Add(this, &Unit::Fall);
        tiredness->OnFullEnergy.Add(this, &Unit::Climb);
    }
    // Grows from a tenth of full size in 0.4 s; OutBack overshoots 1 before settling.
    _scaleTweener = Engine::Tween::Scale(GetTransform(), 1.0f, 0.4f).From(0.1f).SetEase(Engine::Ease::OutBack);
    _level = lvl;
    // Does nothing while the climber still walks; Move calls it again on reaching the rock.
    UpdateRockOffset();
    for (UnitLimb* limb : GetObject().GetComponentsInChildren<UnitLimb>(true)) {
        limb->OnTargetChanged.Add(this, &Unit::AddMoney);
        limb->SetContext(_context);
    }
    for (WindSubscriber* wind : GetObject().GetComponentsInChildren<WindSubscriber>(true))
        wind->SetRopeWind(_context ? _context->RopeWind() : nullptr);
}

void Unit::Move(float speed) {
    const float dt = GetRuntime().GetTime().DeltaTime();
    Engine::Transform& t = GetTransform();
    switch (_state) {
        case UnitState::Climbing:
        // A hanging climber's own transform keeps rising with the team; its limp body is moved by
        // physics.
        case UnitState::Hanging:
            t.SetPosition(t.Position() + glm::vec3(0.0f, speed * dt, 0.0f));
            break;
        case UnitState::Walking:
            t.SetPosition(t.Position() + glm::vec3(0.0f, 0.0f, speed * dt));
            if (t.Position().z >= kRockStartZ) {
                // The state changes before UpdateRockOffset below, which returns at once in any
                // state but Climbing.
                _state = UnitState::Climbing;
                if (auto* animator = UnitAnimator()) {
                    animator->ChangeWalkingState(0.0f);
                    animator->ChangeWalkingAnimSpeed(1.0f);
                }
                if (auto* ik = IkController()) ik->EnableIk(0.2f);
                // Until a sweep finds the rock the climber keeps the depth it reached.
                _currentRockOffset = t.Position().z;
                UpdateRockOffset();
            }
            break;
        case UnitState::FinishAnimation:
            break;
    }
}

void Unit::UpdateSpeedState(float speed) {
    if (_state != UnitState::Walking) return;
    if (auto* animator = UnitAnimator()) {
        animator->ChangeWalkingState(1.0f);
        animator->ChangeWalkingAnimSpeed(speed);
    }
}

void Unit::UpdateRockOffset() {
    if (_state != UnitState::Climbing) return;
    float offset = 0.0f;
    // A sweep that misses leaves the previous depth in force.
    if (RockOffsetAt(GetTransform().Position(), 0.0f, offset)) _currentRockOffset = offset;
}

bool Unit::RockOffsetAt(const glm::vec3& at, float lookAhead, float& offset) const {
    Engine::PhysicsHit hit;
    auto& physics = GetRuntime().GetModule<Engine::PhysicsWorld>();
    // lookAhead raises only the capsule's upper end, so rock above the climber is noticed early.
    if (!physics.CapsuleCast({at.x, at.y, kSweepStartZ}, {at.x, at.y + kSweepHeight + lookAhead, kSweepStartZ},
                             kSweepRadius, {0.0f, 0.0f, 1.0f}, kSweepDistance, hit, ClimberPhysics::kRockSweepMask))
        return false;
    // With the default 0.3, rock hit at z 0.5 gives a depth of 0.2.
    offset = hit.point.z - _baseRockOffset;
    return true;
}

void Unit::Update() {
    SmoothUnitMoveToRockOffset();
    KeepLevelPivotOverBody();
}

void Unit::KeepLevelPivotOverBody() {
    Engine::SceneObject* pivot = _levelUiPivot.Get();
    Game::RagdollController* ragdoll = RagdollControlle();
    if (!pivot || !ragdoll) return;
    Engine::Transform& p = pivot->GetTransform();
    const Engine::Transform* body = ragdoll->Body();
    // Without an authored body, Body returns this transform, and the pivot then keeps its usual
    // place on the climber.
    const bool limp = ragdoll->IsRagdoll() && body != &GetTransform();
    // The offset is captured once, on the first frame found limp, and the rest position is saved
    // before the pivot is moved.
    if (limp && !_levelPivotOnBody) {
        _levelPivotOnBody = true;
        _levelPivotRest = p.LocalPosition();
        const glm::vec3 offset = p.Position() - body->Position();
        // A pivot below the body is raised to the body's height, and the zero z puts it at the
        // body's depth.
        _levelPivotOverBody = {offset.x, std::max(offset.y, 0.0f), 0.0f};
    } else if (!limp && _levelPivotOnBody) {
        _levelPivotOnBody = false;
        p.SetLocalPosition(_levelPivotRest);
    }
    if (_levelPivotOnBody) p.SetPosition(body->Position() + _levelPivotOverBody);
}

void Unit::SmoothUnitMoveToRockOffset() {
    if (_state != UnitState::Climbing) return;
    const float dt = GetRuntime().GetTime().DeltaTime();
    Engine::Transform& t = GetTransform();
    glm::vec3 p = t.Position();
    // At 0.02 s a frame this closes 16% of the gap; from 0.125 s on the clamp closes all of it,
    // where a larger share would overshoot.
    p.z += (_currentRockOffset - p.z) * std::clamp(kRockApproachRate * dt, 0.0f, 1.0f);
    t.SetPosition(p);
}

void Unit::Fall() {
    if (_state == UnitState::Hanging) return;
    _state = UnitState::Hanging;
    if (auto* rope = Rope()) rope->TryToMount();
    // Animation and limb IK go off before the ragdoll comes on, so they do not pose bones that
    // physics moves.
    if (auto* animator = UnitAnimator()) animator->DisableAnimator();
    if (auto* ik = IkController()) ik->DisableIk(0.0f);
    if (auto* ragdoll = RagdollControlle()) ragdoll->EnableRagdoll();
    // Raised last, so listeners find the climber already hanging and limp.
    if (UnitsMovementController* climb = ClimbController()) climb->OnUnitFell.Raise(*this);
}

void Unit::Climb() {
    if (_state == UnitState::Climbing) return;
    // Set before the body has recovered: for the ragdoll's 0.2 s the climber already counts as
    // climbing, so its depth is eased again and a new Fall is accepted.
    _state = UnitState::Climbing;
    // The recovery may finish after the climber is destroyed, so the callback holds a Ref instead
    // of a plain pointer.
    Engine::Ref<Unit> self(this);
    auto standUp = [self] {
        Unit* unit = self.Get();
        if (!unit) return;
        if (auto* ik = unit->IkController()) ik->EnableIk(0.2f);
        if (auto* animator = unit->UnitAnimator()) animator->EnableAnimator();
        unit->UpdateRockOffset();
    };
    // With a ragdoll, IK and the animator wait until the body is back in its pose; without one the
    // climber stands up within this call.
    if (auto* ragdoll = RagdollControlle()) ragdoll->DisableRagdoll().OnComplete(standUp);
    else standUp();
}

void Unit::FinishAnimation(Engine::Transform* point) {
    if (_state == UnitState::FinishAnimation) return;
    // A walking or hanging climber goes through Climb first, which restores IK and the animator,
    // at once or after the ragdoll's recovery.
    if (_state != UnitState::Climbing) Climb();
    if (auto* animator = UnitAnimator()) {
        Engine::Sequence finish = animator->StartFinishAnimation(point);
        UnitsMovementController* movement = ClimbController();
        if (movement && movement->FirstUnit() == this) {
            Engine::Ref<Game::UnitAnimator> animatorRef(animator);
            finish.OnComplete([animatorRef] {
                if (auto* a = animatorRef.Get()) a->SetFlag();
            });
        }
    }
    // Set last because Climb above writes Climbing. A recovery still running then finds this
    // state, and its UpdateRockOffset does nothing.
    _state = UnitState::FinishAnimation;
}

void Unit::ConnectToUnitAbove(Unit* unitAbove) {
    Game::UnitRope* rope = Rope();
    Game::CustomUnitRopePhysic* physic = _customRopePhysic.Get();
    if (!unitAbove) {
        if (physic && rope) physic->Setup(rope->RopeEnd());
        return;
    }
    if (rope && unitAbove->Rope()) rope->SetRopeEndTarget(unitAbove->Rope()->RopeStart());
    // The spring follows the ragdoll body of the climber above, not its root, so when both are
    // limp the lower one is pulled after the upper one's swing.
    if (physic && unitAbove->RagdollControlle()) physic->Setup(unitAbove->RagdollControlle()->Body());
}

void Unit::AddMoney(Engine::Transform* point) {
    LevelContext* level = _context.get();
    // Holds touched while walking, hanging or finishing earn nothing.
    if (_state != UnitState::Climbing || !level || level->Stage() != LevelStage::Playing) return;
    const Game::LevelSettings* settings = level->LevelSettings();
    if (!settings) return;
    // Single precision as authored; levels far past the table saturate instead of wrapping.
    const float power = std::pow(static_cast<float>(settings->UnitsForMerge()), static_cast<float>(_level - 1));
    // With 3 units for a merge and a base earning of 5, level 1 earns 3^0 * 5 = 5 and level 3
    // earns 3^2 * 5 = 45.
    const int earn = SaturatingTruncate(power * static_cast<float>(settings->BaseEarning()));
    level->MoneyObserver().AddMoney(earn);
    if (UnitsMovementController* climb = ClimbController()) climb->OnHoldTaken.Raise(*this, point, earn);
}

void Unit::OnRemove() {
    if (auto* particle = _mergeParticle.Get()) particle->PlayAndDestroy();
}

void Unit::OnDestroy() {
    // The tween works on this climber's transform, so it must not outlive it.
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
    if (auto* view = _unitLevelView.Get()) GetRuntime().Destroy(&view->GetObject());
}

}  // namespace Game
