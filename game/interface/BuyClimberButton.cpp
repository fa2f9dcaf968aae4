/*
 * Connects the shared upgrade button logic to climbers: level and price come from the upgrades,
 * and a purchase asks the board to spawn a level 1 unit.
 */
#include "game/interface/BuyClimberButton.h"

#include "game/climbers/UnitsMergeController.h"
#include "game/flow/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

int BuyClimberButton::_level() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->ClimbersLevel() : 0;
}

void BuyClimberButton::Set_level(int value) {
    if (auto* upgrades = Upgrades()) upgrades->SetClimbersLevel(value);
}

int BuyClimberButton::_price() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->CurrentClimbersPrice() : 0;
}

void BuyClimberButton::OnBought() {
    if (auto* board = Board()) board->TrySpawnUnit(1);
}

bool BuyClimberButton::IsEnabled() {
    auto* board = Board();
    return UpgradeButton::IsEnabled() && board && board->HasEmptyPlace();
}

void BuyClimberButton::Start() {
    UpgradeButton::Start();
    // IsEnabled depends on a free place, so the state is refreshed whenever the board reports an
    // added unit.
    if (auto* board = Board()) board->OnAddUnit.Add(this, [this] { UpdateState(); });
}

}  // namespace Game
