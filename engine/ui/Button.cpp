/*
 * Passes a click on to OnClick's listeners while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace Engine {

void Button::Click() {
    if (IsInteractable()) OnClick.Raise();
}

}  // namespace Engine
