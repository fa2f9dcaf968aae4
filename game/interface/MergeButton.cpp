/*
 * Ties the shared upgrade button to merging: level and price come from the upgrades settings, and
 * a purchase asks the board to merge. Its visibility follows the board: UpdateView runs in Start
 * and again on each OnAddUnit event.
 */
#include "game/interface/MergeButton.h"

#include "engine/SceneObject.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/flow/LevelManager.h"
#include "game/level/UpgradesSettings.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

int MergeButton::_level() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->MergeLevel() : 0;
}

void MergeButton::Set_level(int value) {
    if (auto* upgrades = Upgrades()) upgrades->SetMergeLevel(value);
}

int MergeButton::_price() const {
    auto* upgrades = Upgrades();
    return upgrades ? upgrades->CurrentMergePrice() : 0;
}

void MergeButton::OnBought() {
    if (auto* board = Board()) board->TryMerge();
}

void MergeButton::Start() {
    UpgradeButton::Start();
    UpdateView();
    if (auto* board = Board()) board->OnAddUnit.Add(this, [this] { UpdateView(); });
}

void MergeButton::UpdateView() {
    Engine::SceneObject& object = GetObject();
    // Read before SetActive changes it, so that the code below can tell a button just appearing
    // from one already on screen, which must not pop in again.
    const bool wasActive = object.ActiveSelf();
    auto* board = Board();
    if (!board || !board->CanMerge()) {
        object.SetActive(false);
        return;
    }
    object.SetActive(true);
    if (wasActive) return;
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
    // Starts flat, at full width but no height, and grows upright in 0.2 s.
    _scaleTweener = Engine::Tween::Scale(GetTransform(), 1.0f, 0.2f)
                        .From(glm::vec3(1.0f, 0.0f, 1.0f))
                        .SetEase(Engine::Ease::OutBack);
}

void MergeButton::OnDestroy() {
    UpgradeButton::OnDestroy();
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
}

}  // namespace Game
