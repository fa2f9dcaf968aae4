#include "game/interface/UpgradeButton.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/interface/IntExtensions.h"
#include "game/flow/LevelManager.h"
#include "game/level/SaturatingInt.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

void UpgradeButton::SetLevelDisplay(Engine::Text* text) { _levelDisplay = text; }
void UpgradeButton::SetPriceDisplay(Engine::Text* text) { _priceDisplay = text; }
void UpgradeButton::SetBgImage(Engine::Image* image) { _bgImage = image; }

LevelManager* UpgradeButton::_levelManager() const { return LevelManager::Instance(); }

Game::UpgradesSettings* UpgradeButton::Upgrades() const {
    LevelManager* level = _levelManager();
    return level ? level->UpgradesSettings() : nullptr;
}

Game::UnitsMergeController* UpgradeButton::Board() const {
    LevelManager* level = _levelManager();
    return level ? level->UnitsMergeController() : nullptr;
}

void UpgradeButton::OnCreate() {
    _canvasGroup = GetObject().GetComponent<Engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetObject().AddComponent<Engine::CanvasGroup>();
    if (auto* button = GetObject().GetComponent<Engine::Button>()) button->OnClick.Add(this, [this] { TryToBuy(); });
}

void UpgradeButton::Start() {
    if (LevelManager* level = _levelManager()) level->MoneyObserver().OnMoneyCountChanged.Add(this, [this] { UpdateState(); });
    UpdateState();
    UpdateDisplayInfo();
}

void UpgradeButton::OnDestroy() { QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleSequence, false); }

bool UpgradeButton::IsEnabled() {
    LevelManager* level = _levelManager();
    return level && _price() <= level->MoneyObserver().Money();
}

void UpgradeButton::UpdateState() {
    if (IsEnabled()) Enable();
    else Disable();
}

void UpgradeButton::Enable() {
    if (auto* bg = _bgImage.Get()) bg->SetSprite(_enableSprite);
    if (auto* group = _canvasGroup.Get()) group->SetInteractable(true);
}

void UpgradeButton::Disable() {
    if (auto* bg = _bgImage.Get()) bg->SetSprite(_disableSprite);
    if (auto* group = _canvasGroup.Get()) group->SetInteractable(false);
}

void UpgradeButton::UpdateDisplayInfo() {
    if (auto* price = _priceDisplay.Get()) price->SetText(IntExtensions::ToStringWithAbbreviations(_price()));
    if (auto* level = _levelDisplay.Get()) level->SetText("Lvl. " + std::to_string(static_cast<long long>(_level()) + 1));
}

void UpgradeButton::TryToBuy() {
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleSequence, false);
    Engine::Transform& t = GetTransform();
    _scaleSequence = Engine::Sequence::Create();
    _scaleSequence.Append(Engine::Tween::Scale(t, 0.85f, 0.1f).From(1.0f))
        .Append(Engine::Tween::Scale(t, 1.0f, 0.1f).SetEase(Engine::Ease::OutBack));
    _scaleSequence.SetTarget(&GetObject());

    LevelManager* level = _levelManager();
    if (!level || !level->MoneyObserver().TryTakeMoney(_price())) return;
    Set_level(SaturatingAdd(_level(), 1));
    OnBought();
    UpdateState();
    UpdateDisplayInfo();
}

}  // namespace Game
