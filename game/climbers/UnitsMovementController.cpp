/*
 * Turns taps into climbing speed and speed into height and tiredness. Each played frame moves the
 * team at the speed left by the last tap or frame, announces the move, lets the speed decay, and
 * then tires or rests one climber. Listeners to the move may end the level in the middle of that
 * frame, so the stage is checked again before tiredness. After a win, a routine drains the whole
 * team while the climbers go to their finish points.
 */
#include "game/climbers/UnitsMovementController.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/physics/RopeSolver.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitTiredness.h"
#include "game/level/FinishChunk.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelSettings.h"
#include "game/level/UpgradesSettings.h"

namespace Game {
namespace {
// Reported as the climbed distance while there is no leader.
constexpr float kDistanceWithoutLeader = 5.9f;
// How far a rope lying on the summit's ledge stays off its rock: about the rope's thickness.
constexpr float kRopeClearance = 0.03f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

const LevelSettings* UnitsMovementController::Settings() const { return _context ? _context->LevelSettings() : nullptr; }
const UpgradesSettings* UnitsMovementController::Upgrades() const {
    return _context ? _context->UpgradesSettings() : nullptr;
}
bool UnitsMovementController::IsPlaying() const { return _context && _context->Stage() == LevelStage::Playing; }
float UnitsMovementController::DeltaTime() const { return GetRuntime().GetTime().DeltaTime(); }

Unit* UnitsMovementController::FirstUnit() const { return _units.empty() ? nullptr : _units.front().Get(); }

float UnitsMovementController::TotalClimbedDistance() const {
    Unit* first = FirstUnit();
    return first ? first->GetTransform().Position().y : kDistanceWithoutLeader;
}

float UnitsMovementController::CurrentSafeDisatance() const {
    if (!Upgrades()) return _baseSafeDistance;
    return _baseSafeDistance + _context->Shop().GetSafeDistance();
}

float UnitsMovementController::CurrentTirednessIncrese() const {
    const UpgradesSettings* upgrades = Upgrades();
    if (!upgrades) return 0.0f;
    // Clamped at 0 because std::pow of a negative base with a fractional exponent gives NaN.
    // Example: height 12, safe distance 8, multiplier 0.1 and exponent 2 give 0.1 * 4 * 4 = 1.6,
    // unless the minimum rate is higher.
    const float excess = std::max(TotalClimbedDistance() - CurrentSafeDisatance(), 0.0f);
    return std::max(upgrades->MinTirednessIncrese(),
                    upgrades->TirednessExponentialMultiplier() * std::pow(excess, upgrades->TirednessExponent()));
}

void UnitsMovementController::StartMoving(const std::vector<Unit*>& units) {
    _units.clear();
    // Null entries keep their slot, so an index here still matches the board order passed in, and
    // MoveToFinishChunk picks finish points by that index.
    for (Unit* unit : units) _units.emplace_back(unit);
    for (Unit* unit : units)
        if (unit) {
            unit->GetTransform().SetParent(&GetTransform(), true);
            unit->SetClimbController(this);
        }
}

void UnitsMovementController::SpeedUp() {
    const LevelSettings* settings = Settings();
    // A tap adds a fixed share of full speed, whatever the frame time: 0.9 plus 0.2 stops at 1.
    // Without settings the tap adds nothing, but OnTap is still raised.
    _speedMultiplier = Clamp01(_speedMultiplier + (settings ? settings->AddSpeedByTap() : 0.0f));
    UpdateSpeed();
    OnTap.Raise();
}

void UnitsMovementController::ReduceSpeed() {
    const LevelSettings* settings = Settings();
    // The decay is per second: a SpeedReduce of 0.5 takes 0.01 off in a frame of 0.02 seconds.
    _speedMultiplier = Clamp01(_speedMultiplier - (settings ? settings->SpeedReduce() : 0.0f) * DeltaTime());
    UpdateSpeed();
}

void UnitsMovementController::UpdateSpeed() {
    // Holding Space overrides both tap and decay. ReduceSpeed comes through here every played
    // frame, so the multiplier stays at 1 until the key is released.
    if (GetRuntime().GetInput().KeyHeld(Engine::Key::Space)) _speedMultiplier = 1.0f;
    const float maxSpeed = Upgrades() ? _context->Shop().GetCurrentMaxSpeed() : 0.0f;
    _currentSpeed = maxSpeed * _speedMultiplier;
    for (auto& ref : _units)
        if (Unit* unit = ref.Get()) unit->UpdateSpeedState(_currentSpeed);
}

void UnitsMovementController::Update() {
    if (!IsPlaying()) return;
    CalculateClimbedDistance();
    ReduceSpeed();
    CalculateTiredness();
    if (_isMoving) UpdateUnitsRockOffset();
}

void UnitsMovementController::CalculateClimbedDistance() {
    // The whole team moves before the event, so listeners that read the leader's height see this
    // frame's position.
    for (auto& ref : _units)
        if (Unit* unit = ref.Get()) unit->Move(_currentSpeed);
    _isMoving = _currentSpeed != 0.0f;
    if (_isMoving) OnClimbedDistanceChanged.Raise();
}

void UnitsMovementController::CalculateTiredness() {
    // Not redundant with the check in Update: OnClimbedDistanceChanged may have led to the win
    // earlier in the same frame, and a finished team must neither tire nor raise OnTeamExhausted.
    if (!IsPlaying()) return;
    if (TotalClimbedDistance() <= _baseSafeDistance) return;
    if (_currentSpeed > 0.0f) AddTiredness();
    else RemoveTiredness();
}

void UnitsMovementController::AddTiredness() {
    // An empty team would otherwise find nobody left to tire and report itself exhausted.
    if (_units.empty()) return;
    const UpgradesSettings* upgrades = Upgrades();
    if (!upgrades) return;
    UnitTiredness* chosen = nullptr;
    // The unsigned index is tested before it is decremented, so the loop ends after element 0
    // without wrapping around. The leader is the last to tire.
    for (size_t i = _units.size(); i-- > 0;) {
        Unit* unit = _units[i].Get();
        UnitTiredness* tiredness = unit ? unit->Tiredness() : nullptr;
        if (tiredness && tiredness->CurrentTiredness() < 1.0f) {
            chosen = tiredness;
            break;
        }
    }
    // The climber that fills up last does so in an earlier frame; the loss is raised by the next
    // call that finds nobody below 1.
    if (!chosen) {
        OnTeamExhausted.Raise();
        return;
    }
    const float rate = CurrentTirednessIncrese();
    // The climber takes the load of the whole team, exhausted members included. With a frame of
    // 0.02 seconds, multiplier 0.5, rate 0.1 and four climbers it gains 0.02 * 0.5 * 0.1 * 4 =
    // 0.004. Once the rate reaches the maximum, the climber gets a full 1 at once, however short
    // the frame.
    if (rate < upgrades->MaxTirednessIncrese())
        chosen->AddValue(DeltaTime() * (_speedMultiplier * rate * static_cast<float>(_units.size())));
    else
        chosen->AddValue(1.0f);
}

void UnitsMovementController::RemoveTiredness() {
    const UpgradesSettings* upgrades = Upgrades();
    if (!upgrades) return;
    for (auto& ref : _units) {
        Unit* unit = ref.Get();
        UnitTiredness* tiredness = unit ? unit->Tiredness() : nullptr;
        // Rest goes from the leader down, one climber per call. A climber at 1 is exhausted and
        // does not recover while the level is played.
        if (tiredness && tiredness->CurrentTiredness() > 0.0f && tiredness->CurrentTiredness() < 1.0f) {
            tiredness->RemoveValue(upgrades->TirednessReduce() * DeltaTime(), true);
            return;
        }
    }
}

void UnitsMovementController::UpdateUnitsRockOffset() {
    for (auto& ref : _units)
        if (Unit* unit = ref.Get()) unit->UpdateRockOffset();
}

void UnitsMovementController::MoveToFinishChunk(FinishChunk* finishChunk) {
    // Started before the null check, so the team recovers even when there is no finish chunk to go
    // to.
    StartRoutine(RemoveTirednessForAllUnits());
    if (!finishChunk) {
        Engine::Log::Error("Finish chunk is null");
        return;
    }
    for (size_t i = 0; i < _units.size(); ++i)
        if (Unit* unit = _units[i].Get()) unit->FinishAnimation(finishChunk->GetPointByIndex(static_cast<int>(i)));
    // Ropes do not collide: on the summit the team's ropes lie over the ledge instead of
    // running through its rock.
    if (!finishChunk->HasLedge()) return;
    // The constraint stays with the rope after this call, so it holds a Ref and does nothing once
    // the chunk is destroyed.
    Engine::Ref<FinishChunk> ledge(finishChunk);
    for (auto& ref : _units)
        if (Unit* unit = ref.Get())
            for (Engine::RopeSolver* rope : unit->GetObject().GetComponentsInChildren<Engine::RopeSolver>(true))
                rope->SetPointConstraint([ledge](glm::vec3& p) {
                    if (const FinishChunk* chunk = ledge.Get()) chunk->KeepOffLedge(p, kRopeClearance);
                });
}

// Unlike RemoveTiredness, this drains everyone in the same frame, exhausted climbers included, and
// does not look at the stage. Settings and climbers are looked up again each frame because either
// may disappear while the routine waits. It ends when nobody is tired or the settings are missing.
Engine::Routine UnitsMovementController::RemoveTirednessForAllUnits() {
    for (;;) {
        const UpgradesSettings* upgrades = Upgrades();
        bool anyTired = false;
        for (auto& ref : _units) {
            Unit* unit = ref.Get();
            UnitTiredness* tiredness = unit ? unit->Tiredness() : nullptr;
            if (tiredness && tiredness->CurrentTiredness() > 0.0f) anyTired = true;
        }
        if (!anyTired || !upgrades) co_return;
        const float step = upgrades->TirednessReduce() * DeltaTime();
        for (auto& ref : _units) {
            Unit* unit = ref.Get();
            UnitTiredness* tiredness = unit ? unit->Tiredness() : nullptr;
            if (tiredness && tiredness->CurrentTiredness() > 0.0f) tiredness->RemoveValue(step, false);
        }
        co_await Engine::NextFrame{};
    }
}

}  // namespace Game
