#include "game/interface/StrenghtButton.h"

#include "game/flow/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

int StrenghtButton::_level() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->StaminaLevel() : 0;
}

void StrenghtButton::Set_level(int value) {
    if (auto* upgrades = Upgrades()) upgrades->SetStaminaLevel(value);
}

int StrenghtButton::_price() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->CurrentStaminaPrice() : 0;
}

// Keyed by the level being played, so the upgrade applies to it.
void StrenghtButton::OnBought() {
    if (auto* upgrades = Upgrades()) upgrades->IncreseSafeDistance(_levelManager()->PrefsContainer().Level());
}

}  // namespace Game
