#include "game/interface/SpeedButton.h"

#include "game/flow/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

int SpeedButton::_level() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->SpeedLevel() : 0;
}

void SpeedButton::Set_level(int value) {
    if (auto* upgrades = Upgrades()) upgrades->SetSpeedLevel(value);
}

int SpeedButton::_price() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->CurrentSpeedPrice() : 0;
}

// Keyed by the level being played, so the upgrade applies to it.
void SpeedButton::OnBought() {
    if (auto* upgrades = Upgrades()) upgrades->IncreaseMaxSpeed(_levelManager()->PrefsContainer().Level());
}

}  // namespace Game
