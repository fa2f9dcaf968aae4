#include "app/content/ContentBehaviours.h"

#include "engine/Runtime.h"
#include "engine/ui/CanvasSystem.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/LevelManager.h"
#include "toolkit/TweenExtensions.h"

namespace Content {

void PulseScale::OnEnable() {
    GetTransform().SetLocalScale(glm::vec3(1.0f));
    _tween = Engine::Tween::Scale(GetTransform(), _amount, _period * 0.5f)
                 .From(1.0f)
                 .SetEase(Engine::Ease::InOutSine)
                 .SetLoops(-1, Engine::LoopType::Yoyo);
}

void PulseScale::OnDisable() { QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_tween, false); }

void TapArea::Update() {
    Game::LevelManager* level = Game::LevelManager::Instance();
    if (!level || level->Stage() != Game::LevelStage::Playing) return;
    if (!GetRuntime().GetInput().PointerWentDown()) return;
    if (!Engine::CanvasSystem::Of(GetRuntime()).PressHitNothing()) return;
    if (auto* climb = level->UnitsMovementController()) {
        ++_taps;
        climb->SpeedUp();
    }
}

}  // namespace Content
