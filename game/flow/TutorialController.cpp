/*
 * Walks a new player from a first attempt without purchase buttons to a first merge, keeping
 * progress as two integers in the preference store. Initialize reads both and picks one path:
 * nothing when the tutorial is complete, the pointer routine when an attempt has already ended,
 * otherwise hidden buttons and a stage listener. The listener writes the value that sends a later
 * Initialize to the routine. The routine changes no purchases itself; it watches shop counts and
 * money, and writes completion once a merge has been bought.
 */
#include "game/flow/TutorialController.h"

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "game/interface/BuyClimberButton.h"
#include "game/interface/MergeButton.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"
#include "game/level/Shop.h"
#include "game/level/UpgradesSettings.h"
#include "toolkit/TweenExtensions.h"

namespace Game {
namespace {
// The spelling is part of the saved key: with another one, stored progress would no longer be
// found and would read as 0.
constexpr const char* kCompleteKey = "tutorial_compliete";
constexpr const char* kAlreadyLostKey = "tutorial_already_lost";
}  // namespace

void TutorialController::SetPointer(Engine::RectTransform* pointer) { _pointer = pointer; }

LevelManager* TutorialController::_levelManager() const { return LevelManager::Instance(); }

bool TutorialController::TutorialCompliete() const { return GetRuntime().Prefs().GetInt(kCompleteKey, 0) == 1; }
void TutorialController::SetTutorialCompliete(bool value) { GetRuntime().Prefs().SetInt(kCompleteKey, value ? 1 : 0); }
bool TutorialController::_alreadyLost() const { return GetRuntime().Prefs().GetInt(kAlreadyLostKey, 0) == 1; }
void TutorialController::Set_alreadyLost(bool value) { GetRuntime().Prefs().SetInt(kAlreadyLostKey, value ? 1 : 0); }

void TutorialController::SetBuyClimberButton(BuyClimberButton* button) { _buyClimberButton = button; }
void TutorialController::SetMergeButton(MergeButton* button) { _mergeButton = button; }

void TutorialController::ComplieteTutorial() { SetTutorialCompliete(true); }

void TutorialController::Initialize() {
    if (TutorialCompliete()) return;
    if (_alreadyLost()) {
        StartRoutine(TutorialPointer());
        return;
    }
    if (auto* container = _upgradeButtonsContainer.Get()) container->SetActive(false);
    if (LevelManager* level = _levelManager()) level->OnStageChanged.Add(this, &TutorialController::OnLevelStageChanged);
}

void TutorialController::OnLevelStageChanged() {
    LevelManager* level = _levelManager();
    // Other stage changes pass through with the listener still attached; Finish records the
    // attempt and then detaches it.
    if (!level || level->Stage() != LevelStage::Finish) return;
    Set_alreadyLost(true);
    level->OnStageChanged.Remove(this, &TutorialController::OnLevelStageChanged);
}

Game::Shop* TutorialController::LevelShop() const {
    LevelManager* level = _levelManager();
    // The settings are checked before the shop is taken from the context, so callers need to test
    // only one pointer.
    return level && level->UpgradesSettings() ? &level->Context()->Shop() : nullptr;
}

int TutorialController::Owned() const {
    Game::Shop* shop = LevelShop();
    // The starting climber is not a purchase: two bought give 3, and a missing shop still gives 1.
    return (shop ? shop->Count(PurchaseKind::Climber) : 0) + 1;
}

int TutorialController::UnitsForMerge() const {
    LevelManager* level = _levelManager();
    auto* settings = level ? level->LevelSettings() : nullptr;
    return settings ? settings->UnitsForMerge() : 3;
}

int TutorialController::Money() const {
    LevelManager* level = _levelManager();
    return level ? level->MoneyObserver().Money() : 0;
}

void TutorialController::PointAt(Engine::Component* button) {
    Engine::RectTransform* pointer = _pointer.Get();
    // The position is set once per call, so the pointer does not follow a button that moves
    // afterwards.
    if (pointer && button) pointer->GetTransform().SetPosition(button->GetTransform().Position() + _offset);
}

Engine::Routine TutorialController::TutorialPointer() {
    // Read afresh every frame: the buttons write the store.
    auto shop = [this] { return LevelShop(); };
    Engine::RectTransform* pointer = _pointer.Get();
    if (pointer) {
        pointer->GetObject().SetActive(true);
        // Swings between scale 1.0 and 1.2, 0.3 seconds each way, without end, so the handle is
        // kept for killing it later.
        _pointerScaleTweener = Engine::Tween::Scale(pointer->GetTransform(), 1.2f, 0.3f)
                                   .From(1.0f)
                                   .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    // The routine starts inside the level's creation step, before the interface has been laid
    // out: the buttons' places are known from the next frame on.
    co_await Engine::NextFrame{};
    bool moneyRanOut = false;
    if (Owned() < UnitsForMerge()) {
        PointAt(_buyClimberButton.Get());
        co_await Engine::WaitUntil{[this, shop] {
            Game::Shop* s = shop();
            // A missing shop ends the wait too, otherwise the routine would hang on a purchase
            // that cannot come.
            return Owned() >= UnitsForMerge() || !s || Money() < s->Price(PurchaseKind::Climber);
        }};
        // The wait has several ways out, so the count is checked again: with 3 needed and 2 owned,
        // the merge step is skipped.
        moneyRanOut = Owned() < UnitsForMerge();
    }
    if (!moneyRanOut && shop() && shop()->Count(PurchaseKind::Merge) <= 0) {
        PointAt(_mergeButton.Get());
        co_await Engine::WaitUntil{[this, shop] {
            Game::Shop* s = shop();
            return !s || s->Count(PurchaseKind::Merge) > 0 || Money() < s->Price(PurchaseKind::Merge);
        }};
    }
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_pointerScaleTweener, false);
    // The reference is resolved again because the element may have been destroyed while the
    // routine was suspended.
    if (auto* p = _pointer.Get()) p->GetObject().SetActive(false);
    // Leaving without a merge writes nothing, so the next Initialize starts the pointer again.
    if (Game::Shop* s = shop(); s && s->Count(PurchaseKind::Merge) >= 1) ComplieteTutorial();
}

void TutorialController::OnDestroy() {
    // Covers destruction in the middle of the routine, when its own cleanup has not been reached.
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_pointerScaleTweener, false);
}

}  // namespace Game
