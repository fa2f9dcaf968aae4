/*
 * A state change updates the on-graphic before listeners are told, and a newly set graphic takes
 * the current state at once.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/CanvasElement.h"

namespace Engine {

void Toggle::SetIsOn(bool on) {
    // Also ends the recursion when a handler sets the same state again.
    if (on == _isOn) return;
    _isOn = on;
    ShowGraphic();
    OnValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::SetGraphic(CanvasElement* graphic) {
    _graphic = graphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (CanvasElement* g = _graphic.Get()) g->SetEnabled(_isOn);
}

void Toggle::Click() {
    if (IsInteractable()) SetIsOn(!_isOn);
}

}  // namespace Engine
