/*
 * Fills, empties and restores one board slot, keeping its climber, the stored level and the two
 * particle markers in step. TrySpawnUnit and RemoveUnit both write the store, and TryLoadSavedUnit
 * rebuilds the slot by passing the stored level back to TrySpawnUnit.
 */
#include "game/climbers/UnitMergePlace.h"

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/render/ParticleEffect.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/level/LevelContext.h"
#include "game/level/LevelSettings.h"

namespace Game {

void UnitMergePlace::SetBoard(UnitsMergeController* board) { _board = board; }
Unit* UnitMergePlace::CurrentUnit() const { return _currentUnit.Get(); }
// An object named "Place3" stores under "Place3_saved_unit_lvl", so renaming it loses sight of the
// stored level.
std::string UnitMergePlace::SavedKey() const { return GetObject().Name() + "_saved_unit_lvl"; }
int UnitMergePlace::SavedUnitLvl() const { return GetRuntime().Prefs().GetInt(SavedKey(), 0); }
void UnitMergePlace::SetSavedUnitLvl(int level) { GetRuntime().Prefs().SetInt(SavedKey(), level); }

void UnitMergePlace::SetEmptyParticle(Engine::ParticleEffect* particle) { _emptyParticle = particle; }
void UnitMergePlace::SetTakenParticle(Engine::ParticleEffect* particle) { _takenParticle = particle; }

void UnitMergePlace::Start() {
    // The context has to be set before Start runs, otherwise the markers don't follow the stage.
    if (_context) _context->OnStageChanged.Add(this, &UnitMergePlace::HideParticles);
}

void UnitMergePlace::TrySpawnUnit(int lvl) {
    // Each check that can fail comes before the first write, so a restore whose template is
    // missing keeps its stored level.
    if (!IsEmpty()) return;
    const LevelSettings* settings = _context ? _context->LevelSettings() : nullptr;
    const Engine::ObjectTemplate* unitTemplate = settings ? settings->GetUnitByLevel(lvl) : nullptr;
    if (!unitTemplate) return;
    Engine::SceneObject* spawned = GetRuntime().Instantiate(*unitTemplate, &GetTransform());
    Unit* unit = spawned ? spawned->GetComponent<Unit>() : nullptr;
    if (!unit) {
        Engine::Log::Error("UnitMergePlace: the climber template '" + unitTemplate->Name() + "' carries no Unit");
        if (spawned) GetRuntime().Destroy(spawned);
        return;
    }
    _currentUnit = unit;
    SetSavedUnitLvl(lvl);
    unit->SetContext(_context);
    unit->Setup(lvl);
    // Raised after the context and Setup, so the board's listeners receive a climber that already
    // has its level.
    if (UnitsMergeController* board = _board.Get()) board->OnUnitSetup.Raise(*unit);
    if (auto* p = _emptyParticle.Get()) p->Stop();
    if (auto* p = _takenParticle.Get()) p->Play();
}

void UnitMergePlace::RemoveUnit() {
    Unit* unit = CurrentUnit();
    if (!unit) return;
    unit->OnRemove();
    GetRuntime().Destroy(&unit->GetObject());
    // Cleared by hand so the place counts as empty at once, whenever the destruction takes effect.
    _currentUnit.Reset();
    SetSavedUnitLvl(0);
    if (auto* p = _takenParticle.Get()) p->Stop();
    if (auto* p = _emptyParticle.Get()) p->Play();
}

void UnitMergePlace::TryLoadSavedUnit() {
    const int saved = SavedUnitLvl();
    if (saved <= 0) {
        if (auto* p = _emptyParticle.Get()) p->Play();
        return;
    }
    TrySpawnUnit(saved);
}

void UnitMergePlace::HideParticles() {
    // Runs on stage changes, but only the change to Playing hides the markers.
    if (!_context || _context->Stage() != LevelStage::Playing) return;
    if (auto* p = _emptyParticle.Get()) p->Stop();
    if (auto* p = _takenParticle.Get()) p->Stop();
}

}  // namespace Game
