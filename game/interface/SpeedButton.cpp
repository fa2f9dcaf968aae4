#include "game/interface/SpeedButton.h"

#include "game/level/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

int SpeedButton::_level() const {
    auto* level = _levelManager();
    auto* upgrades = level ? level->UpgradesSettings() : nullptr;
    return upgrades ? upgrades->SpeedLevel() : 0;
}

void SpeedButton::Set_level(int value) {
    auto* level = _levelManager();
    if (auto* upgrades = level ? level->UpgradesSettings() : nullptr) upgrades->SetSpeedLevel(value);
}

int SpeedButton::_price() const {
    auto* level = _levelManager();
    auto* upgrades = level ? level->UpgradesSettings() : nullptr;
    return upgrades ? upgrades->CurrentSpeedPrice() : 0;
}

// Keyed by the level being played, so the upgrade applies to it.
void SpeedButton::OnBought() {
    auto* level = _levelManager();
    if (auto* upgrades = level ? level->UpgradesSettings() : nullptr) upgrades->IncreaseMaxSpeed(level->PrefsContainer().Level());
}

}  // namespace Game
