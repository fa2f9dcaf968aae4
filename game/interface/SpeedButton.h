#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Raises the climbing speed of the level being played.
class SpeedButton : public UpgradeButton {
protected:
    int _level() const override;
    void Set_level(int value) override;
    int _price() const override;
    void OnBought() override;
};

}  // namespace Game
