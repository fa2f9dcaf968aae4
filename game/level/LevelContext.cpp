/*
 * Ties the wallet, saved progress and shop to one preference store, and passes new tuning and
 * stage changes on to what depends on them.
 */
#include "game/level/LevelContext.h"

#include "engine/PreferenceStore.h"
#include "engine/physics/WindZone.h"
#include "game/level/LevelSettings.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

// The shop gets the addresses of the two members built before it, so a copied context would have a
// shop still pointing into the old one.
LevelContext::LevelContext(Engine::PreferenceStore& store)
    : _store(store), _moneyObserver(store), _prefsContainer(store), _shop(store, &_moneyObserver, &_prefsContainer) {}

Game::LevelSettings* LevelContext::LevelSettings() const { return _levelSettings.Get(); }
Game::UpgradesSettings* LevelContext::UpgradesSettings() const { return _upgradesSettings.Get(); }
void LevelContext::SetLevelSettings(Game::LevelSettings* settings) { _levelSettings = settings; }
Engine::WindZone* LevelContext::RopeWind() const { return _ropeWind.Get(); }
void LevelContext::SetRopeWind(Engine::WindZone* wind) { _ropeWind = wind; }

void LevelContext::SetUpgradesSettings(Game::UpgradesSettings* settings) {
    _upgradesSettings = settings;
    // The shop keeps its own reference; without tuning its prices read 0 and TryBuy refuses.
    _shop.SetUpgradesSettings(settings);
}

void LevelContext::ChangeStage(LevelStage stage) {
    _stage = stage;
    // A stage change is a quiet moment: the coins written since the last batch go now.
    _store.WriteSoon();
    // Raised last, so handlers reading Stage() see the new value.
    OnStageChanged.Raise();
}

}  // namespace Game
