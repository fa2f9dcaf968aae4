#include "game/interface/StrenghtButton.h"

#include "game/level/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

int StrenghtButton::_level() const {
    auto* level = _levelManager();
    auto* upgrades = level ? level->UpgradesSettings() : nullptr;
    return upgrades ? upgrades->StaminaLevel() : 0;
}

void StrenghtButton::Set_level(int value) {
    auto* level = _levelManager();
    if (auto* upgrades = level ? level->UpgradesSettings() : nullptr) upgrades->SetStaminaLevel(value);
}

int StrenghtButton::_price() const {
    auto* level = _levelManager();
    auto* upgrades = level ? level->UpgradesSettings() : nullptr;
    return upgrades ? upgrades->CurrentStaminaPrice() : 0;
}

// Keyed by the level being played, so the upgrade applies to it.
void StrenghtButton::OnBought() {
    auto* level = _levelManager();
    if (auto* upgrades = level ? level->UpgradesSettings() : nullptr) upgrades->IncreseSafeDistance(level->PrefsContainer().Level());
}

}  // namespace Game
