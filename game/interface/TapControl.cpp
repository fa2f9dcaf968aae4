/*
 * Turns each press the canvas system reports as missed into one Tap, listening only between
 * OnEnable and OnDisable.
 */
#include "game/interface/TapControl.h"

#include "engine/Runtime.h"
#include "engine/ui/CanvasSystem.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/TapsPerSecondView.h"

namespace Game {

void TapControl::SetTapsPerSecondView(TapsPerSecondView* view) { _tapsPerSecondView = view; }

void TapControl::OnEnable() {
    // The id is kept for OnDisable to remove; a listener left behind would make presses count
    // twice after re-enabling.
    _pressListener = Engine::CanvasSystem::Of(GetRuntime()).OnPressMissed.Add(this, [this](glm::vec2) { Tap(); });
}

void TapControl::OnDisable() {
    Engine::CanvasSystem::Of(GetRuntime()).OnPressMissed.Remove(_pressListener);
    _pressListener = 0;
}

void TapControl::Tap() {
    if (auto* movement = ClimbController()) movement->SpeedUp();
    if (auto* taps = _tapsPerSecondView.Get()) taps->AddTap();
}

}  // namespace Game
