#pragma once
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "game/level/LevelStage.h"
#include "game/level/MoneyObserver.h"
#include "game/level/PrefsContainer.h"
#include "game/level/Shop.h"

namespace Engine {
class PreferenceStore;
class WindZone;
}

namespace Game {

class LevelSettings;
class UpgradesSettings;

/// What one level attempt shares with every component of the game scene: the wallet, the saved
/// progress, the tuning, the shop and the stage, with the level's events. The level controller
/// owns it (one per scene load) and the scene hands it to each component that needs it when the
/// component is built; components keep it as a shared pointer, so it outlives them all.
class LevelContext {
public:
    /// store: the runtime's save, which outlives the context.
    explicit LevelContext(Engine::PreferenceStore& store);
    LevelContext(const LevelContext&) = delete;
    LevelContext& operator=(const LevelContext&) = delete;

    Engine::PreferenceStore& Store() const { return _store; }
    Game::MoneyObserver& MoneyObserver() { return _moneyObserver; }
    Game::PrefsContainer& PrefsContainer() { return _prefsContainer; }
    Game::Shop& Shop() { return _shop; }
    /// Tuning assets; nullptr when not authored (or unloaded).
    Game::LevelSettings* LevelSettings() const;
    Game::UpgradesSettings* UpgradesSettings() const;
    void SetLevelSettings(Game::LevelSettings* settings);
    void SetUpgradesSettings(Game::UpgradesSettings* settings);

    /// The wind over the ropes, switched on at the win; nullptr when not authored.
    Engine::WindZone* RopeWind() const;
    void SetRopeWind(Engine::WindZone* wind);

    LevelStage Stage() const { return _stage; }
    /// Stores the stage, hands the store's waiting writes to its helper (WriteSoon), then raises
    /// OnStageChanged (also when the stage is the same). The level controller is its only writer.
    void ChangeStage(LevelStage stage);

    /// Raised after every stage change, once the new stage is stored.
    Engine::Event<> OnStageChanged;
    /// The climb starts (before the climbers are handed over): the start panel goes.
    Engine::Event<> OnPlay;
    /// The level is won; the argument is the money earned since the last win, for the win panel.
    Engine::Event<int> OnWon;
    /// The attempt is lost (after the high score is stored).
    Engine::Event<> OnLost;

private:
    Engine::PreferenceStore& _store;
    Game::MoneyObserver _moneyObserver;
    Game::PrefsContainer _prefsContainer;
    Game::Shop _shop;
    Engine::Ref<Game::LevelSettings> _levelSettings;
    Engine::Ref<Game::UpgradesSettings> _upgradesSettings;
    Engine::Ref<Engine::WindZone> _ropeWind;
    LevelStage _stage = LevelStage::Start;
};

}  // namespace Game
