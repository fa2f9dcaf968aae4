#include "app/content/GameSoundEvents.h"

#include <climits>

#include "app/content/GameAudio.h"
#include "app/content/RefusedPurchaseSound.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasSystem.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/TapControl.h"
#include "game/interface/UpgradeButton.h"
#include "game/flow/LevelManager.h"

namespace Content {

int GameSoundEvents::LookOfLevel(int level) {
    constexpr int n = 5;
    return ((level % n) + n) % n;
}

void GameSoundEvents::Start() {
    Engine::Runtime& runtime = GetRuntime();
    GameAudio& audio = GameAudio::Ensure(runtime);
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level) return;
    _levelAtStart = level->PrefsContainer().Level();
    audio.SetMusicLook(LookOfLevel(_levelAtStart));

    level->OnStageChanged.Add(this, [this] { OnStageChanged(); });
    Game::MoneyObserver& wallet = level->MoneyObserver();
    wallet.OnMoneyAdd.Add(this, [](int) {
        Game::LevelManager* lm = Game::LevelManager::Instance();
        GameAudio* a = GameAudio::Instance();
        // Holds pay while climbing; money from elsewhere (debug tools) is no hold.
        if (a && lm && lm->Stage() == Game::LevelStage::Playing) a->PlayCoin();
    });
    wallet.OnMoneyTaken.Add(this, [] {
        if (GameAudio* a = GameAudio::Instance()) a->PlayPurchase();
    });
    wallet.OnFailedTakeMoney.Add(this, [] {
        if (GameAudio* a = GameAudio::Instance()) a->PlayRefusedPurchase();
    });
    _pressListener = Engine::CanvasSystem::Of(runtime).OnPressMissed.Add(this, [this](glm::vec2) { OnTap(); });
    for (Game::UpgradeButton* button : runtime.FindComponents<Game::UpgradeButton>(true))
        if (!button->GetObject().GetComponent<RefusedPurchaseSound>())
            button->GetObject().AddComponent<RefusedPurchaseSound>();
}

void GameSoundEvents::OnDestroy() {
    if (_pressListener) Engine::CanvasSystem::Of(GetRuntime()).OnPressMissed.Remove(_pressListener);
    _pressListener = 0;
}

void GameSoundEvents::OnTap() {
    // The same presses the tap control turns into speed, while it is live.
    Game::TapControl* tap = GetRuntime().FindComponent<Game::TapControl>(false);
    Game::LevelManager* level = Game::LevelManager::Instance();
    GameAudio* audio = GameAudio::Instance();
    if (!tap || !tap->IsActiveAndEnabled() || !level || !audio || level->Stage() != Game::LevelStage::Playing) return;
    Game::UnitsMovementController* movement = level->UnitsMovementController();
    audio->PlayTap(movement ? movement->SpeedMultiplier() : 0.0f);
}

void GameSoundEvents::OnStageChanged() {
    Game::LevelManager* level = Game::LevelManager::Instance();
    GameAudio* audio = GameAudio::Instance();
    if (!level || !audio) return;
    if (level->Stage() == Game::LevelStage::Playing) {
        _backIndex = -1;
        _warningArmed = true;
        return;
    }
    if (level->Stage() != Game::LevelStage::Finish) return;
    // A win advances the saved level (held at its 32-bit limit); a loss leaves every climber
    // spent.
    const int now = level->PrefsContainer().Level();
    bool won = now != _levelAtStart;
    if (!won && now == INT_MAX) {
        won = true;
        if (Game::UnitsMovementController* movement = level->UnitsMovementController()) {
            bool allSpent = !movement->Units().empty();
            for (const auto& ref : movement->Units())
                if (Game::Unit* u = ref.Get(); u && u->Tiredness() && !u->Tiredness()->IsFullTired()) allSpent = false;
            won = !allSpent;
        }
    }
    if (won) audio->PlayWin();
    else audio->PlayLose();
}

void GameSoundEvents::Update() {
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (level && level->Stage() == Game::LevelStage::Playing) WatchTiredness();
}

void GameSoundEvents::WatchTiredness() {
    Game::UnitsMovementController* movement = Game::LevelManager::Instance()->UnitsMovementController();
    if (!movement) return;
    // The climber at the back: the last one on the rope that is not yet spent (the one tiring).
    const auto& units = movement->Units();
    int back = -1;
    float tiredness = 0.0f;
    for (int i = static_cast<int>(units.size()) - 1; i >= 0; --i) {
        Game::Unit* u = units[static_cast<size_t>(i)].Get();
        Game::UnitTiredness* t = u ? u->Tiredness() : nullptr;
        if (t && !t->IsFullTired()) {
            back = i;
            tiredness = t->CurrentTiredness();
            break;
        }
    }
    if (back != _backIndex) {
        _backIndex = back;
        _warningArmed = tiredness < kWarnTiredness;
    }
    if (back < 0) return;
    if (tiredness < kRearmTiredness) _warningArmed = true;
    if (_warningArmed && tiredness >= kWarnTiredness) {
        _warningArmed = false;
        if (GameAudio* audio = GameAudio::Instance()) audio->PlayTiredWarning();
    }
}

}  // namespace Content
