#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class ParticleEffect;
}

namespace Game {

class LevelContext;
class Unit;
class UnitsMergeController;

/// One slot of the merge board. Owns the climber standing on it; the level of that climber is
/// stored under "<scene object name>_saved_unit_lvl" (0 when empty), so object names must be
/// unique on the board.
class UnitMergePlace : public Engine::Component, public LevelContextUser {
public:
    /// The climber here, or nullptr.
    Unit* CurrentUnit() const;
    /// No climber, or its object was destroyed.
    bool IsEmpty() const { return !_currentUnit; }
    /// The stored level of this place; reads 0 when missing.
    int SavedUnitLvl() const;
    void SetSavedUnitLvl(int level);

    /// Puts a new climber of level lvl here; nothing when occupied or the template is missing
    /// (then nothing is stored either).
    void TrySpawnUnit(int lvl);
    /// Plays the climber's merge effect, destroys it and stores 0; nothing when empty.
    void RemoveUnit();
    /// Restores the stored climber, or marks the place free.
    void TryLoadSavedUnit();
    /// Listener of the stage: hides both markers once the run starts.
    void HideParticles();

    /// The board that announces new climbers (it also hands in the level's context).
    void SetBoard(UnitsMergeController* board);

    // Authoring only.
    void SetEmptyParticle(Engine::ParticleEffect* particle);
    void SetTakenParticle(Engine::ParticleEffect* particle);

protected:
    void Start() override;

private:
    std::string SavedKey() const;
    Engine::Ref<UnitsMergeController> _board;
    Engine::Ref<Unit> _currentUnit;
    Engine::Ref<Engine::ParticleEffect> _emptyParticle;
    Engine::Ref<Engine::ParticleEffect> _takenParticle;
};

}  // namespace Game
