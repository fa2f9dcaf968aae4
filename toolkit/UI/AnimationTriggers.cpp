/*
 * Restarts an object's UI animations in response to a click. The button variant subscribes the
 * shared OnTrigger to the click event between enable and disable, while the toggle variant handles
 * the pointer click itself and asks AcceptsClick first.
 */
#include "toolkit/UI/AnimationTriggers.h"

#include "engine/SceneObject.h"
#include "toolkit/UI/UIAnimation.h"

namespace QuickPrototyping::UI {

bool AcceptsClick(const Engine::Toggle* toggle) {
    return toggle && toggle->IsAlive() && toggle->IsActiveAndEnabled() && toggle->IsInteractable();
}

void BaseAnimationTrigger::OnTrigger() {
    for (UIAnimation* animation : GetObject().GetComponents<UIAnimation>()) {
        animation->Stop();
        animation->Play();
    }
}

void ButtonAnimationTrigger::OnCreate() { _button = GetComponent<Engine::Button>(); }

void ButtonAnimationTrigger::OnEnable() {
    // Subscribes as the base class that declares OnTrigger; OnDisable must pass the same pair for
    // the removal to match.
    if (Engine::Button* b = _button.Get()) b->OnClick.Add(static_cast<BaseAnimationTrigger*>(this), &BaseAnimationTrigger::OnTrigger);
}

void ButtonAnimationTrigger::OnDisable() {
    if (Engine::Button* b = _button.Get()) b->OnClick.Remove(static_cast<BaseAnimationTrigger*>(this), &BaseAnimationTrigger::OnTrigger);
}

void ToggleAnimationTrigger::OnCreate() { _toggle = GetComponent<Engine::Toggle>(); }

void ToggleAnimationTrigger::OnPointerClick() {
    if (AcceptsClick(_toggle.Get())) OnTrigger();
}

}  // namespace QuickPrototyping::UI
