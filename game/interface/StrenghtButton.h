#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Raises the safe distance (stamina) of the level being played.
class StrenghtButton : public UpgradeButton {
public:
    StrenghtButton() : UpgradeButton(PurchaseKind::Stamina) {}
};

}  // namespace Game
