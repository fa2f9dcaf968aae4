/*
 * Sets the gauge's fill on update to the climbers' current speed over the shop's current maximum,
 * reading both afresh.
 */
#include "game/interface/UnitsSpeedView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/level/LevelContext.h"

namespace Game {

void UnitsSpeedView::SetFill(Engine::Image* fill) { _fill = fill; }

void UnitsSpeedView::OnCreate() {
    if (!_fill) _fill = GetObject().GetComponentInChildren<Engine::Image>(true);
}

void UnitsSpeedView::Update() {
    Engine::Image* fill = _fill.Get();
    LevelContext* level = Context();
    if (!fill || !level) return;
    auto* movement = ClimbController();
    // Without upgrade settings the maximum is 0, which gives an empty gauge instead of a division
    // by zero. Speed 3 of 4 fills 0.75.
    const float max = level->UpgradesSettings() ? level->Shop().GetCurrentMaxSpeed() : 0.0f;
    // SetFillAmount clamps to 0..1.
    fill->SetFillAmount(max == 0.0f || !movement ? 0.0f : movement->CurrentSpeed() / max);
}

}  // namespace Game
