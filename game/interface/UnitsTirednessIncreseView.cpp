/*
 * Rewrites a debug text on update with the movement controller's tiredness rate and safe distance,
 * polling it instead of waiting for a signal.
 */
#include "game/interface/UnitsTirednessIncreseView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/interface/NumberFormat.h"

namespace Game {

void UnitsTirednessIncreseView::SetTextDisplay(Engine::Text* text) { _textDisplay = text; }

void UnitsTirednessIncreseView::OnCreate() {
    if (!_textDisplay) _textDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void UnitsTirednessIncreseView::Update() {
    Engine::Text* text = _textDisplay.Get();
    auto* movement = ClimbController();
    // With no controller the text keeps what it last showed, so old figures can stay on screen.
    if (!text || !movement) return;
    text->SetText("Tiredness increse\nCurrent: " + NumberFormat::Fixed(movement->CurrentTirednessIncrese(), 2) +
                  "\nsafe distance: " + NumberFormat::Fixed(movement->CurrentSafeDisatance(), 2) + "\n");
}

}  // namespace Game
