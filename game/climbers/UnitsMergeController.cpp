/*
 * Runs the board that climbers are bought onto and merged on. Spawning, merging and restoring all
 * go through the places, and each place's stored level, not its live climber, decides what can
 * merge and how strong a newcomer is. A merge empties its places and then spawns like a purchase,
 * so both raise OnAddUnit. Ropes are retied after each spawn, because a new climber may land
 * between two others.
 */
#include "game/climbers/UnitsMergeController.h"

#include <algorithm>
#include <map>

#include "engine/SceneObject.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitMergePlace.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelSettings.h"
#include "game/level/SaturatingInt.h"

namespace Game {

int UnitsMergeController::UnitsForMerge() const {
    return _context && _context->LevelSettings() ? _context->LevelSettings()->UnitsForMerge() : 3;
}

void UnitsMergeController::OnContextSet() {
    for (auto& ref : _places)
        if (UnitMergePlace* place = ref.Get()) place->SetContext(_context);
}

// Null entries are stored too, so they count in MaxUnitsCount, while the counting and spawning
// code skips them. The context may not be set yet here; OnContextSet passes it on later.
void UnitsMergeController::SetPlaces(const std::vector<UnitMergePlace*>& places) {
    _places.assign(places.begin(), places.end());
    for (UnitMergePlace* place : places)
        if (place) {
            place->SetContext(_context);
            place->SetBoard(this);
        }
}

void UnitsMergeController::GetPlacecInChilder() {
    SetPlaces(GetObject().GetComponentsInChildren<UnitMergePlace>(true));
}

int UnitsMergeController::CurrentUnitsCount() const {
    int count = 0;
    for (const auto& place : _places)
        if (place && !place->IsEmpty()) ++count;
    return count;
}

bool UnitsMergeController::HasEmptyPlace() const {
    return std::any_of(_places.begin(), _places.end(), [](const auto& p) { return p && p->IsEmpty(); });
}

// Restoring comes first, so the starting climber appears just when no place ends up occupied.
// Ropes are tied at the end because loading the places does not do it here.
void UnitsMergeController::Initialize() {
    for (auto& place : _places)
        if (place) place->TryLoadSavedUnit();
    if (CurrentUnitsCount() == 0) TrySpawnUnit(1);
    TieRopes();
}

void UnitsMergeController::TrySpawnUnit(int lvl) {
    UnitMergePlace* target = nullptr;
    int emptyCount = 0;
    for (auto& ref : _places) {
        UnitMergePlace* place = ref.Get();
        if (!place || !place->IsEmpty()) continue;
        if (!target) target = place;
        ++emptyCount;
    }
    if (!target) return;
    // Example with a merge size of 3: five places hold levels 2, 2 and 4, so two are free, and a
    // request for level 1 becomes 2. A request above the weakest level is kept.
    if (emptyCount < UnitsForMerge()) {
        // With no occupied place (a board smaller than the merge size) the requested level stays.
        bool any = false;
        int lowest = 0;
        for (auto& ref : _places) {
            UnitMergePlace* place = ref.Get();
            if (!place || place->IsEmpty()) continue;
            const int saved = place->SavedUnitLvl();
            if (!any || saved < lowest) lowest = saved;
            any = true;
        }
        if (any) lvl = std::max(lvl, lowest);
    }
    target->TrySpawnUnit(lvl);
    TieRopes();
    // Nothing was put on the board when the template is missing (logged by the lookup).
    if (!target->IsEmpty()) OnAddUnit.Raise();
}

std::optional<std::vector<UnitMergePlace*>> UnitsMergeController::GetMergablePlaces() const {
    const int needed = UnitsForMerge();
    // A size below 1 would let TryMerge shrink the group to nothing and then read its front.
    if (needed < 1) return std::nullopt;
    // Grouped by stored level, ascending; each group keeps board order.
    std::map<int, std::vector<UnitMergePlace*>> groups;
    for (const auto& ref : _places) {
        UnitMergePlace* place = ref.Get();
        if (!place) continue;
        const int saved = place->SavedUnitLvl();
        if (saved > 0) groups[saved].push_back(place);
    }
    // The map runs from the lowest level up, so the first group that is large enough is the
    // answer. It is returned whole and may exceed the merge size; TryMerge trims it.
    for (auto& [level, group] : groups)
        if (static_cast<int>(group.size()) >= needed) return group;
    return std::nullopt;
}

void UnitsMergeController::TryMerge() {
    auto group = GetMergablePlaces();
    if (!group) return;
    const int needed = UnitsForMerge();
    group->resize(static_cast<size_t>(needed));
    // Read while the places still hold their climbers.
    const int mergedLevel = group->front()->SavedUnitLvl();
    Engine::PreferenceStore::Transaction merge(GetRuntime().Prefs());
    for (UnitMergePlace* place : *group) place->RemoveUnit();
    // The removal has freed at least a full merge size of places, so the weakest-level rule in
    // TrySpawnUnit does not change this level. The climber takes the board's first empty place,
    // which may lie before the merged ones.
    TrySpawnUnit(SaturatingAdd(mergedLevel, 1));
    OnMergeUnit.Raise();
}

std::vector<Unit*> UnitsMergeController::GetUnits() const {
    std::vector<Unit*> units;
    for (const auto& ref : _places)
        if (UnitMergePlace* place = ref.Get())
            if (Unit* unit = place->CurrentUnit()) units.push_back(unit);
    return units;
}

// Gaps are skipped: with places 0 and 2 occupied, the second climber hangs from the first. The
// leader gets nullptr.
void UnitsMergeController::TieRopes() {
    Unit* above = nullptr;
    for (Unit* unit : GetUnits()) {
        unit->ConnectToUnitAbove(above);
        above = unit;
    }
}

}  // namespace Game
