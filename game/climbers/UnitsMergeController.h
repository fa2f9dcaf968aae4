#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "game/level/IInitializeble.h"
#include "game/level/LevelContextUser.h"

namespace Game {

class LevelContext;
class Unit;
class UnitMergePlace;

/// The merge board: a fixed row of places whose order is the order of the rope team. Buying
/// puts a climber on the first free place; merging turns UnitsForMerge climbers of the lowest
/// level that has enough into one of the next level. Decisions read the stored levels.
class UnitsMergeController : public Engine::Component, public IInitializeble, public LevelContextUser {
public:
    /// A climber was put on the board (purchase, merge or first-run spawn).
    Engine::Event<> OnAddUnit;
    /// A merge happened, after the merged climber's OnAddUnit.
    Engine::Event<> OnMergeUnit;
    /// A climber was set up on a place (restored, bought or merged), before OnAddUnit: the
    /// interface gives it its level label.
    Engine::Event<Unit&> OnUnitSetup;


    int MaxUnitsCount() const { return static_cast<int>(_places.size()); }
    int CurrentUnitsCount() const;
    bool HasEmptyPlace() const;
    bool CanMerge() const { return GetMergablePlaces().has_value(); }

    /// Restores the board from the store; a board with nothing on it gets one level-1 climber.
    void Initialize() override;
    /// Puts a climber of at least level lvl on the first empty place. Once fewer than
    /// UnitsForMerge places are free it comes at the weakest level on the board.
    void TrySpawnUnit(int lvl);
    /// Merges the first UnitsForMerge places of the lowest mergeable group, as one save
    /// transaction (the removed places and the new climber reach the file together).
    void TryMerge();
    /// The climbers in board order (the rope team; index 0 leads).
    std::vector<Unit*> GetUnits() const;
    /// Ties every climber to the previous occupied place's climber.
    void TieRopes();
    /// The lowest-level group with at least UnitsForMerge places (board order), or none.
    std::optional<std::vector<UnitMergePlace*>> GetMergablePlaces() const;
    /// Authoring: fills the places with every UnitMergePlace below the board, depth first.
    void GetPlacecInChilder();

    // Authoring only.
    void SetPlaces(const std::vector<UnitMergePlace*>& places);
    /// The places in board order (entries read empty once destroyed).
    const std::vector<Engine::Ref<UnitMergePlace>>& Places() const { return _places; }

private:
    int UnitsForMerge() const;
    /// The places (and through them their climbers) take the board's context.
    void OnContextSet() override;

    std::vector<Engine::Ref<UnitMergePlace>> _places;
};

}  // namespace Game
