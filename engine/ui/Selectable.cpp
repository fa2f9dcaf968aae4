/*
 * Keeps a control's pressed state and shows it as a tint on its target graphic, letting go of the
 * press when the control is switched off.
 */
#include "engine/ui/Selectable.h"

#include "engine/SceneObject.h"
#include "engine/ui/CanvasElement.h"
#include "engine/ui/CanvasGroup.h"

namespace Engine {

void Selectable::SetInteractable(bool v) {
    _interactable = v;
    if (!v) SetPressed(false);
}

bool Selectable::IsInteractable() const {
    return _interactable && IsActiveAndEnabled() && CanvasGroup::StateOf(GetObject()).interactable;
}

CanvasElement* Selectable::TargetGraphic() const {
    if (CanvasElement* t = _target.Get()) return t;
    return GetObject().GetComponent<CanvasElement>();
}

void Selectable::SetPressed(bool pressed) {
    // Only a change touches the tint, so a repeated release leaves the graphic alone.
    if (pressed == _pressed) return;
    _pressed = pressed;
    if (CanvasElement* g = TargetGraphic()) g->SetTint(pressed ? _pressedColor : glm::vec4(1.0f));
}

}  // namespace Engine
