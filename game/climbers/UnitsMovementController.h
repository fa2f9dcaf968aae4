#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "game/level/LevelContextUser.h"

namespace Game {

class FinishChunk;
class LevelContext;
class LevelSettings;
class Unit;
class UpgradesSettings;

/// Drives the rope team while the level is played: taps raise a speed multiplier (0..1) that
/// decays every frame, every climber moves by the resulting speed, the distance event lets the
/// mountain and the level controller react, and one climber per frame tires (from the back of
/// the rope) or rests. Does not own the climbers (their board places do); from StartMoving on
/// it is their parent in the scene.
class UnitsMovementController : public Engine::Component, public LevelContextUser {
public:
    /// Raised in every frame in which the rope team moved.
    Engine::Event<> OnClimbedDistanceChanged;
    // The climb announces; the feedback (camera, haptics, sound, labels) and the level listen.
    /// A tap raised the speed (after the speed is updated).
    Engine::Event<> OnTap;
    /// Every climber is exhausted while the level is played: the attempt is lost.
    Engine::Event<> OnTeamExhausted;
    /// A climber of the team fell limp onto the rope.
    Engine::Event<Unit&> OnUnitFell;
    /// A climbing limb of a climber took a hold at point and earned earning (already paid).
    Engine::Event<Unit&, Engine::Transform*, int> OnHoldTaken;
    /// The leader planted the flag on the summit.
    Engine::Event<Unit&> OnFlagPlanted;


    /// The rope team in board order; index 0 is the leader. Entries read empty once destroyed.
    const std::vector<Engine::Ref<Unit>>& Units() const { return _units; }
    /// World units per second.
    float CurrentSpeed() const { return _currentSpeed; }
    float SpeedMultiplier() const { return _speedMultiplier; }
    /// Units[0], or nullptr.
    Unit* FirstUnit() const;
    /// World height of the leader; 5.9 without one.
    float TotalClimbedDistance() const;
    /// Base safe distance plus the one bought for the saved level.
    float CurrentSafeDisatance() const;
    /// The tiredness rate at the current height.
    float CurrentTirednessIncrese() const;

    /// Takes the rope team (board order) and becomes its parent, keeping world placement.
    void StartMoving(const std::vector<Unit*>& units);
    /// Control binding for a tap.
    void SpeedUp();
    /// Drains the tiredness and sends climber i to finish point i.
    void MoveToFinishChunk(FinishChunk* finishChunk);

    // Authoring only.
    void SetBaseSafeDistance(float distance) { _baseSafeDistance = distance; }

protected:
    void Update() override;

private:
    void CalculateClimbedDistance();
    void ReduceSpeed();
    void UpdateSpeed();
    void CalculateTiredness();
    void AddTiredness();
    void RemoveTiredness();
    void UpdateUnitsRockOffset();
    Engine::Routine RemoveTirednessForAllUnits();
    const LevelSettings* Settings() const;
    const UpgradesSettings* Upgrades() const;
    bool IsPlaying() const;
    float DeltaTime() const;


    std::vector<Engine::Ref<Unit>> _units;
    float _currentSpeed = 0.0f;
    float _baseSafeDistance = 5.0f;
    float _speedMultiplier = 0.0f;
    bool _isMoving = false;
};

}  // namespace Game
