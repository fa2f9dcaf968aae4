#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

namespace QuickPrototyping::UI {

/// Replays the animations of its own object (not its children's).
class BaseAnimationTrigger : public Engine::Component {
public:
    /// For every UIAnimation on this object, in component order: Stop(), then Play().
    void OnTrigger();
};

/// Replays the animations whenever its button is clicked (while enabled).
class ButtonAnimationTrigger : public BaseAnimationTrigger {
public:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::Button> _button;
};

/// Replays the animations when its object is clicked, while the toggle is enabled and
/// interactable.
class ToggleAnimationTrigger : public BaseAnimationTrigger {
public:
    void OnCreate() override;
    void OnPointerClick() override;

private:
    Engine::Ref<Engine::Toggle> _toggle;
};

/// Whether a click on this toggle counts: it exists, is enabled and is interactable.
bool AcceptsClick(const Engine::Toggle* toggle);

}  // namespace QuickPrototyping::UI
