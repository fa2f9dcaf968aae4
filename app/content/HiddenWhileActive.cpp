/*
 * Derives visibility afresh from the other object's state at setup, at creation and in late
 * update, so SetOther and OnCreate may run in either order.
 */
#include "app/content/HiddenWhileActive.h"

#include "engine/SceneObject.h"
#include "engine/ui/CanvasElement.h"

namespace Content {

void HiddenWhileActive::SetOther(Engine::SceneObject* other) {
    _other = other;
    Apply();
}

void HiddenWhileActive::OnCreate() {
    _element = GetComponent<Engine::CanvasElement>();
    Apply();
}

void HiddenWhileActive::LateUpdate() { Apply(); }

void HiddenWhileActive::Apply() {
    Engine::SceneObject* other = _other.Get();
    // With no other object the picture stays shown.
    const bool show = !(other && other->ActiveInHierarchy());
    if (Engine::CanvasElement* element = _element.Get(); element && element->Enabled() != show)
        element->SetEnabled(show);
}

}  // namespace Content
