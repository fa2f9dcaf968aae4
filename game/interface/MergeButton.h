#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Merges the lowest mergeable group; shown exactly while a merge is possible, popping in when it appears.
class MergeButton : public UpgradeButton {
public:
    /// Hides the button when no merge is possible; shows it (with a pop-in from zero height
    /// when it was hidden) otherwise.
    void UpdateView();

protected:
    int _level() const override;
    void Set_level(int value) override;
    int _price() const override;
    void OnBought() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Tween _scaleTweener;
};

}  // namespace Game
