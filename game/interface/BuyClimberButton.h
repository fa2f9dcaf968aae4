#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Buys a level-1 climber onto the first free place of the board; disabled while the board is full.
class BuyClimberButton : public UpgradeButton {
public:
    BuyClimberButton() : UpgradeButton(PurchaseKind::Climber) {}
};

}  // namespace Game
