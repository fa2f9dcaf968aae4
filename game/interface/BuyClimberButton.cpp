#include "game/interface/BuyClimberButton.h"

#include "game/climbers/UnitsMergeController.h"
#include "game/level/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

int BuyClimberButton::_level() const {
    auto* level = _levelManager();
    auto* upgrades = level ? level->UpgradesSettings() : nullptr;
    return upgrades ? upgrades->ClimbersLevel() : 0;
}

void BuyClimberButton::Set_level(int value) {
    auto* level = _levelManager();
    if (auto* upgrades = level ? level->UpgradesSettings() : nullptr) upgrades->SetClimbersLevel(value);
}

int BuyClimberButton::_price() const {
    auto* level = _levelManager();
    auto* upgrades = level ? level->UpgradesSettings() : nullptr;
    return upgrades ? upgrades->CurrentClimbersPrice() : 0;
}

void BuyClimberButton::OnBought() {
    auto* level = _levelManager();
    if (auto* board = level ? level->UnitsMergeController() : nullptr) board->TrySpawnUnit(1);
}

bool BuyClimberButton::IsEnabled() {
    auto* level = _levelManager();
    auto* board = level ? level->UnitsMergeController() : nullptr;
    return UpgradeButton::IsEnabled() && board && board->HasEmptyPlace();
}

void BuyClimberButton::Start() {
    UpgradeButton::Start();
    auto* level = _levelManager();
    if (auto* board = level ? level->UnitsMergeController() : nullptr) board->OnAddUnit.Add(this, [this] { UpdateState(); });
}

}  // namespace Game
