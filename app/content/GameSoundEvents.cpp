/*
 * Turns what happens in a run into calls on GameAudio. Start picks the level's music and hooks the
 * play, win, loss, wallet, tap and hold events; Update polls the climbers' tiredness while the
 * stage is Playing. The handlers look the audio holder up again when they fire and do nothing when
 * it is gone. The play event and the polling share the back climber's index and the armed flag,
 * which limit the tired warning to one per climb in tiredness.
 */
#include "app/content/GameSoundEvents.h"

#include "app/content/GameAudio.h"
#include "app/content/RefusedPurchaseSound.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitTiredness.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/UpgradeButton.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelContext.h"

namespace Content {

void GameSoundEvents::Start() {
    Engine::Runtime& runtime = GetRuntime();
    GameAudio& audio = GameAudio::Ensure(runtime);
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level) return;
    audio.SetMusicForLevel(level->PrefsContainer().Level());

    Game::LevelContext& context = *level->Context();
    context.OnPlay.Add(this, [this] {
        // With -1 here, the first climber found in the new run counts as a change, so the flag is
        // set again from that climber's own tiredness.
        _backIndex = -1;
        _warningArmed = true;
    });
    context.OnWon.Add(this, [](int) {
        if (GameAudio* a = GameAudio::Instance()) a->PlayWin();
    });
    context.OnLost.Add(this, [] {
        if (GameAudio* a = GameAudio::Instance()) a->PlayLose();
    });
    Game::MoneyObserver& wallet = context.MoneyObserver();
    wallet.OnMoneyTaken.Add(this, [] {
        if (GameAudio* a = GameAudio::Instance()) a->PlayPurchase();
    });
    wallet.OnFailedTakeMoney.Add(this, [] {
        if (GameAudio* a = GameAudio::Instance()) a->PlayRefusedPurchase();
    });
    if (Game::UnitsMovementController* climb = level->UnitsMovementController()) {
        // Every tap that speeds the team up, from a finger, the autoplayer or a replay.
        Engine::Ref<Game::UnitsMovementController> ref(climb);
        // Held weakly, so the tap handler does not keep the level context alive; a tap after its
        // end is ignored.
        std::weak_ptr<Game::LevelContext> weak = level->Context();
        climb->OnTap.Add(this, [ref, weak] {
            GameAudio* a = GameAudio::Instance();
            const std::shared_ptr<Game::LevelContext> ctx = weak.lock();
            // Only taps of the climb: the team stands still before it and after it.
            if (!a || !ctx || ctx->Stage() != Game::LevelStage::Playing) return;
            if (Game::UnitsMovementController* c = ref.Get()) a->PlayTap(c->SpeedMultiplier());
        });
        climb->OnHoldTaken.Add(this, [](Game::Unit&, Engine::Transform*, int) {
            if (GameAudio* a = GameAudio::Instance()) a->PlayCoin();
        });
    }
    for (Game::UpgradeButton* button : runtime.FindComponents<Game::UpgradeButton>(true))
        if (!button->GetObject().GetComponent<RefusedPurchaseSound>())
            button->GetObject().AddComponent<RefusedPurchaseSound>();
}

void GameSoundEvents::Update() {
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (level && level->Stage() == Game::LevelStage::Playing) WatchTiredness();
}

void GameSoundEvents::WatchTiredness() {
    // Relies on Update having checked that the level manager exists.
    Game::UnitsMovementController* movement = Game::LevelManager::Instance()->UnitsMovementController();
    if (!movement) return;
    // The climber at the back: the last one on the rope that is not yet spent (the one tiring).
    const auto& units = movement->Units();
    // Stays -1 when every climber is spent or gone.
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
        // A climber already at the warning level when it becomes the last stays silent until it
        // recovers. With three climbers, when index 2 is spent the scan yields 1, and only a
        // tiredness below kWarnTiredness arms the flag.
        _warningArmed = tiredness < kWarnTiredness;
    }
    if (back < 0) return;
    // Between the two thresholds the flag keeps its state, so tiredness hovering around the
    // warning level does not repeat the sound.
    if (tiredness < kRearmTiredness) _warningArmed = true;
    if (_warningArmed && tiredness >= kWarnTiredness) {
        _warningArmed = false;
        if (GameAudio* audio = GameAudio::Instance()) audio->PlayTiredWarning();
    }
}

}  // namespace Content
