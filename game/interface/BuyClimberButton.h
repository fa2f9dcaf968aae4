#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Buys a level-1 climber onto the first free place of the board; disabled while the board is full.
class BuyClimberButton : public UpgradeButton {
public:
    /// Affordable and the board has an empty place.
    bool IsEnabled() override;

protected:
    int _level() const override;
    void Set_level(int value) override;
    int _price() const override;
    void OnBought() override;
    void Start() override;
};

}  // namespace Game
