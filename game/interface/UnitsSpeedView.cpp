#include "game/interface/UnitsSpeedView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/level/UpgradesSettings.h"

namespace Game {

void UnitsSpeedView::SetFill(Engine::Image* fill) { _fill = fill; }

void UnitsSpeedView::OnCreate() {
    if (!_fill) _fill = GetObject().GetComponentInChildren<Engine::Image>(true);
}

void UnitsSpeedView::Update() {
    Engine::Image* fill = _fill.Get();
    LevelManager* level = LevelManager::Instance();
    if (!fill || !level) return;
    auto* upgrades = level->UpgradesSettings();
    auto* movement = level->UnitsMovementController();
    const float max = upgrades ? upgrades->GetCurrentMaxSpeed(level->PrefsContainer().Level()) : 0.0f;
    // SetFillAmount clamps to 0..1.
    fill->SetFillAmount(max == 0.0f || !movement ? 0.0f : movement->CurrentSpeed() / max);
}

}  // namespace Game
