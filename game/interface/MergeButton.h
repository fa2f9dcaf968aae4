#pragma once
#include "game/interface/UpgradeButton.h"

namespace Game {

/// Merges the lowest mergeable group; shown exactly while a merge is possible, popping in when
/// it appears (UpdateView).
class MergeButton : public UpgradeButton {
public:
    MergeButton() : UpgradeButton(PurchaseKind::Merge) {}
};

}  // namespace Game
