/*
 * Runs one purchase button, with the kind deciding which shop entry it reads and what the board
 * does after buying. A click goes through TryToBuy to the shop, which calls back into OnBought;
 * the button then refreshes its state and texts. Between clicks, signals from the wallet and the
 * board keep it current. Start reads the context and board once to subscribe, so both must be
 * handed in before it runs.
 */
#include "game/interface/UpgradeButton.h"

#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/interface/IntExtensions.h"
#include "game/level/LevelContext.h"
#include "game/level/Shop.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

void UpgradeButton::SetLevelDisplay(Engine::Text* text) { _levelDisplay = text; }
void UpgradeButton::SetPriceDisplay(Engine::Text* text) { _priceDisplay = text; }
void UpgradeButton::SetBgImage(Engine::Image* image) { _bgImage = image; }
void UpgradeButton::SetBoard(UnitsMergeController* board) { _board = board; }

Game::Shop* UpgradeButton::Shop() const {
    LevelContext* level = Context();
    return level ? &level->Shop() : nullptr;
}

Game::UnitsMergeController* UpgradeButton::Board() const { return _board.Get(); }

int UpgradeButton::_level() const {
    Game::Shop* shop = Shop();
    return shop ? shop->Count(_kind) : 0;
}

void UpgradeButton::Set_level(int value) {
    if (Game::Shop* shop = Shop()) shop->SetCount(_kind, value);
}

int UpgradeButton::_price() const {
    Game::Shop* shop = Shop();
    return shop ? shop->Price(_kind) : 0;
}

void UpgradeButton::OnBought() {
    UnitsMergeController* board = Board();
    if (!board) return;
    // Speed and stamina fall through here, as the board has no part in them.
    if (_kind == PurchaseKind::Climber) board->TrySpawnUnit(1);
    else if (_kind == PurchaseKind::Merge) board->TryMerge();
}

void UpgradeButton::OnCreate() {
    _canvasGroup = GetObject().GetComponent<Engine::CanvasGroup>();
    if (!_canvasGroup) _canvasGroup = GetObject().AddComponent<Engine::CanvasGroup>();
    if (auto* button = GetObject().GetComponent<Engine::Button>()) button->OnClick.Add(this, [this] { TryToBuy(); });
}

void UpgradeButton::Start() {
    // Money can change without this button being pressed, for instance through another purchase,
    // so affordability is checked again on the signal.
    if (LevelContext* level = Context()) level->MoneyObserver().OnMoneyCountChanged.Add(this, [this] { UpdateState(); });
    UpdateState();
    UpdateDisplayInfo();
    UnitsMergeController* board = Board();
    if (_kind == PurchaseKind::Climber) {
        // A new unit may take the last empty place, which must disable the button even though the
        // money has not changed.
        if (board) board->OnAddUnit.Add(this, [this] { UpdateState(); });
    } else if (_kind == PurchaseKind::Merge) {
        UpdateView();
        // A new unit may complete a possible merge, so visibility is worked out again.
        if (board) board->OnAddUnit.Add(this, [this] { UpdateView(); });
    }
}

void UpgradeButton::OnDestroy() {
    // Both animations work on this object's transform, so they are stopped before it goes away.
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleSequence, false);
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
}

bool UpgradeButton::IsEnabled() {
    Game::Shop* shop = Shop();
    if (!shop || !shop->CanAfford(_kind)) return false;
    if (_kind != PurchaseKind::Climber) return true;
    UnitsMergeController* board = Board();
    // A climber button without a board stays disabled, since there is no place to put the climber.
    return board && board->HasEmptyPlace();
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
    // The count starts at 0, so an upgrade not yet bought reads "Lvl. 1". Widening before the
    // addition keeps the largest int from overflowing.
    if (auto* level = _levelDisplay.Get()) level->SetText("Lvl. " + std::to_string(static_cast<long long>(_level()) + 1));
}

void UpgradeButton::UpdateView() {
    if (_kind != PurchaseKind::Merge) return;
    Engine::SceneObject& object = GetObject();
    // Read before SetActive changes it, since the pop-in below depends on whether the button was
    // hidden.
    const bool wasActive = object.ActiveSelf();
    UnitsMergeController* board = Board();
    if (!board || !board->CanMerge()) {
        object.SetActive(false);
        return;
    }
    object.SetActive(true);
    // Without this return a button already on show would pop in again with each unit added.
    if (wasActive) return;
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleTweener, false);
    // Grows the height from 0 to 1 in 0.2 s while width and depth stay at 1; OutBack overshoots a
    // little before settling.
    _scaleTweener = Engine::Tween::Scale(GetTransform(), 1.0f, 0.2f)
                        .From(glm::vec3(1.0f, 0.0f, 1.0f))
                        .SetEase(Engine::Ease::OutBack);
}

void UpgradeButton::TryToBuy() {
    // A quick second click would otherwise leave two sequences driving the same scale. From(1.0f)
    // below restarts at full size, even if the last press was cut off while shrunk.
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_scaleSequence, false);
    Engine::Transform& t = GetTransform();
    _scaleSequence = Engine::Sequence::Create();
    // Shrinks to 0.85 and springs back, 0.1 s each way. It plays before the purchase is tried, so
    // a refused one still shows the press.
    _scaleSequence.Append(Engine::Tween::Scale(t, 0.85f, 0.1f).From(1.0f))
        .Append(Engine::Tween::Scale(t, 1.0f, 0.1f).SetEase(Engine::Ease::OutBack));
    _scaleSequence.SetTarget(&GetObject());

    Game::Shop* shop = Shop();
    if (!shop || !shop->TryBuy(_kind, [this] { OnBought(); })) return;
    // Runs after TryBuy so that the state, level and price come from the count and balance the
    // purchase left behind.
    UpdateState();
    UpdateDisplayInfo();
}

}  // namespace Game
