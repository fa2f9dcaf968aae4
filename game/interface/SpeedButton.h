#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Raises the climbing speed of the level being played.
class SpeedButton : public UpgradeButton {
public:
    SpeedButton() : UpgradeButton(PurchaseKind::Speed) {}
};

}  // namespace Game
