#pragma once
#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ui/CanvasElement.h"

namespace Engine {


/// The common part of Button and Toggle: the interactable switch, the pressed state and its
/// tint on the target graphic (the image or text on the same object unless set).
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    /// Its own switch and every canvas group above it: whether a click does anything.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    CanvasElement* TargetGraphic() const;
    void SetTargetGraphic(CanvasElement* graphic) { _target = graphic; }
    /// Multiplied into the target graphic's colour while pressed.
    glm::vec4 PressedColor() const { return _pressedColor; }
    void SetPressedColor(glm::vec4 c) { _pressedColor = c; }

    /// Called by the pointer event system.
    void SetPressed(bool pressed);
    /// A click reached this control; acts only when interactable.
    virtual void Click() = 0;

    void OnDisable() override { SetPressed(false); }

private:
    bool _interactable = true;
    bool _pressed = false;
    glm::vec4 _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Ref<CanvasElement> _target;
};

}  // namespace Engine
